#!/usr/bin/python3
"""Writes one drawing per entity kind into the folder given as the argument, for the test
that takes their extents both ways: <kind>.dxf, whose model space (and, for viewports.dxf,
its paper layout "Sheet") holds several entities of that kind at odd angles, sizes and
normals, some with a dashed linetype; and insert-<case>.dxf, one drawing per way a block's
points could differ between its references (INSERT_CASES).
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


def left_out(msp):
    """A box set early by lines, then entities the pass may leave out once it holds them:
    some well inside it, some poking out of it by a little (a bulge beyond a half circle, a
    shallow bulge either way, an arc's top, an ellipse's end, a hatch's bulged edge, the
    tail of paragraph text)."""
    msp.add_line((0, 0), (100, 100))
    msp.add_line((0, 100), (100, 0))
    msp.add_circle((50, 50), 10)
    msp.add_circle((95, 50), 6)
    msp.add_arc((50, 98), 3, 0, 180)
    msp.add_ellipse((3, 50), major_axis=(-5, 0), ratio=0.3)
    msp.add_lwpolyline([(30, 30, 0, 0, 0.5), (40, 40, 0, 0, 0)], format="xyseb")
    msp.add_lwpolyline([(40, 95, 0, 0, 3), (60, 95, 0, 0, 0)], format="xyseb")
    msp.add_lwpolyline([(10, 99.5, 0, 0, 0.2), (90, 99.5, 0, 0, -0.2), (10, 99.7, 0, 0, 0)], format="xyseb")
    msp.add_lwpolyline([(0.5, 10, 0, 0, 0.2), (0.5, 90, 0, 0, 0)], format="xyseb")
    h = msp.add_hatch(color=3)
    h.set_pattern_fill("ANSI31", scale=0.5)
    h.paths.add_polyline_path([(20, 20), (30, 20), (30, 30), (20, 30)], is_closed=True)
    h = msp.add_hatch(color=5)
    h.set_pattern_fill("ANSI37", scale=0.5)
    h.paths.add_polyline_path([(20, 1, 0.4), (80, 1, 0), (80, 10, 0), (20, 10, 0)], is_closed=True)
    h = msp.add_hatch(color=1)
    h.paths.add_polyline_path([(60, 60, 0), (70, 60, -1.2), (70, 70, 0)], is_closed=True)
    msp.add_mtext("inside", dxfattribs={"char_height": 2, "insert": (40, 60)})
    msp.add_mtext("a tail beyond the box", dxfattribs={"char_height": 2, "insert": (85, 30)})
    msp.add_text("inside too", height=2).set_placement((40, 70))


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


def inserts(doc, msp):
    """Blocks inserted many times each (the pass draws a block once and maps its points):
    turned, mirrored, scaled unevenly, nested, in arrays, with attributes, tilted, taking
    their layer and linetype from the reference, on layers that are off or frozen."""
    doc.layers.add("OFF").off()
    doc.layers.add("FROZEN").freeze()
    doc.layers.add("DASHES", linetype="DASHED")
    leaf = doc.blocks.new("LEAF")
    leaf.add_circle((0, 0), 2)
    leaf.add_arc((3, 0), 1.5, 30, 150)
    leaf.add_line((-2, -2), (2, 2), dxfattribs={"linetype": "BYBLOCK"})
    leaf.add_line((-3, 1), (9, 1.5))  # on layer "0": takes the reference's layer and its linetype
    leaf.add_line((0, -6), (0, 14), dxfattribs={"layer": "FROZEN"})
    leaf.add_line((-9, 0), (-4, 0), dxfattribs={"layer": "OFF"})
    leaf.add_text("leaf", height=1.1, rotation=25).set_placement((1, -3))
    leaf.add_attdef("NAME", (0, -4), dxfattribs={"height": 1.2})
    # Points that depend on the output scale: sampled splines and short dashes.
    leaf.add_spline([(4, 4), (6, 9), (9, 3), (11, 7)])
    leaf.add_line((-2, 5), (2.2, 7.9), dxfattribs={"linetype": "DASHED", "ltscale": 0.4})
    pair = doc.blocks.new("PAIR")
    pair.add_blockref("LEAF", (0, 0))
    pair.add_blockref("LEAF", (12, 3), dxfattribs={"rotation": 90, "xscale": -1})
    pair.add_ellipse((6, -5), major_axis=(4, 1), ratio=0.4)
    tower = doc.blocks.new("TOWER")
    tower.add_blockref("PAIR", (0, 0))
    tower.add_blockref("PAIR", (0, 20), dxfattribs={"rotation": 15, "xscale": 0.5, "yscale": 2})
    tower.add_blockref("LEAF", (25, 0), dxfattribs={"layer": "DASHES"})
    solid = doc.blocks.new("SOLID")  # not in one plane: z varies
    solid.add_line((0, 0, 0), (5, 5, 8))
    solid.add_circle((2, 0, 3), 1.5, dxfattribs={"extrusion": TILTED})
    cases = [  # (block, position, rotation, x scale, y scale, attributes)
        ("LEAF", (0, 0), 0, 1, 1, {}),
        ("LEAF", (20, 0), 33, 2.5, 1.3 * 2.5, {}),
        ("LEAF", (45, 0), -70, 0.7, 0.9, {"layer": "OFF"}),
        ("LEAF", (70, 0), 0, -1, 1, {"linetype": "DASHED"}),  # mirrored
        ("LEAF", (90, 0), 180, 1, -3, {"layer": "DASHES"}),
        ("LEAF", (110, 0), 10, 1, 1, {"layer": "FROZEN"}),
        ("LEAF", (-80, 60), 0, 1, 1, {"layer": "FROZEN"}),  # would stretch the box
        ("PAIR", (0, 40), 0, 1, 1, {}),
        ("PAIR", (40, 40), 120, 1.5, 0.5, {}),
        ("PAIR", (80, 40), -45, -2, 2, {}),
        ("TOWER", (0, 80), 0, 1, 1, {}),
        ("TOWER", (60, 80), 200, 0.8, -1.1, {}),
        ("TOWER", (120, 80), 7, 3, 3, {"layer": "OFF"}),
        ("SOLID", (150, 0), 0, 1, 1, {}),
        ("SOLID", (160, 20), 40, 2, 1, {}),
        ("SOLID", (170, 40), -30, 1, -1, {}),
    ]
    for name, at, angle, sx, sy, attribs in cases:
        ref = msp.add_blockref(name, at, dxfattribs=dict(rotation=angle, xscale=sx, yscale=sy, **attribs))
        if name == "LEAF":
            ref.add_auto_attribs({"NAME": "R%d" % at[0]})
    msp.add_blockref("LEAF", (30, -30), dxfattribs={"extrusion": TILTED, "linetype": "DASHED"})
    msp.add_blockref("PAIR", (60, -40), dxfattribs={"extrusion": (-0.6, 0, 0.8), "rotation": 30})
    grid = msp.add_blockref("LEAF", (-60, -20), dxfattribs={"rotation": 20, "xscale": 0.6, "yscale": 0.6})
    grid.grid(size=(3, 4), spacing=(8, 11))  # an array of references
    grid = msp.add_blockref("PAIR", (-140, 10), dxfattribs={"rotation": -15})
    grid.grid(size=(2, 3), spacing=(25, 30))


def far(msp, name, attribs, near=None, grid=None):
    """The block inserted twice near the origin (its points are gathered by then), with the
    near attributes (by default the far ones), and once more far out with the far ones,
    where that reference alone makes the box's far corner."""
    for i, at in enumerate(((0, 0), (8, 3))):
        placed = dict(attribs if near is None else near)
        placed["rotation"] = placed.get("rotation", 0) + 20 * i
        msp.add_blockref(name, at, dxfattribs=placed)
    ref = msp.add_blockref(name, (400, 250), dxfattribs=attribs)
    if grid:
        ref.grid(size=grid, spacing=(30, 40))


