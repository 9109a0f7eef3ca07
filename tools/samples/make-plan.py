#!/usr/bin/python3
"""Writes plan.dxf, the sample drawing: the ground-floor plan of a small office (walls,
doors and windows as blocks, furniture, room names, dimensions, structural grid) in model
space, millimetres, and an A3 sheet "Plan" with a title block and a 1:50 viewport on it.

Run with the system Python (python3-ezdxf): /usr/bin/python3 make-plan.py
"""
import math
import os
import sys

import ezdxf

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "plan.dxf")

WIDTH, DEPTH = 12000.0, 8000.0  # outer size of the building
WALL = 300.0  # outer walls
PART = 120.0  # partitions


def layers(doc):
    table = [
        ("WALLS", 7, 50), ("PARTITIONS", 8, 35), ("DOORS", 3, 25), ("WINDOWS", 4, 25),
        ("FURNITURE", 9, 18), ("TEXT", 2, 25), ("DIMENSIONS", 1, 18), ("GRID", 5, 13),
        ("COLUMNS", 250, 25), ("TITLE", 7, 35), ("VIEWPORTS", 6, 13), ("LIGHTING", 30, 13),
        ("ELECTRICAL", 140, 13), ("STAIRS", 7, 25), ("PLANTS", 94, 13),
    ]
    for name, colour, weight in table:
        layer = doc.layers.add(name, color=colour)
        layer.dxf.lineweight = weight
    doc.layers.get("GRID").dxf.linetype = "DASHED" if "DASHED" in doc.linetypes else "Continuous"
    doc.layers.get("VIEWPORTS").dxf.plot = 0


def blocks(doc):
    door = doc.blocks.new("DOOR_900", base_point=(0, 0))
    door.add_line((0, 0), (0, 900), dxfattribs={"layer": "0"})
    door.add_arc((0, 0), 900, 0, 90, dxfattribs={"layer": "0"})
    door.add_attdef("NO", (100, 100), dxfattribs={"height": 120, "layer": "TEXT", "prompt": "Door number"})
    window = doc.blocks.new("WINDOW_1200", base_point=(0, 0))
    window.add_lwpolyline([(0, 0), (1200, 0), (1200, WALL), (0, WALL)], close=True)
    window.add_line((0, WALL / 2), (1200, WALL / 2))
    desk = doc.blocks.new("DESK", base_point=(0, 0))
    desk.add_lwpolyline([(0, 0), (1600, 0), (1600, 800), (0, 800)], close=True)
    desk.add_circle((800, 1150), 250)  # the chair
    desk.add_lwpolyline([(650, 1350), (950, 1350)], dxfattribs={"const_width": 40})
    table = doc.blocks.new("MEETING_TABLE", base_point=(0, 0))
    table.add_ellipse((0, 0), major_axis=(1400, 0), ratio=0.45)
    for i in range(8):
        a = 2 * math.pi * i / 8
        table.add_circle((1800 * math.cos(a), 950 * math.sin(a)), 230)


def services_blocks(doc):
    light = doc.blocks.new("LIGHT", base_point=(0, 0))
    light.add_lwpolyline([(-600, -150), (600, -150), (600, 150), (-600, 150)], close=True)
    light.add_line((-600, -150), (600, 150))
    light.add_line((-600, 150), (600, -150))
    socket = doc.blocks.new("SOCKET", base_point=(0, 0))
    socket.add_circle((0, 0), 80)
    socket.add_line((-80, 0), (80, 0))
    socket.add_solid([(-40, 80), (40, 80), (-40, 140), (40, 140)])


def services(msp):
    for i in range(6):
        for j in range(4):
            msp.add_blockref("LIGHT", (1000 + i * 2000, 1000 + j * 2000), dxfattribs={"layer": "LIGHTING"})
    for i in range(15):
        x = 700 + i * 750
        msp.add_blockref("SOCKET", (x, WALL + 100), dxfattribs={"layer": "ELECTRICAL"})
        msp.add_blockref("SOCKET", (x, DEPTH - WALL - 100), dxfattribs={"layer": "ELECTRICAL", "rotation": 180})


