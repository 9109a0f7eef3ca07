#!/usr/bin/python3
"""Writes entity-kinds.dxf: one drawing, written by ezdxf, holding every entity kind the
drawing reader knows, with values the reader's tests check, plus a few kinds it does not
know (to be skipped and counted).

Run with the system Python (python3-ezdxf): /usr/bin/python3 make-entity-kinds.py
"""
import math
import os
import sys

import ezdxf
from ezdxf.math import Vec3

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "entity-kinds.dxf")


def main():
    doc = ezdxf.new("R2010", setup=True)
    doc.header["$MEASUREMENT"] = 1

    layers = doc.layers
    walls = layers.add("Walls", color=1)
    walls.dxf.lineweight = 50
    layers.add("Hidden", color=2).off()
    layers.add("Frozen", color=3).freeze()
    noplot = layers.add("NoPlot", color=4)
    noplot.dxf.plot = 0
    tc = layers.add("TrueColour", color=5)
    tc.rgb = (10, 20, 30)

    # A door block with an attribute definition; a block of two doors (nesting).
    door = doc.blocks.new("Door", base_point=(1, 2))
    door.add_line((1, 2), (11, 2))
    door.add_arc((1, 2), 10, 0, 90, dxfattribs={"color": 0})  # ByBlock colour
    door.add_attdef("NUMBER", (3, 5), dxfattribs={"height": 1.5, "prompt": "Door number"})
    pair = doc.blocks.new("DoorPair")
    pair.add_blockref("Door", (0, 0))
    pair.add_blockref("Door", (30, 0), dxfattribs={"rotation": 90})

    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "Walls"})
    msp.add_circle((50, 50), 10, dxfattribs={"color": 3, "lineweight": 35})
    arc = msp.add_arc((100, 100), 20, 0, 90)
    arc.rgb = (255, 128, 0)
    msp.add_ellipse((200, 50), major_axis=(30, 0), ratio=0.5, start_param=0, end_param=math.pi)
    msp.add_lwpolyline([(0, 200, 0, 0, 0.5), (50, 200, 0, 0, 0), (50, 250, 0, 0, 0)],
                       format="xyseb", close=True, dxfattribs={"layer": "Hidden"})
    p2d = msp.add_polyline2d([(100, 200), (150, 200), (150, 250)], close=False,
                             dxfattribs={"layer": "Frozen"})
    p2d.vertices[0].dxf.bulge = 1.0
    p2d.dxf.default_start_width = 1.5
    p2d.dxf.default_end_width = 1.5
    p2d.vertices[1].dxf.start_width = 3.0
    p2d.vertices[1].dxf.end_width = 0.5
    msp.add_polyline3d([(0, 0, 0), (10, 10, 10), (20, 0, 5)], dxfattribs={"layer": "NoPlot"})
    msp.add_open_spline([(300, 0), (310, 20), (330, -20), (340, 0)], degree=3)
    msp.add_point((5, 5), dxfattribs={"layer": "TrueColour"})
    msp.add_text("Hello", dxfattribs={"height": 5, "rotation": 30, "insert": (10, 150), "style": "OpenSans"})
    msp.add_mtext("First line\\PSecond line", dxfattribs={"char_height": 2.5, "insert": (10, 120),
                                                           "width": 40, "attachment_point": 5})
    msp.add_solid([(200, 200), (220, 200), (200, 220), (220, 220)], dxfattribs={"color": 6})
    msp.add_trace([(250, 200), (270, 200), (250, 205), (270, 205)])
    face = msp.add_3dface([(300, 200, 0), (320, 200, 0), (320, 220, 5), (300, 220, 5)])
    face.dxf.invisible = 2  # the second edge
    hatch = msp.add_hatch(color=1)
    hatch.paths.add_polyline_path([(0, 300), (40, 300), (40, 340), (0, 340)], is_closed=True)
    edges = hatch.paths.add_edge_path()
    edges.add_line((100, 300), (140, 300))
    edges.add_arc((120, 300), 20, 0, 180)
    ref = msp.add_blockref("Door", (60, 60), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 45})
    ref.add_attrib("NUMBER", "D1", (63, 65), dxfattribs={"height": 1.5})
    msp.add_blockref("DoorPair", (150, 150), dxfattribs={"color": 2})
    dim = msp.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(100, 0), dimstyle="EZDXF")
    dim.render()
    # Kinds the reader does not know.
    msp.add_ray((0, 0), (1, 1))
    msp.add_mesh()
    msp.add_xline((0, 0), (1, 0))

    # Two paper layouts: "Sheet A" is the active one (its entities are in the ENTITIES
    # section), "Layout1" is kept in a block of its own.
    doc.layout("Layout1").add_circle((50, 50), 25)
    sheet = doc.layouts.new("Sheet A")
    sheet.page_setup(size=(297, 210), margins=(10, 10, 10, 10), units="mm")
    sheet.add_viewport(center=(150, 100), size=(200, 150), view_center_point=(100, 50), view_height=120)
    sheet.add_line((10, 10), (287, 10))
    sheet.add_text("TITLE", dxfattribs={"height": 7, "insert": (20, 20)})
    doc.layouts.set_active_layout("Sheet A")

    # The header's limits and extents are written from the layouts'.
    msp.dxf.limmin = (-10, -20)
    msp.dxf.limmax = (420, 297)
    msp.dxf.extmin = (-5, -15, 0)
    msp.dxf.extmax = (400, 250, 0)
    sheet.dxf.limmin = (0, 0)
    sheet.dxf.limmax = (297, 210)
    sheet.dxf.extmin = (5, 5, 0)
    sheet.dxf.extmax = (290, 200, 0)
    doc.update_limits()
    doc.update_extents()
    doc.saveas(OUT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
