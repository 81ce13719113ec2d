"""Reads every PNG of a sample extraction back with Pillow and compares it, picture by picture, with
the BMP of the same name: 4-bit palette IHDR, the same 16 colours, the same pixels; then checks
--format png against --format both and --transparent against the alpha Pillow decodes.

usage: png_check.py QUILLMERE-CLI QUILLMERE-SAMPLE WORK-FOLDER"""
import filecmp
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_files import bmp_header, extract, files_with, png_chunks, png_ihdr  # noqa: E402

COLOUR_TYPE_PALETTE = 3
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def same_picture(bmp_path, png_path, name):
    width, height, bits, table = bmp_header(bmp_path)
    check(png_ihdr(png_path) == (width, height, 4, COLOUR_TYPE_PALETTE),
          f"{name}: IHDR {png_ihdr(png_path)}, BMP {width} x {height}")
    plte = [body for kind, body in png_chunks(png_path) if kind == "PLTE"]
    check(len(plte) == 1 and len(plte[0]) == 48, f"{name}: PLTE is not 16 entries")
    with Image.open(bmp_path) as bmp, Image.open(png_path) as png:
        check(png.mode == "P" and bmp.mode == "P", f"{name}: modes {bmp.mode} {png.mode}")
        check(png.size == bmp.size == (width, height), f"{name}: sizes {bmp.size} {png.size}")
        check(png.getpalette()[:48] == [c for rgb in table for c in rgb],
              f"{name}: PNG palette differs from the BMP colour table")
        check(list(png.getdata()) == list(bmp.getdata()), f"{name}: pixels differ")


def main():
    cli, sample, work = sys.argv[1:4]
    for game in ("jp", "us"):
        _, both = extract(cli, sample, work, f"both-{game}", game, "--format", "both")
        bmps, pngs = files_with(both, ".bmp"), files_with(both, ".png")
        check(len(bmps) == 344, f"{game}: only {len(bmps)} BMP files")
        check([p[:-4] for p in pngs] == [b[:-4] for b in bmps], f"{game}: PNG and BMP names differ")
        for name in bmps:
            png = name[:-4] + ".png"
            if not os.path.exists(os.path.join(both, png)):
                continue
            same_picture(os.path.join(both, name), os.path.join(both, png), f"{game} {png}")
            check(all(kind != "tRNS" for kind, _ in png_chunks(os.path.join(both, png))),
                  f"{game} {png}: tRNS without --transparent")

        # --format png: the same PNG files, no BMP files, the same raw and sound files.
        _, only = extract(cli, sample, work, f"png-{game}", game, "--format", "png")
        check(files_with(only, ".bmp") == [], f"{game}: BMP files with --format png")
        for name in pngs:
            check(filecmp.cmp(os.path.join(both, name), os.path.join(only, name), shallow=False),
                  f"{game} {name}: differs between --format png and both")
        for folder in ("Raw", "Snd"):
            compared = filecmp.dircmp(os.path.join(both, folder), os.path.join(only, folder))
            check(not (compared.diff_files or compared.left_only or compared.right_only),
                  f"{game} {folder}: differs between --format png and both")

    # Each transparent index makes exactly the pixels of that index clear.
    for index in (0, 10):
        _, out = extract(cli, sample, work, f"transparent-{index}", "jp", "--format", "png",
                         "--transparent", str(index))
        clear_seen = 0
        for name in files_with(out, ".png"):
            path = os.path.join(out, name)
            trns = [body for kind, body in png_chunks(path) if kind == "tRNS"]
            expected = bytes(0 if i == index else 255 for i in range(index + 1))
            check(trns == [expected], f"{name}: tRNS {trns} for index {index}")
            with Image.open(path) as png:
                indices = list(png.getdata())
                alpha = list(png.convert("RGBA").getdata(3))
            check(all((a == 0) == (i == index) for i, a in zip(indices, alpha)),
                  f"{name}: alpha not clear exactly at index {index}")
            check(all(a in (0, 255) for a in alpha), f"{name}: partial alpha")
            clear_seen += indices.count(index)
        check(clear_seen > 0, f"no pixel of index {index} in the whole sample")

    for failure in failures[:40]:
        print(failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
