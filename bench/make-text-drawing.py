#!/usr/bin/python3
"""Writes a drawing heavy in line-font text, as plans are, for measuring how text reaches a
PDF: N entities on a grid of rooms, a third of them single-line text (shape fonts, varied
heights, rotations, width factors and obliquing, colours and lineweights), a tenth
paragraph text, the rest lines, circles, polylines and a few solid hatches.

    /usr/bin/python3 make-text-drawing.py N OUT.dxf
"""
import math
import random
import sys

import ezdxf


def main():
    count = int(sys.argv[1])
    out = sys.argv[2]
    rng = random.Random(26)
    doc = ezdxf.new("R2010", setup=False)
    doc.header["$INSUNITS"] = 4
    for name, font in (("Simplex", "simplex.shx"), ("Txt", "txt"), ("Romans", "romans.shx")):
        doc.styles.new(name, dxfattribs={"font": font})
    for i, (name, weight) in enumerate((("WALLS", 50), ("TEXT", 25), ("NOTES", 0), ("FILL", 0))):
        doc.layers.add(name, color=i + 1, lineweight=weight)
    msp = doc.modelspace()
    side = max(1, int(math.sqrt(count / 10)))
    words = ["Office", "Meeting room", "Store", "Corridor", "WC", "Kitchen", "Lab 3", "Server",
             "Stair B", "Lift", "Archive", "Reception", "Plant room", "Open plan 2.14"]
    made = 0
    while made < count:
        cell = made // 10
        x0, y0 = (cell % side) * 1000.0, (cell // side) * 1000.0
        kind = made % 10
        if kind in (0, 1, 2):
            msp.add_text(
                rng.choice(words) + (" %d" % made if kind == 2 else ""),
                dxfattribs={
                    "height": rng.choice((100.0, 150.0, 250.0)),
                    "style": rng.choice(("Simplex", "Txt", "Romans")),
                    "layer": "TEXT",
                    "rotation": rng.choice((0.0, 0.0, 0.0, 90.0, 30.0)),
                    "width": rng.choice((1.0, 1.0, 0.8)),
                    "oblique": rng.choice((0.0, 0.0, 15.0)),
                    "color": rng.choice((256, 256, 1, 5)),
                },
            ).set_placement((x0 + 100 + rng.random() * 300, y0 + 100 + rng.random() * 700))
        elif kind == 3:
            msp.add_mtext("Room %d\\Parea %.1f m2" % (made, rng.random() * 40),
                          dxfattribs={"char_height": 80.0, "style": "Simplex", "layer": "NOTES",
                                      "width": 600.0}).set_location((x0 + 450, y0 + 900))
        elif kind in (4, 5):
            msp.add_line((x0, y0), (x0 + 1000, y0) if kind == 4 else (x0, y0 + 1000),
                         dxfattribs={"layer": "WALLS"})
        elif kind == 6:
            msp.add_circle((x0 + 800, y0 + 200), 60 + rng.random() * 60, dxfattribs={"layer": "NOTES"})
        elif kind == 7:
            msp.add_lwpolyline([(x0 + 50, y0 + 50), (x0 + 950, y0 + 50), (x0 + 950, y0 + 60)],
                               dxfattribs={"layer": "WALLS"})
        elif kind == 8:
            if cell % 5 == 0:
                hatch = msp.add_hatch(color=8, dxfattribs={"layer": "FILL"})
                hatch.paths.add_polyline_path([(x0 + 700, y0 + 700), (x0 + 950, y0 + 700),
                                               (x0 + 950, y0 + 950), (x0 + 700, y0 + 950)], is_closed=True)
            else:
                msp.add_line((x0 + 500, y0), (x0 + 500, y0 + 80), dxfattribs={"layer": "WALLS"})
        else:
            msp.add_arc((x0 + 200, y0 + 800), 100, 0, 90, dxfattribs={"layer": "WALLS"})
        made += 1
    doc.saveas(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
