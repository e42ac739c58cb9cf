#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
# The tile listing of a sheet written with Pillow, the peer tuilage-asm tiles
# is timed against; same bytes: a pixel is set when it is exactly black.
import os
import sys

from PIL import Image

TILES = 16
TILE = 8


def listing(path):
    with Image.open(path) as image:
        sheet = image.convert("RGB")
    pixels = sheet.load()
    width, height = sheet.size
    out = []
    for r in range(TILES):
        for c in range(TILES):
            out.append(f";({c},{r})\n")
            for y in range(r * TILE, r * TILE + TILE):
                bits = "".join(
                    "1" if x < width and y < height and pixels[x, y] == (0, 0, 0) else "0"
                    for x in range(c * TILE, c * TILE + TILE)
                )
                out.append(f"     .db %{bits}\n")
    return "".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "default_sheet.bmp")
    sys.stdout.buffer.write(listing(path).encode("ascii"))


if __name__ == "__main__":
    main()
