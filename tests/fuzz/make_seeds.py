#!/usr/bin/env python3
"""Writes the seed inputs of the plotter-configuration fuzz targets (tests/fuzz/seeds/pc3
and pmp): the container (52-byte header, both lengths, zlib body) around the bodies the
device tests use. Device-file seeds (pcx) are copies of tests/devices/fixtures. Drawing seeds
(dxf) are one small drawing per entity kind, beside the sample plan and tests/data/drawings."""
import os
import shutil
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def container(body: bytes) -> bytes:
    packed = zlib.compress(body, 9)
    header = b"PIAFILEVERSION_2.0,PC3VER1,compress\r\npmzlibcodec".ljust(52, b"\0")
    return header + len(body).to_bytes(4, "little") + len(packed).to_bytes(4, "little") + packed


def groups(meta: bytes, media: bytes = b"", more: bytes = b"") -> bytes:
    return b"meta{\n" + meta + b"}\nmedia{\n" + media + b"}\nio{\n}\nres_color_mem{\nism_max=6\n}\n" + more


SIZE = (b"duplexing_mode=1\nsize{\nname=\"ISO_A4\nmedia_description{\nprintable_bounds_llx=5\n"
        b"printable_bounds_lly=5\nprintable_bounds_urx=205\nprintable_bounds_ury=292\nmedia_bounds{\n"
        b"urx=210\nury=297\n}\n}\n}\n")
PC3 = {
    "pdf.pc3": groups(b"canonical_model_name=\"pdf\nuser_defined_model_pathname=\"C:\\Plotters\\pdf.pmp\n", SIZE,
                      b"custom{\n0{\nname=\"dmDefaultSource\nvalue=\"15\n}\n}\n"),
    "system.pc3": groups(b"canonical_model_name=\"System\nwin_device_name=\"Printer A\nfile_only=TRUE\n"),
    "sjis.pc3": groups(b"canonical_model_name=\"png\nconfig_description=\"\x90\xe0\x96\xbe\n"),
    "empty.pc3": b"",
}
PMP = {
    "papers.pmp": b"mod{\nmedia{\nsize{\n0{\nname=\"A\nlocalized_name=\"A\nmedia_description_name=\"d0\n}\n"
                  b"1{\nname=\"B\nmedia_description_name=\"Poster_210.00W_x_297.00H_-_(5,_5)_x_(205,_292)_=101_mm\n}\n"
                  b"}\ndescription{\n0{\nname=\"d0\nmedia_bounds_urx=210\nmedia_bounds_ury=297\n}\n}\n}\n}\n"
                  b"hidden{\nmedia{\nsize{\n0{\nname=\"H\nmedia_description_name=\"210x297\n}\n}\n}\n}\n",
    "japanese.pmp": b"udm{\nmedia{\nsize{\n0{\nname=\"J\nmedia_description_name=\"A4 210.00\x95\x9d X 297.00"
                    b"\x8d\x82\x82\xb3 - (5, 5) x (205, 292) = 101 \x83~\x83\x8a\n}\n}\n}\n}\n",
}

for folder, files in (("pc3", PC3), ("pmp", PMP)):
    os.makedirs(os.path.join(HERE, "seeds", folder), exist_ok=True)
    for name, body in files.items():
        with open(os.path.join(HERE, "seeds", folder, name), "wb") as out:
            out.write(container(body))
os.makedirs(os.path.join(HERE, "seeds", "pcx"), exist_ok=True)
fixtures = os.path.join(HERE, "..", "devices", "fixtures")
for name in sorted(os.listdir(fixtures)):
    if name.endswith(".pcx"):
        shutil.copy(os.path.join(fixtures, name), os.path.join(HERE, "seeds", "pcx", name))


def dxf(entities: str, blocks: str = "") -> bytes:
    """A drawing of these entity groups (and block definitions), one group a line pair."""
    head = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
    tables = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWalls\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
    body = head + tables
    if blocks:
        body += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n"
    body += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n"
    return body.encode()


