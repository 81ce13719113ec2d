"""Shared by the Python checks: run a sample extraction and read BMP, PNG and WAV files byte by byte,
independently of the product's code."""
import os
import shutil
import struct
import subprocess
import zlib

PICTURE_FOLDERS = ("Creatures", "Wall_Ornates", "Floor_Ornates", "Misc")

# The program that runs the programs under test, when they are built for another system (wine).
RUNNER = [os.environ["QUILLMERE_RUNNER"]] if os.environ.get("QUILLMERE_RUNNER") else []


def extract(cli, sample, work, name, game, *options):
    """Makes the sample image of a game version and extracts it into work/name. The image is made
    anew each time, so a rebuilt generator is never checked against an image of an earlier build."""
    image = os.path.join(work, f"sample-{game}.smc")
    os.makedirs(work, exist_ok=True)
    subprocess.run([*RUNNER, sample, "--game", game, image], check=True, stdout=subprocess.DEVNULL)
    out = os.path.join(work, name)
    shutil.rmtree(out, ignore_errors=True)
    subprocess.run([*RUNNER, cli, "--game", game, *options, image, out], check=True,
                   stdout=subprocess.DEVNULL)
    return image, out


def files_with(out, extension):
    """Relative paths of the pictures with that extension, folder by folder."""
    found = []
    for folder in PICTURE_FOLDERS:
        path = os.path.join(out, folder)
        if os.path.isdir(path):
            found += [f"{folder}/{n}" for n in sorted(os.listdir(path)) if n.endswith(extension)]
    return found


def bmp_header(path):
    """Width, height, bits per pixel and the colour table (as (r, g, b)) of a BMP file."""
    data = open(path, "rb").read()
    assert data[:2] == b"BM", path
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    colours = struct.unpack_from("<I", data, 46)[0]
    table = [(data[54 + 4 * i + 2], data[54 + 4 * i + 1], data[54 + 4 * i]) for i in range(colours)]
    return width, height, bits, table


def png_chunks(path):
    """The chunks of a PNG file as (type, data), CRCs checked."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    chunks, at = [], 8
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        crc = struct.unpack_from(">I", data, at + 8 + length)[0]
        assert zlib.crc32(kind + body) == crc, f"{path}: bad CRC in {kind}"
        chunks.append((kind.decode(), body))
        at += 12 + length
    return chunks


def png_ihdr(path):
    """Width, height, bit depth and colour type from the IHDR chunk."""
    kind, body = png_chunks(path)[0]
    assert kind == "IHDR", path
    width, height, depth, colour_type = struct.unpack_from(">IIBB", body)
    return width, height, depth, colour_type


def crc32_of(path):
    return f"{zlib.crc32(open(path, 'rb').read()) & 0xFFFFFFFF:08x}"