def stairs_and_plants(msp):
    s = {"layer": "STAIRS"}
    x0, y0, w = 10400.0, 5300.0, 1200.0
    for i in range(17):
        msp.add_line((x0, y0 + i * 140), (x0 + w, y0 + i * 140), dxfattribs=s)
    msp.add_lwpolyline([(x0 + w / 2, y0 + 100), (x0 + w / 2, y0 + 2100)], dxfattribs=s)
    msp.add_lwpolyline([(x0 + w / 2 - 100, y0 + 1900), (x0 + w / 2, y0 + 2100), (x0 + w / 2 + 100, y0 + 1900)],
                       dxfattribs=s)
    msp.add_text("UP", dxfattribs={"layer": "TEXT", "height": 180, "insert": (x0 + w / 2 + 150, y0 + 300)})
    for i in range(20):
        x = 800 + (i % 10) * 1100
        y = 3300 if i < 10 else 5200
        msp.add_circle((x, y), 150, dxfattribs={"layer": "PLANTS"})
        msp.add_circle((x, y), 60, dxfattribs={"layer": "PLANTS"})


def walls(msp):
    a = {"layer": "WALLS"}
    msp.add_lwpolyline([(0, 0), (WIDTH, 0), (WIDTH, DEPTH), (0, DEPTH)], close=True, dxfattribs=a)
    msp.add_lwpolyline([(WALL, WALL), (WIDTH - WALL, WALL), (WIDTH - WALL, DEPTH - WALL), (WALL, DEPTH - WALL)],
                       close=True, dxfattribs=a)
    p = {"layer": "PARTITIONS"}
    # A corridor along y = 3500..5000 and rooms on both sides.
    for y in (3500.0, 5000.0):
        msp.add_line((WALL, y), (WIDTH - WALL, y), dxfattribs=p)
        msp.add_line((WALL, y + PART), (WIDTH - WALL, y + PART), dxfattribs=p)
    for x in (4000.0, 8000.0):
        for y0, y1 in ((WALL, 3500.0), (5000.0 + PART, DEPTH - WALL)):
            msp.add_line((x, y0), (x, y1), dxfattribs=p)
            msp.add_line((x + PART, y0), (x + PART, y1), dxfattribs=p)


def openings(msp):
    n = 1
    for x in (1500.0, 5500.0, 9500.0):
        for y, rot in ((3500.0, 0), (5000.0 + PART, 180)):
            ref = msp.add_blockref("DOOR_900", (x if rot == 0 else x + 900, y), dxfattribs={"layer": "DOORS",
                                                                                         "rotation": rot})
            ref.add_auto_attribs({"NO": "D%02d" % n})
            n += 1
    msp.add_blockref("DOOR_900", (WIDTH - WALL, 4000.0), dxfattribs={"layer": "DOORS", "rotation": 90})
    for x in (800.0, 2400.0, 4800.0, 6400.0, 8800.0, 10200.0):
        msp.add_blockref("WINDOW_1200", (x, 0.0), dxfattribs={"layer": "WINDOWS"})
        msp.add_blockref("WINDOW_1200", (x, DEPTH - WALL), dxfattribs={"layer": "WINDOWS"})


def furniture(msp):
    f = {"layer": "FURNITURE"}
    for x0 in (600.0, 4600.0):
        for row in range(2):
            for col in range(2):
                msp.add_blockref("DESK", (x0 + col * 1700, 600 + row * 1400), dxfattribs=f)
    msp.add_blockref("MEETING_TABLE", (10000.0, 1900.0), dxfattribs=f)
    for x0 in (600.0, 4600.0, 8600.0):
        for col in range(2):
            msp.add_blockref("DESK", (x0 + col * 1700, 5600), dxfattribs=f)
    # Shelves along the corridor.
    for i in range(10):
        x = 800 + i * 1000
        msp.add_lwpolyline([(x, 3650), (x + 800, 3650), (x + 800, 3950), (x, 3950)], close=True, dxfattribs=f)


