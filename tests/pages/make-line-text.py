#!/usr/bin/python3
"""Writes line-text.dxf into the folder given as the argument: line-font text as the PDF
export writes it once (drawn and searchable from the same text), with what a page must keep.

The paper layout "Sheet" is an ISO A3 landscape page setup with 10 mm margins printing
lineweights, so paper (x, y) lies at sheet (x + 10, y + 10). On it (paper millimetres):
  - "I" in the simplex font, 20 high, width factor 0.5, turned by 90 degrees, lineweight
    1.00 mm, red, its baseline from (100, 200) upwards: its stem lies across the column
    x = 90 from y = 200 to 204;
  - "HHHH", 10 high, at (20, 150), then a green solid over (35, 145)-(70, 165): the text's
    right half lies under the solid;
  - a green solid over (100, 145)-(140, 165), then "HHHH", 10 high, at (105, 150), on top;
  - a viewport on the non-plotting layer VIEWPORTS, 40 x 30 centred on (260, 240), at 1:1
    on model (15, 5); in model space "CLIPPEDCLIPPED", 10 high, from (0, 0): it runs from
    paper x 245 on past the viewport's right edge at x 280;
  - "Office hours (x) a\\b", "Привет мир ±0.5", and one text of 300 different characters
    (Cyrillic, Greek and Armenian letters) in 1 mm letters.
The layout "Plain" (same page setup) holds only "Office hours" and "Привет мир"; the layout
"Kinds" 300 texts "K0" to "K299" in rows of 15 from (10, 265), 26 apart, the rows 12 apart,
of 300 heights from 2 to 4.99 mm, all with a lineweight of 0.50 mm: as many kinds of glyphs
(a lineweight against a height) as texts. The layout "Huge" is a page of 8000 x 1000 mm
(beyond the largest PDF page in points) with 10 mm margins: "FAR", 100 high, at (7000, 500)
over a line from (7000, 480) to (7600, 480).
"""
import os
import sys

import ezdxf

MANY = "".join(chr(c) for c in range(0x410, 0x450)) + "".join(chr(c) for c in range(0x391, 0x3AA) if c != 0x3A2) \
    + "".join(chr(c) for c in range(0x3B1, 0x3CA)) + "".join(chr(c) for c in range(0x531, 0x557)) \
    + "".join(chr(c) for c in range(0x561, 0x587)) + "".join(chr(c) for c in range(0x400, 0x410)) \
    + "".join(chr(c) for c in range(0x450, 0x460)) + "".join(chr(c) for c in range(0x460, 0x4A0))


def page_setup(layout):
    layout.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm", scale=(1, 1), name="ISO_A3")
    dxf = layout.dxf_layout.dxf
    dxf.plot_type = 5  # layout
    dxf.plot_layout_flags = dxf.plot_layout_flags | 0x80  # print lineweights


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    doc = ezdxf.new("R2010", units=4, setup=False)
    doc.styles.new("Simplex", dxfattribs={"font": "simplex.shx"})
    doc.layers.add("PAPER", color=7, lineweight=0)
    doc.layers.add("VIEWPORTS", color=6).dxf.plot = 0
    s = {"style": "Simplex", "layer": "PAPER"}
    doc.modelspace().add_text("CLIPPEDCLIPPED", dxfattribs=dict(s, height=10)).set_placement((0, 0))

    sheet = doc.layouts.new("Sheet")
    page_setup(sheet)
    sheet.add_text("I", dxfattribs=dict(s, height=20, width=0.5, rotation=90, lineweight=100, color=1)) \
        .set_placement((100, 200))
    sheet.add_text("HHHH", dxfattribs=dict(s, height=10)).set_placement((20, 150))
    sheet.add_solid([(35, 145), (70, 145), (35, 165), (70, 165)], dxfattribs={"layer": "PAPER", "color": 3})
    sheet.add_solid([(100, 145), (140, 145), (100, 165), (140, 165)], dxfattribs={"layer": "PAPER", "color": 3})
    sheet.add_text("HHHH", dxfattribs=dict(s, height=10)).set_placement((105, 150))
    vp = sheet.add_viewport(center=(260, 240), size=(40, 30), view_center_point=(15, 5), view_height=30)
    vp.dxf.layer = "VIEWPORTS"
    sheet.add_text("Office hours (x) a\\b", dxfattribs=dict(s, height=5, width=0.8, oblique=15)) \
        .set_placement((20, 100))
    sheet.add_text("Привет мир ±0.5", dxfattribs=dict(s, height=5)).set_placement((20, 90))
    sheet.add_text(MANY, dxfattribs=dict(s, height=1)).set_placement((20, 60))

    plain = doc.layouts.new("Plain")
    page_setup(plain)
    plain.add_text("Office hours", dxfattribs=dict(s, height=5)).set_placement((20, 100))
    plain.add_text("Привет мир", dxfattribs=dict(s, height=5)).set_placement((20, 90))

    kinds = doc.layouts.new("Kinds")
    page_setup(kinds)
    for n in range(300):
        kinds.add_text("K%d" % n, dxfattribs=dict(s, height=2 + n * 0.01, lineweight=50)) \
            .set_placement((10 + (n % 15) * 26, 265 - (n // 15) * 12))

    huge = doc.layouts.new("Huge")
    huge.page_setup(size=(8000, 1000), margins=(10, 10, 10, 10), units="mm", scale=(1, 1), name="HUGE")
    huge.dxf_layout.dxf.plot_type = 5
    huge.add_text("FAR", dxfattribs=dict(s, height=100)).set_placement((7000, 500))
    huge.add_line((7000, 480), (7600, 480), dxfattribs={"layer": "PAPER"})

    doc.layouts.delete("Layout1")
    doc.layouts.set_active_layout("Sheet")
    doc.saveas(os.path.join(folder, "line-text.dxf"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