BOX = "0\nBLOCK\n8\n0\n2\nBOX\n70\n0\n10\n0\n20\n0\n30\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n"
DXF = {
    "line.dxf": dxf("0\nLINE\n8\nWalls\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n"),
    "circle-arc.dxf": dxf("0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n3\n0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n30\n51\n300\n"),
    "ellipse.dxf": dxf("0\nELLIPSE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n40\n0.5\n41\n0\n42\n6.283185\n"),
    "lwpolyline.dxf": dxf("0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n43\n0.5\n10\n0\n20\n0\n42\n0.5\n10\n10\n20\n0\n10\n10\n20\n10\n"),
    "polyline.dxf": dxf("0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n5\n20\n5\n42\n1\n0\nVERTEX\n8\n0\n10\n9\n20\n0\n0\nSEQEND\n8\n0\n"),
    "spline.dxf": dxf("0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
                      "10\n0\n20\n0\n30\n0\n10\n1\n20\n2\n30\n0\n10\n3\n20\n2\n30\n0\n10\n4\n20\n0\n30\n0\n"),
    "text.dxf": dxf("0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n2.5\n1\nHello %%d\n72\n1\n11\n5\n21\n0\n0\nMTEXT\n8\n0\n10\n0\n20\n10\n40\n2\n41\n20\n71\n1\n3\nfirst chunk \n1\nsecond\\Pline\n"),
    "solid-face.dxf": dxf("0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n1\n23\n1\n0\nTRACE\n8\n0\n10\n2\n20\n0\n11\n3\n21\n0\n12\n2\n22\n1\n13\n3\n23\n1\n"
                          "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n1\n13\n0\n23\n1\n33\n0\n70\n2\n0\nPOINT\n8\n0\n10\n4\n20\n4\n"),
    "hatch.dxf": dxf("0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n2\n92\n1\n93\n4\n"
                     "72\n1\n10\n0\n20\n0\n11\n10\n21\n0\n72\n2\n10\n10\n20\n5\n40\n5\n50\n270\n51\n90\n73\n1\n"
                     "72\n3\n10\n5\n20\n10\n11\n5\n21\n0\n40\n0.5\n50\n0\n51\n180\n73\n1\n"
                     "72\n4\n94\n3\n73\n0\n74\n0\n95\n8\n96\n4\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
                     "10\n0\n20\n10\n10\n-2\n20\n7\n10\n-2\n20\n3\n10\n0\n20\n0\n97\n0\n"
                     "92\n2\n72\n1\n73\n1\n93\n3\n10\n1\n20\n1\n42\n0.3\n10\n2\n20\n1\n10\n2\n20\n2\n97\n0\n75\n0\n76\n1\n98\n0\n"),
    "insert.dxf": dxf("0\nINSERT\n8\nWalls\n2\nBOX\n10\n0\n20\n0\n41\n2\n42\n2\n50\n30\n70\n3\n71\n2\n44\n5\n45\n5\n66\n1\n"
                      "0\nATTRIB\n8\n0\n10\n0\n20\n0\n40\n1\n1\nvalue\n2\nTAG\n70\n0\n0\nSEQEND\n8\n0\n",
                      BOX + "0\nBLOCK\n8\n0\n2\nOUTER\n70\n0\n10\n0\n20\n0\n30\n0\n0\nINSERT\n8\n0\n2\nBOX\n10\n1\n20\n1\n"
                      "0\nATTDEF\n8\n0\n10\n0\n20\n0\n40\n1\n1\ndefault\n3\nprompt\n2\nTAG\n70\n0\n0\nENDBLK\n"),
    "dimension.dxf": dxf("0\nDIMENSION\n8\n0\n2\nBOX\n10\n10\n20\n5\n11\n5\n21\n6\n70\n0\n1\n<>\n13\n0\n23\n0\n14\n10\n24\n0\n", BOX),
    "viewport.dxf": dxf("0\nVIEWPORT\n8\n0\n67\n1\n10\n100\n20\n100\n40\n200\n41\n150\n68\n2\n69\n2\n12\n0\n22\n0\n45\n100\n"),
    # Shapes of drawings made to exhaust the reader and the plot.
    "self-insert.dxf": dxf("0\nINSERT\n8\n0\n2\nSELF\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nBOX\n10\n0\n20\n0\n70\n300\n71\n300\n44\n1\n45\n1\n",
                           BOX + "0\nBLOCK\n8\n0\n2\nSELF\n70\n0\n10\n0\n20\n0\n30\n0\n0\nINSERT\n8\n0\n2\nSELF\n10\n1\n20\n0\n"
                           "0\nINSERT\n8\n0\n2\nBOX\n10\n2\n20\n0\n0\nENDBLK\n"),
    "wide-sweeps.dxf": dxf("0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n-1e308\n51\n1e308\n"
                           "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n1\n93\n2\n"
                           "72\n2\n10\n0\n20\n0\n40\n5\n50\n1e300\n51\n0\n73\n1\n"
                           "72\n3\n10\n0\n20\n0\n11\n10\n21\n0\n40\n0.5\n50\n0\n51\n1e12\n73\n0\n97\n0\n75\n0\n76\n1\n98\n0\n"
                           "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1e300\n1\nhuge\n"),
}
os.makedirs(os.path.join(HERE, "seeds", "dxf"), exist_ok=True)
for name, body in DXF.items():
    with open(os.path.join(HERE, "seeds", "dxf", name), "wb") as out:
        out.write(body)
