"""Checks manifest.json of sample extractions against docs/manifest.schema.json and against the
files on disk: sizes and CRC-32s (raw items, pictures, sounds) recomputed, one entry per file
written, each picture's size and colours equal to its BMP's header, each sound's rate and frames
equal to its WAV file's.

usage: manifest_check.py QUILLMERE-CLI QUILLMERE-SAMPLE WORK-FOLDER SCHEMA"""
import json
import os
import struct
import sys

import jsonschema

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_files import bmp_header, crc32_of, extract, files_with, png_ihdr  # noqa: E402

WAVE_HEADER = 58
PALETTE_B_ITEMS = {656, 658}  # Misc pictures drawn with paletteB
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def check_manifest(image, out, bitmaps, game, schema):
    """bitmaps: the folder holding the BMP file of each picture's name."""
    manifest = json.load(open(os.path.join(out, "manifest.json")))
    try:
        jsonschema.validate(manifest, schema)
    except jsonschema.ValidationError as error:
        failures.append(f"{out}: {error.message} at {list(error.absolute_path)}")
        return

    described = manifest["image"]
    # The sample image carries a cartridge header of its version with a correct checksum.
    check(described == {"name": os.path.basename(image), "size": os.path.getsize(image),
                        "crc32": crc32_of(image), "game": game,
                        "identified": {"form": "copier-header", "version": game, "confident": True,
                                       "checksum": "ok"}}, f"{out}: image {described}")

    raw = sorted(os.listdir(os.path.join(out, "Raw")))
    check([f"{i['number']:03d}.bin" for i in manifest["items"]] == raw, f"{out}: items differ from Raw")
    for item in manifest["items"]:
        path = os.path.join(out, "Raw", f"{item['number']:03d}.bin")
        check(item["size"] == os.path.getsize(path), f"{path}: size {item['size']}")
        check(item["crc32"] == crc32_of(path), f"{path}: crc32 {item['crc32']}")
        if item["type"] in (0, 1):
            check(item["size"] == item["stored_size"], f"{path}: stored item of another size")

    listed = [f"{p['folder']}/{p['file']}" for p in manifest["pictures"]]
    on_disk = files_with(out, ".bmp") + files_with(out, ".png")
    check(sorted(listed) == sorted(on_disk), f"{out}: pictures differ from the files written")
    for picture in manifest["pictures"]:
        name = f"{picture['folder']}/{picture['file']}"
        if not os.path.exists(os.path.join(out, name)):
            failures.append(f"{name}: listed but not on disk")
            continue
        width, height, _, table = bmp_header(os.path.join(bitmaps, name[:-4] + ".bmp"))
        check((picture["width"], picture["height"]) == (width, height), f"{name}: size")
        check(picture["colours"] == ["#%02X%02X%02X" % rgb for rgb in table], f"{name}: colours")
        if name.endswith(".png"):
            check(png_ihdr(os.path.join(out, name))[:2] == (width, height), f"{name}: IHDR size")
        expected_palette = "B" if picture["folder"] == "Misc" and picture["item"] in PALETTE_B_ITEMS else "A"
        check(picture["palette"] == expected_palette, f"{name}: palette {picture['palette']}")
        check(picture.get("crc32") == crc32_of(os.path.join(out, name)), f"{name}: crc32")
        if picture["folder"] == "Misc":
            check(picture["file"][:3] == f"{picture['item']:03d}", f"{name}: item {picture['item']}")

    sounds = sorted(os.listdir(os.path.join(out, "Snd")))
    check(sorted(s["file"] for s in manifest["sounds"]) == sounds, f"{out}: sounds differ from Snd")
    for sound in manifest["sounds"]:
        path = os.path.join(out, "Snd", sound["file"])
        data = open(path, "rb").read()
        rate = struct.unpack_from("<I", data, 24)[0]
        announced = struct.unpack_from("<I", data, 46)[0]
        held = (len(data) - WAVE_HEADER) // 2
        check(sound["rate"] == rate, f"{path}: rate {sound['rate']}, file {rate}")
        check(sound["frames"] == held, f"{path}: frames {sound['frames']}, file holds {held}")
        check(sound["complete"] == (held == announced), f"{path}: complete {sound['complete']}")
        check(abs(sound["seconds"] - held / rate) < 1e-9, f"{path}: seconds {sound['seconds']}")
        check(sound.get("crc32") == crc32_of(path), f"{path}: crc32")
        check(sound["file"] == f"{sound['item']:03d}.wav", f"{path}: item {sound['item']}")

    check(manifest["failed"] == [], f"{out}: failed {manifest['failed']}")


def main():
    cli, sample, work, schema_path = sys.argv[1:5]
    schema = json.load(open(schema_path))
    jsonschema.Draft7Validator.check_schema(schema)
    for game, picture_format in (("jp", "bmp"), ("us", "png"), ("jp", "both")):
        image, out = extract(cli, sample, work, f"{game}-{picture_format}", game, "--manifest",
                             "--format", picture_format)
        # Without BMP files of its own, a PNG run is held against those of a plain run.
        bitmaps = out
        if picture_format == "png":
            _, bitmaps = extract(cli, sample, work, f"{game}-plain", game)
        check_manifest(image, out, bitmaps, game, schema)

    for failure in failures[:40]:
        print(failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