def grid_and_columns(msp):
    g = {"layer": "GRID"}
    xs = [WALL / 2, 4060.0, 8060.0, WIDTH - WALL / 2]
    ys = [WALL / 2, 4250.0, DEPTH - WALL / 2]
    for i, x in enumerate(xs):
        msp.add_line((x, -1500), (x, DEPTH + 1000), dxfattribs=g)
        msp.add_circle((x, -1900), 400, dxfattribs=g)
        msp.add_text(chr(ord("A") + i), dxfattribs={"layer": "TEXT", "height": 350, "insert": (x, -1900),
                                                   "halign": 1, "valign": 2, "align_point": (x, -1900)})
    for j, y in enumerate(ys):
        msp.add_line((-1500, y), (WIDTH + 1000, y), dxfattribs=g)
        msp.add_circle((-1900, y), 400, dxfattribs=g)
        msp.add_text(str(j + 1), dxfattribs={"layer": "TEXT", "height": 350, "insert": (-1900, y),
                                            "halign": 1, "valign": 2, "align_point": (-1900, y)})
    for x in xs:
        for y in ys:
            hatch = msp.add_hatch(color=250, dxfattribs={"layer": "COLUMNS"})
            hatch.paths.add_polyline_path([(x - 200, y - 200), (x + 200, y - 200), (x + 200, y + 200),
                                           (x - 200, y + 200)], is_closed=True)
            msp.add_lwpolyline([(x - 200, y - 200), (x + 200, y - 200), (x + 200, y + 200), (x - 200, y + 200)],
                               close=True, dxfattribs={"layer": "COLUMNS"})


def labels(msp):
    t = {"layer": "TEXT"}
    rooms = [("Office 1", 2000, 1800), ("Office 2", 6000, 1800), ("Meeting", 10000, 3000),
             ("Corridor", 6000, 4300), ("Office 3", 2000, 6500), ("Office 4", 6000, 6500),
             ("Office 5", 10000, 6500)]
    for name, x, y in rooms:
        msp.add_mtext("%s\\P{\\H0.7x;%.1f m²}" % (name, 14.0), dxfattribs=dict(t, char_height=250, insert=(x, y),
                                                                             attachment_point=5))


# Dimensions for the 1:50 sheet: text and arrows 2.5 mm high on paper, lengths in millimetres.
DIM_1_50 = {"dimscale": 50, "dimtxt": 2.5, "dimasz": 2.5, "dimexe": 1.25, "dimexo": 0.625, "dimgap": 0.625,
            "dimlfac": 1.0, "dimdec": 0}


def dimensions(msp):
    d = {"layer": "DIMENSIONS"}
    xs = [0.0, 4000.0, 8000.0, WIDTH]
    for a, b in zip(xs, xs[1:]):
        msp.add_linear_dim(base=(0, -800), p1=(a, 0), p2=(b, 0), dimstyle="EZDXF", override=DIM_1_50, dxfattribs=d).render()
    msp.add_linear_dim(base=(0, -1200), p1=(0, 0), p2=(WIDTH, 0), dimstyle="EZDXF", override=DIM_1_50, dxfattribs=d).render()
    for a, b in ((0.0, 3500.0), (3500.0, 5000.0), (5000.0, DEPTH)):
        msp.add_linear_dim(base=(WIDTH + 800, 0), p1=(WIDTH, a), p2=(WIDTH, b), angle=90, dimstyle="EZDXF",
                           override=DIM_1_50, dxfattribs=d).render()
    msp.add_linear_dim(base=(WIDTH + 1300, 0), p1=(WIDTH, 0), p2=(WIDTH, DEPTH), angle=90, dimstyle="EZDXF",
                       override=DIM_1_50, dxfattribs=d).render()