def leaf(doc):
    b = doc.blocks.new("LEAF")
    b.add_circle((0, 0), 2)
    b.add_lwpolyline([(0, 0, 0, 0, 0.8), (6, 2, 0, 0, 0)], format="xyseb")
    b.add_text("leaf", height=1.1, rotation=25).set_placement((1, -3))
    return b


def spline_block(doc):
    doc.blocks.new("SPL").add_open_spline([(0, 0), (2, 6), (5, -3), (7, 2)], degree=3)


def insert_turned(doc, msp):
    leaf(doc)
    far(msp, "LEAF", {"rotation": 33, "xscale": -2.5, "yscale": 0.7})


def insert_tilted(doc, msp):
    leaf(doc)
    far(msp, "LEAF", {"extrusion": TILTED, "rotation": 70, "xscale": 3}, near={})


def insert_array(doc, msp):
    leaf(doc)
    far(msp, "LEAF", {"rotation": -15, "yscale": -1}, grid=(3, 2))


def insert_layer_off(doc, msp):
    # Entities on layer "0" take the reference's layer: off there, they do not show.
    doc.layers.add("OFF").off()
    leaf(doc).add_line((-3, 1), (30, 1.5))
    far(msp, "LEAF", {"layer": "OFF"}, near={})


def insert_byblock_linetype(doc, msp):
    # Entities of linetype ByBlock take the reference's: its dashes end short of the line's end.
    b = doc.blocks.new("MARK")
    b.add_circle((0, 0), 1)
    b.add_line((0, 0), (10.514, 0), dxfattribs={"linetype": "BYBLOCK"})
    far(msp, "MARK", {"linetype": "DASHED", "xscale": 2, "yscale": 2}, near={"xscale": 2, "yscale": 2})


