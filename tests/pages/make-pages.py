#!/usr/bin/python3
"""Writes the reference sheets of the page tests into the folder given as the argument.

sheet.dxf: model space holds a 100 x 100 square with its diagonals and a circle of radius 30
(on layer FROZEN_IN_VP) around its centre (50, 50), and a 5000 x 5000 square from (1000, 0).
The paper layout "Sheet" is an ISO A3
landscape page setup with 10 mm margins, so that its limits start at (-10, -10): paper-space
(0, 0) is the printable area's corner. On it:
  - four viewports on the non-plotting layer VIEWPORTS, each 120 x 120 mm: on the small
    square's centre at 1:1 centred on (60, 60), at 1:2 on (200, 60) with FROZEN_IN_VP frozen in
    it, and at 2:1 on (330, 200) clipped by a circle of radius 50 (on VIEWPORTS too); on the
    large square's centre at 1:50 on (330, 60);
  - a 100 mm line at y = 250 from x = 20 with a lineweight of 2.00 mm;
  - a solid rectangle (150, 150)-(240, 200) on the non-plotting layer NOPLOT;
  - a cross at the plot origin (0, 0), 10 mm each way.
sheet-upside-down.dxf: the same plotted turned by 180 degrees; sheet-turned.dxf: by 90 degrees,
and with $PSLTSCALE 0 (linetypes in viewports not scaled by the viewports' scales).
"""
import os
import sys

import ezdxf


def sheet(path, rotation, scale_linetypes_in_viewports=True):
    doc = ezdxf.new("R2010", units=4)  # millimetres
    doc.header["$PSLTSCALE"] = 1 if scale_linetypes_in_viewports else 0
    doc.layers.add("PLAN", color=7, lineweight=0)
    doc.layers.add("FROZEN_IN_VP", color=1, lineweight=0)
    doc.layers.add("PAPER", color=7, lineweight=0)
    doc.layers.add("VIEWPORTS", color=6).dxf.plot = 0
    doc.layers.add("NOPLOT", color=3).dxf.plot = 0
    msp = doc.modelspace()
    p = {"layer": "PLAN"}
    msp.add_lwpolyline([(0, 0), (100, 0), (100, 100), (0, 100)], close=True, dxfattribs=p)
    msp.add_line((0, 0), (100, 100), dxfattribs=p)
    msp.add_line((0, 100), (100, 0), dxfattribs=p)
    msp.add_circle((50, 50), 30, dxfattribs={"layer": "FROZEN_IN_VP"})
    msp.add_lwpolyline([(1000, 0), (6000, 0), (6000, 5000), (1000, 5000)], close=True, dxfattribs=p)

    layout = doc.layouts.new("Sheet")
    layout.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm", scale=(1, 1),
                      rotation=rotation, name="ISO_A3")
    dxf = layout.dxf_layout.dxf
    dxf.plot_type = 5  # layout
    dxf.plot_layout_flags = dxf.plot_layout_flags | 0x80  # print lineweights
    v = {"layer": "VIEWPORTS"}
    one = layout.add_viewport(center=(60, 60), size=(120, 120), view_center_point=(50, 50), view_height=120)
    half = layout.add_viewport(center=(200, 60), size=(120, 120), view_center_point=(50, 50), view_height=240)
    half.frozen_layers = ["FROZEN_IN_VP"]
    two = layout.add_viewport(center=(330, 200), size=(120, 120), view_center_point=(50, 50), view_height=60)
    fifty = layout.add_viewport(center=(330, 60), size=(120, 120), view_center_point=(3500, 2500),
                                view_height=120 * 50)
    clip = layout.add_circle((330, 200), 50, dxfattribs=v)
    two.dxf.clipping_boundary_handle = clip.dxf.handle
    two.dxf.flags = two.dxf.flags | 0x10000  # non-rectangular clipping
    for vp in (one, half, two, fifty):
        vp.dxf.layer = "VIEWPORTS"
    layout.add_line((20, 250), (120, 250), dxfattribs={"layer": "PAPER", "lineweight": 200})
    layout.add_solid([(150, 150), (240, 150), (150, 200), (240, 200)], dxfattribs={"layer": "NOPLOT"})
    layout.add_line((-10, 0), (10, 0), dxfattribs={"layer": "PAPER"})
    layout.add_line((0, -10), (0, 10), dxfattribs={"layer": "PAPER"})
    doc.layouts.delete("Layout1")
    doc.layouts.set_active_layout("Sheet")
    doc.saveas(path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    sheet(os.path.join(folder, "sheet.dxf"), 0)
    sheet(os.path.join(folder, "sheet-upside-down.dxf"), 2)
    sheet(os.path.join(folder, "sheet-turned.dxf"), 1, scale_linetypes_in_viewports=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