def sheet(doc):
    layout = doc.layouts.new("Plan")
    # A full-bleed sheet: paper-space (0, 0) is the paper's corner.
    layout.page_setup(size=(420, 297), margins=(0, 0, 0, 0), units="mm", name="ISO_full_bleed_A3_(420.00_x_297.00_MM)")
    ttl = {"layer": "TITLE"}
    layout.add_lwpolyline([(10, 10), (410, 10), (410, 287), (10, 287)], close=True, dxfattribs=ttl)
    # Title block in the lower right corner.
    x0, y0, x1, y1 = 250.0, 10.0, 410.0, 60.0
    layout.add_lwpolyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], close=True, dxfattribs=ttl)
    for y in (25.0, 40.0):
        layout.add_line((x0, y), (x1, y), dxfattribs=ttl)
    layout.add_line((340, y0), (340, 40), dxfattribs=ttl)
    texts = [("KV OFFICE BUILDING", x0 + 4, 47, 6), ("Ground floor plan", x0 + 4, 29, 4),
             ("Scale 1:50", x0 + 4, 14, 3.5), ("Sheet A-101", 344, 14, 3.5), ("Rev. B", 344, 29, 3.5)]
    layout.add_mtext("Notes:\\P1. All dimensions in millimetres.\\P2. Do not scale from this drawing.",
                     dxfattribs={"layer": "TEXT", "char_height": 2.5, "insert": (15, 50), "width": 120})
    for text, x, y, h in texts:
        layout.add_text(text, dxfattribs={"layer": "TEXT", "height": h, "insert": (x, y)})
    # The plan at 1:50: the viewport's height on the sheet times 50.
    vp = layout.add_viewport(center=(200, 160), size=(370, 240), view_center_point=(5500, 3200),
                             view_height=240 * 50)
    vp.dxf.layer = "VIEWPORTS"
    doc.layouts.set_active_layout("Plan")


def main():
    doc = ezdxf.new("R2010", setup=True, units=4)  # millimetres
    doc.header["$MEASUREMENT"] = 1
    layers(doc)
    blocks(doc)
    services_blocks(doc)
    msp = doc.modelspace()
    walls(msp)
    services(msp)
    stairs_and_plants(msp)
    openings(msp)
    furniture(msp)
    grid_and_columns(msp)
    labels(msp)
    dimensions(msp)
    sheet(doc)
    # The model's own page setup: its extents on an A3 sheet in landscape, fitted and centred.
    model = msp.dxf_layout.dxf
    model.paper_size = "ISO_full_bleed_A3_(420.00_x_297.00_MM)"
    model.paper_width, model.paper_height = 420.0, 297.0
    model.left_margin = model.bottom_margin = model.right_margin = model.top_margin = 10.0
    model.plot_paper_units = 1  # millimetres
    model.plot_type = 1  # extents
    model.plot_rotation = 0
    model.standard_scale_type = 0  # scaled to fit
    model.plot_layout_flags = (model.plot_layout_flags | 4 | 16) | 1024  # centred, standard scale, model
    msp.dxf.limmin = (-3000, -3000)
    msp.dxf.limmax = (15000, 10000)
    msp.dxf.extmin = (-2300, -2300, 0)
    msp.dxf.extmax = (WIDTH + 1800, DEPTH + 1000, 0)
    plan = doc.layout("Plan")
    plan.dxf.limmin = (0, 0)
    plan.dxf.limmax = (420, 297)
    plan.dxf.extmin = (10, 10, 0)
    plan.dxf.extmax = (410, 287, 0)
    doc.update_limits()
    doc.update_extents()
    # Layout1 of a new drawing is left out: the sheet is the only paper layout.
    doc.layouts.delete("Layout1")
    doc.saveas(OUT)
    count = sum(1 for _ in msp) + sum(1 for _ in plan)
    print("wrote %s: %d entities in model space and on the sheet" % (OUT, count))
    return 0


if __name__ == "__main__":
    sys.exit(main())
