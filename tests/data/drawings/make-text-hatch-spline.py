#!/usr/bin/python3
"""Writes a drawing of text, paragraph text, a patterned hatch with a hole and a fit-point
spline, as ezdxf (python3-ezdxf) writes them, for the page tests that plot it and measure the
page. Everything lies inside a frame from (0, 0) to (200, 100), so that the extents fitted to
a printable area of 200 by 100 mm plot at 1:1 (one unit one millimetre).

Beside the drawing it writes OUT.json: what the pages must show, measured by other means
than the plot (the widths of the Hershey text read from the font's own .jhf file, the
places the tests look at).

Run with the system Python: /usr/bin/python3 make-text-hatch-spline.py OUT.dxf
"""
import json
import sys

import ezdxf

HERSHEY_DIR = "/usr/share/hershey-fonts"


def hershey_ink_width(font, text, height):
    """The width from the first ink to the last of the text in a Hershey font, read from its
    .jhf file: each glyph's left and right edges follow its vertex count, as letters offset
    from 'R'; the capitals stand 21 units high."""
    glyphs = {}
    with open(f"{HERSHEY_DIR}/{font}.jhf", encoding="latin-1") as f:
        data = f.read().replace("\n", "")
    # Records: 5 digits of number, 3 of vertex count (the edges count as one), the pairs.
    i, code = 0, 32
    while i < len(data) and code < 127:
        count = int(data[i + 5:i + 8])
        body = data[i + 8:i + 8 + 2 * count]
        left, right = ord(body[0]) - ord("R"), ord(body[1]) - ord("R")
        xs = [ord(body[k]) - ord("R") for k in range(2, len(body), 2)
              if body[k:k + 2] != " R"]
        glyphs[chr(code)] = (left, right, xs)
        i += 8 + 2 * count
        code += 1
    unit = height / 21.0
    x, first, last = 0.0, None, None
    for ch in text:
        left, right, xs = glyphs[ch]
        if xs:
            lo, hi = x + min(xs) - left, x + max(xs) - left
            first = lo if first is None else min(first, lo)
            last = hi if last is None else max(last, hi)
        x += right - left
    return (last - first) * unit


def main():
    out = sys.argv[1]
    doc = ezdxf.new("R2010", setup=False)
    doc.header["$INSUNITS"] = 4
    doc.header["$MEASUREMENT"] = 1
    doc.styles.new("Simplex", dxfattribs={"font": "simplex.shx"})
    doc.styles.new("Txt", dxfattribs={"font": "txt"})
    doc.styles.new("Unknown", dxfattribs={"font": "no-such-font.shx"})
    doc.styles.new("Sans", dxfattribs={"font": "DejaVuSans.ttf"})
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (200, 0), (200, 100), (0, 100)], close=True)

    expect = {"texts": []}

    def text(s, style, x, y, height=5.0):
        msp.add_text(s, dxfattribs={"height": height, "style": style}).set_placement((x, y))

    # Cap heights: capitals only, 5 mm.
    text("HIH", "Simplex", 10, 88)
    text("HIH", "Sans", 40, 88)
    # Widths: lower case, for the measure of the whole line.
    text("Office hours", "Simplex", 10, 78)
    text("Office hours", "Sans", 10, 68)
    expect["texts"].append({"name": "simplex", "box": [8, 76, 70, 84], "capBox": [8, 86, 30, 94],
                            "inkWidth": hershey_ink_width("futural", "Office hours", 5.0)})
    expect["texts"].append({"name": "sans", "box": [8, 66, 70, 74], "capBox": [38, 86, 65, 94]})
    # Codes, other scripts and fonts that fall back.
    text("%%p0.5 %%c20 90%%d", "Txt", 10, 58, 3.5)
    text("Привет мир", "Simplex", 10, 52, 3.5)
    text("fallback", "Unknown", 60, 52, 3.5)

    # Paragraph text with inline codes, wrapped within 60 mm.
    msp.add_mtext(r"Plain {\C1;Red} {\H2x;Big} \LUnder\l \S1/2; "
                  r"and words that wrap within the width\Pnext",
                  dxfattribs={"char_height": 3.0, "width": 60.0, "insert": (10, 45),
                              "style": "Simplex"})
    expect["mtextBox"] = [8, 20, 75, 47]

    # A patterned hatch (45 degree lines 3.175 mm apart) with a circular hole.
    hatch = msp.add_hatch(color=7)
    hatch.set_pattern_fill("ANSI31", scale=1.0, angle=0.0)
    hatch.paths.add_polyline_path([(120, 55), (180, 55), (180, 95), (120, 95)], is_closed=True,
                                  flags=1)
    hole = hatch.paths.add_edge_path(flags=16)
    hole.add_arc((150, 75), 10, 0, 360)
    expect["hatch"] = {"box": [120, 55, 180, 95], "hole": [150, 75, 10], "spacing": 3.175,
                       "angle": 45.0}

    # A spline by fit points only, leaving and ending straight up and down.
    fit = [(110, 10), (130, 40), (150, 10), (170, 40), (190, 10)]
    spline = msp.add_spline(fit)
    spline.dxf.start_tangent = (0, 1, 0)
    spline.dxf.end_tangent = (0, -1, 0)
    expect["spline"] = {"fit": fit, "chordMiddle": [120, 25]}

    doc.saveas(out)
    with open(out[:-4] + ".json", "w") as f:
        json.dump(expect, f, indent=1)


if __name__ == "__main__":
    main()
