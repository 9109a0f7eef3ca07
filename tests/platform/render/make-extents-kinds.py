#!/usr/bin/python3
"""Writes one drawing per entity kind into the folder given as the argument, for the test
that takes their extents both ways: <kind>.dxf, whose model space (and, for viewports.dxf,
its paper layout "Sheet") holds several entities of that kind at odd angles, sizes and
normals, some with a dashed linetype.
"""
import math
import os
import sys

import ezdxf


def new():
    doc = ezdxf.new("R2010", setup=True)
    return doc, doc.modelspace()


TILTED = (0.3, -0.4, 0.866)
DASHED = {"linetype": "DASHED"}


def lines(msp):
    msp.add_line((-3.1, 2.2), (47.5, 19.25))
    msp.add_line((10, -8, 2), (12, 30, -5))
    msp.add_line((0, 0), (40, 33), dxfattribs=DASHED)


def arcs(msp):
    msp.add_arc((10, 5), 7.3, 17, 161)
    msp.add_arc((40, -2), 12, 250, 80)  # across 0 degrees
    msp.add_arc((-5, 30), 3.3, 95, 93)  # almost a full turn
    msp.add_arc((25, 25), 9, 33, 222, dxfattribs={"extrusion": TILTED})
    msp.add_arc((0, 0), 20, 200, 300, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_arc((60, 10), 15, 10, 170, dxfattribs=DASHED)


def circles(msp):
    msp.add_circle((3, 4), 12.5)
    msp.add_circle((50, -7), 0.75)
    msp.add_circle((20, 40), 8, dxfattribs={"extrusion": TILTED})
    msp.add_circle((-30, 10), 5, dxfattribs=DASHED)


def ellipses(msp):
    msp.add_ellipse((0, 0), major_axis=(20, 7), ratio=0.35)
    msp.add_ellipse((40, 10), major_axis=(-3, 11), ratio=0.6, start_param=0.4, end_param=4.1)
    msp.add_ellipse((10, 40), major_axis=(8, 0, 3), ratio=0.5, start_param=5.5, end_param=1.2,
                    dxfattribs={"extrusion": (-0.6, 0, 0.8)})


def splines(msp):
    msp.add_spline([(0, 0), (10, 12), (25, -4), (40, 9), (52, 30)])
    msp.add_open_spline([(0, 40), (15, 70), (30, 20), (45, 60), (60, 35)], degree=3)
    msp.add_open_spline([(70, 0), (80, 25), (95, -15)], degree=2)


def polylines(msp):
    msp.add_lwpolyline([(0, 0, 0, 0, 0.7), (20, 3, 0, 0, -1.3), (35, 20, 0, 0, 0.2), (10, 30, 0, 0, 0)],
                       format="xyseb", close=True)
    msp.add_lwpolyline([(50, 0, 2, 0.5, 0.4), (70, 10, 1, 1, 0), (90, -5, 0, 3, -0.8), (100, 20, 0, 0, 0)],
                       format="xyseb")
    msp.add_lwpolyline([(0, 50), (30, 55), (25, 80)], dxfattribs={"const_width": 1.5})
    msp.add_lwpolyline([(40, 50, 0, 0, 1), (60, 50, 0, 0, 0)], format="xyseb",
                       dxfattribs={"extrusion": TILTED})
    msp.add_lwpolyline([(60, 60, 0, 0, 0.5), (90, 70, 0, 0, 0)], format="xyseb", dxfattribs=DASHED)
    msp.add_polyline2d([(0, 90), (20, 95), (40, 88)])
    msp.add_polyline3d([(50, 90, 0), (60, 100, 10), (75, 92, -4)])


def text(msp):
    msp.add_text("Extents of text", height=2.5, rotation=17).set_placement((3, 4))
    msp.add_text("Centred", height=4).set_placement((40, 20), align=ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER)
    msp.add_text("%%uUnder%%u and %%oover", height=3, dxfattribs={"style": "OpenSans", "width": 0.8,
                                                                       "oblique": 15}).set_placement((0, 40))


def mtext(msp):
    msp.add_mtext("First line\\PSecond, a longer line that wraps within the width",
                  dxfattribs={"char_height": 2.5, "width": 30, "insert": (0, 50), "rotation": 12})
    msp.add_mtext("{\\H2x;Big} and {\\fArial|b1;bold} text\\Pwith a \\Lunderline\\l",
                  dxfattribs={"char_height": 3, "insert": (40, 10), "attachment_point": 5})


def hatches(msp):
    h = msp.add_hatch(color=3)
    h.set_pattern_fill("ANSI31", scale=0.5, angle=10)
    h.paths.add_polyline_path([(0, 0), (40, 0), (40, 30), (0, 30)], is_closed=True)
    h.paths.add_polyline_path([(10, 10), (20, 10), (20, 20), (10, 20)], is_closed=True)
    h = msp.add_hatch(color=5)
    h.set_pattern_fill("BRICK", scale=0.3, angle=-25)
    h.paths.add_polyline_path([(50, 0, 0.6), (80, 5, 0), (70, 35, -0.4), (55, 25, 0)], is_closed=True)
    h = msp.add_hatch(color=1)
    h.paths.add_polyline_path([(0, 40, 1), (20, 40, 1)], is_closed=True)
    h.paths.add_polyline_path([(5, 40), (15, 40), (10, 45)], is_closed=True)


def blocks(doc, msp):
    b = doc.blocks.new("TAG")
    b.add_circle((0, 0), 2)
    b.add_arc((3, 0), 1.5, 30, 150)
    b.add_line((-2, -2), (2, 2), dxfattribs={"linetype": "BYBLOCK"})
    b.add_attdef("NAME", (0, -4), dxfattribs={"height": 1.2})
    for x, angle, scale in ((0, 0, 1), (20, 33, 2.5), (45, -70, 0.7)):
        ref = msp.add_blockref("TAG", (x, 5), dxfattribs={"rotation": angle, "xscale": scale,
                                                           "yscale": scale * 1.3})
        ref.add_auto_attribs({"NAME": "R%d" % x})
    msp.add_blockref("TAG", (10, 40), dxfattribs={"extrusion": TILTED, "linetype": "DASHED"})


def dimensions(msp):
    msp.add_linear_dim(base=(0, 15), p1=(0, 0), p2=(40, 5)).render()
    msp.add_aligned_dim(p1=(50, 0), p2=(80, 25), distance=6).render()
    msp.add_linear_dim(base=(100, 30), p1=(95, 0), p2=(110, 40), angle=90).render()
    msp.add_radius_dim(center=(30, 50), radius=12, angle=35).render()
    msp.add_diameter_dim(center=(70, 60), radius=9, angle=120).render()


def viewports(doc, msp):
    msp.add_circle((50, 50), 30)
    msp.add_line((0, 0), (100, 100))
    layout = doc.layouts.new("Sheet")
    layout.page_setup(size=(420, 297), margins=(10, 10, 10, 10), units="mm")
    layout.add_viewport(center=(100, 100), size=(120, 90), view_center_point=(50, 50), view_height=120)
    layout.add_viewport(center=(300, 150), size=(80, 140), view_center_point=(10, 10), view_height=40)
    layout.add_arc((200, 250), 20, 200, 330)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    kinds = {"lines": lines, "arcs": arcs, "circles": circles, "ellipses": ellipses, "splines": splines,
             "polylines": polylines, "text": text, "mtext": mtext, "hatches": hatches,
             "dimensions": dimensions}
    for name, write in kinds.items():
        doc, msp = new()
        write(msp)
        doc.saveas(os.path.join(folder, name + ".dxf"))
    for name, write in (("blocks", blocks), ("viewports", viewports)):
        doc, msp = new()
        write(doc, msp)
        doc.saveas(os.path.join(folder, name + ".dxf"))


if __name__ == "__main__":
    main()
