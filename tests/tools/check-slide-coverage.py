#!/usr/bin/env python3
"""Reads a slide through netpbm's sldtoppm and checks that the drawing covers the sheet:
the picture is in the expected orientation and its lit pixels spread over most of it.
Usage: check-slide-coverage.py SLIDE landscape|portrait"""
import subprocess
import sys


def main():
    slide, orientation = sys.argv[1], sys.argv[2]
    ppm = subprocess.run(["sldtoppm", slide], check=True, capture_output=True).stdout
    # Binary PPM: "P6", width, height, maximum, one whitespace, then the pixels.
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos:pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    width, height = int(fields[1]), int(fields[2])
    pixels = ppm[pos + 1:]
    if (width > height) != (orientation == "landscape"):
        print("slide is %dx%d, expected %s" % (width, height, orientation))
        return 1
    # Lit pixels per cell of a 4 x 4 grid: a drawing fitted to the sheet reaches most cells.
    cells = [[0] * 4 for _ in range(4)]
    for y in range(0, height, 3):
        row = pixels[3 * width * y:3 * width * (y + 1)]
        for x in range(0, width, 3):
            if row[3 * x] or row[3 * x + 1] or row[3 * x + 2]:
                cells[4 * y // height][4 * x // width] += 1
    reached = sum(1 for line in cells for count in line if count > 20)
    print("slide %dx%d, drawing in %d of 16 cells" % (width, height, reached))
    return 0 if reached >= 12 else 1


if __name__ == "__main__":
    sys.exit(main())