def insert_scale(doc, msp):
    # A sampled spline's points depend on the output scale.
    spline_block(doc)
    far(msp, "SPL", {"xscale": 9, "yscale": 9}, near={})


def insert_nested_scale(doc, msp):
    # The same one block down, the inner block's points first gathered inside the outer's.
    spline_block(doc)
    doc.blocks.new("NEST").add_blockref("SPL", (1, 1))
    far(msp, "NEST", {"xscale": 9, "yscale": 9})


def insert_nested_rescaled(doc, msp):
    spline_block(doc)
    doc.blocks.new("NEST").add_blockref("SPL", (1, 1))
    far(msp, "NEST", {"xscale": 9, "yscale": 9}, near={})


def insert_nested_twice(doc, msp):
    # Two blocks down: the scale of the innermost comes through two gathered blocks.
    spline_block(doc)
    doc.blocks.new("NEST").add_blockref("SPL", (1, 1))
    doc.blocks.new("TOP").add_blockref("NEST", (2, 0), dxfattribs={"rotation": 30})
    far(msp, "TOP", {"xscale": 9, "yscale": 9})


def insert_not_planar(doc, msp):
    # A post standing on a square: its top lies inside the square's outline.
    b = doc.blocks.new("POST")
    b.add_lwpolyline([(0, 0), (10, 0), (10, 10), (0, 10)], close=True)
    b.add_line((5, 5, 0), (5, 5, 30))
    far(msp, "POST", {"rotation": 10})


def insert_inside_itself(doc, msp):
    # A holds B and B holds A: inside A, B is drawn without A, on its own with it.
    a = doc.blocks.new("A")
    b = doc.blocks.new("B")
    a.add_circle((0, 0), 1)
    a.add_blockref("B", (5, 0))
    b.add_circle((0, 0), 1)
    b.add_blockref("A", (0, 5))
    for at in ((0, 0), (3, 3)):
        msp.add_blockref("A", at)
    msp.add_blockref("B", (400, 250))


INSERT_CASES = {"insert-turned": insert_turned, "insert-tilted": insert_tilted, "insert-array": insert_array,
                "insert-layer-off": insert_layer_off, "insert-byblock-linetype": insert_byblock_linetype,
                "insert-scale": insert_scale, "insert-nested-scale": insert_nested_scale,
                "insert-nested-rescaled": insert_nested_rescaled, "insert-nested-twice": insert_nested_twice,
                "insert-not-planar": insert_not_planar,
                "insert-inside-itself": insert_inside_itself}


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
             "dimensions": dimensions, "left-out": left_out}
    for name, write in kinds.items():
        doc, msp = new()
        write(msp)
        doc.saveas(os.path.join(folder, name + ".dxf"))
    for name, write in (("blocks", blocks), ("inserts", inserts), ("viewports", viewports)):
        doc, msp = new()
        write(doc, msp)
        doc.saveas(os.path.join(folder, name + ".dxf"))
    for name, write in INSERT_CASES.items():
        doc, msp = new()
        write(doc, msp)
        doc.saveas(os.path.join(folder, name + ".dxf"))


if __name__ == "__main__":
    main()
