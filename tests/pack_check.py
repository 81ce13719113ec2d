"""Edits a sample extraction the ways an editor saves pictures (palette kept, RGB, RGBA, 8 bits
with the palette reordered, a 24-bit BMP beside the PNG, a raw item), packs it, and reads the new
image's extraction back with Pillow: every edited picture shows the colours drawn, every other file
is as before, and the cartridge checksum is the console's sum of the new ROM data.

usage: pack_check.py QUILLMERE-CLI QUILLMERE-SAMPLE WORK-FOLDER"""
import filecmp
import os
import shutil
import subprocess
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_files import RUNNER, extract, files_with  # noqa: E402

failures = []
HEADER = 512


def check(condition, message):
    if not condition:
        failures.append(message)


def palette_of(path):
    with Image.open(path) as picture:
        flat = picture.getpalette()[:48]
    return [tuple(flat[3 * i:3 * i + 3]) for i in range(16)]


def band(picture):
    """The rows the edits draw over: the middle third."""
    width, height = picture.size
    return (0, height // 3, width - 1, max(height // 3, height // 2 - 1))


def keep_palette(path):
    with Image.open(path) as picture:
        picture.load()
    ImageDraw.Draw(picture).rectangle(band(picture), fill=3)
    picture.save(path)


def as_rgb(path, mode="RGB"):
    colour = palette_of(path)[5]
    with Image.open(path) as picture:
        converted = picture.convert(mode)
    opaque = (255,) if mode == "RGBA" else ()
    ImageDraw.Draw(converted).rectangle(band(converted), fill=colour + opaque)
    converted.save(path)


def reordered_8bit(path):
    """Index i becomes 15 - i with the palette reversed and padded to 256 entries."""
    with Image.open(path) as picture:
        picture.load()
    flipped = picture.point(lambda i: 15 - i)
    flat = picture.getpalette()[:48]
    reversed_palette = [c for i in reversed(range(16)) for c in flat[3 * i:3 * i + 3]]
    flipped.putpalette(reversed_palette + [0] * (768 - 48))
    ImageDraw.Draw(flipped).rectangle(band(flipped), fill=15 - 9)
    flipped.save(path, bits=8)


def bmp_beside(path):
    """A 24-bit BMP of the picture with an edit, next to the unchanged PNG."""
    colour = palette_of(path)[7]
    with Image.open(path) as picture:
        converted = picture.convert("RGB")
    ImageDraw.Draw(converted).rectangle(band(converted), fill=colour)
    converted.save(path[:-4] + ".bmp")
    return path[:-4] + ".bmp"


def rom_checksum(data):
    """The console's sum: power-of-two parts from the largest, each smaller rest mirrored."""
    parts, size = [], len(data)
    for bit in reversed(range(64)):
        if size & (1 << bit):
            parts.append(1 << bit)
    sums, at = [], 0
    for part in parts:
        sums.append(sum(data[at:at + part]))
        at += part
    value, current = sums[-1], parts[-1]
    for i in range(len(parts) - 2, -1, -1):
        value = sums[i] + value * (parts[i] // current)
        current = 2 * parts[i]
    return value & 0xFFFF


def pixels(path):
    with Image.open(path) as picture:
        return list(picture.convert("RGB").getdata())


def run(cli, *arguments):
    return subprocess.run([*RUNNER, cli, *arguments], capture_output=True, text=True)


def main():
    cli, sample, work = sys.argv[1:4]
    # The pictures and the items that hold them in the sample's tables.
    edits = {
        "Misc/013.png": keep_palette,
        "Creatures/00.0.png": as_rgb,
        "Wall_Ornates/01.1.png": lambda p: as_rgb(p, "RGBA"),
        "Floor_Ornates/00.0.0.png": reordered_8bit,
        "Misc/012.png": bmp_beside,
    }
    edited_items = {13, 373, 51, 174, 12}
    for game in ("jp", "us"):
        image, tree = extract(cli, sample, work, f"tree-{game}", game, "--format", "png")
        original = os.path.join(work, f"original-{game}")
        shutil.rmtree(original, ignore_errors=True)
        shutil.copytree(tree, original)
        edited = {}
        for name, edit in edits.items():
            path = os.path.join(tree, name)
            made = edit(path) or path
            edited[name] = made
        with open(os.path.join(tree, "Raw", "001.bin"), "wb") as raw:
            raw.write(b"QUILLMERE" * 20)

        new_image = os.path.join(work, f"new-{game}.smc")
        packed = run(cli, "pack", "-o", new_image, image, tree)
        check(packed.returncode == 0, f"{game}: pack failed: {packed.stderr}")
        if packed.returncode != 0:
            continue
        check(len(packed.stdout.splitlines()) == len(edits) + 2,
              f"{game}: report has {len(packed.stdout.splitlines())} lines:\n{packed.stdout}")
        again = os.path.join(work, f"again-{game}")
        shutil.rmtree(again, ignore_errors=True)
        extracted = run(cli, "extract", "--format", "png", new_image, again)
        check(extracted.returncode == 0, f"{game}: extraction of the new image failed")

        for name in files_with(original, ".png"):
            expected = edited.get(name, os.path.join(original, name))
            check(pixels(os.path.join(again, name)) == pixels(expected), f"{game} {name}: pixels")
        for name in sorted(os.listdir(os.path.join(original, "Raw"))):
            item = int(name[:3])
            if item == 1:
                check(open(os.path.join(again, "Raw", name), "rb").read() == b"QUILLMERE" * 20,
                      f"{game} Raw/{name}: not the edited bytes")
            else:
                same = filecmp.cmp(os.path.join(original, "Raw", name),
                                   os.path.join(again, "Raw", name), shallow=False)
                check(same != (item in edited_items), f"{game} Raw/{name}: changed {not same}")
        for name in sorted(os.listdir(os.path.join(original, "Snd"))):
            check(filecmp.cmp(os.path.join(original, "Snd", name), os.path.join(again, "Snd", name),
                              shallow=False), f"{game} Snd/{name}: changed")

        data = open(new_image, "rb").read()
        check(len(data) == os.path.getsize(image), f"{game}: the image changed size")
        rom = data[HEADER:]
        header = rom[0x7FC0:0x8000]
        stored = header[0x1E] | header[0x1F] << 8
        complement = header[0x1C] | header[0x1D] << 8
        check(stored == rom_checksum(rom) and stored ^ complement == 0xFFFF,
              f"{game}: checksum {stored:04X}, the data sums to {rom_checksum(rom):04X}")

    if failures:
        print("\n".join(failures))
        return 1
    print("pack check: edits come back through the new image's extraction as drawn")
    return 0


if __name__ == "__main__":
    sys.exit(main())
