#!/usr/bin/env python3
"""Writes the seed inputs of the plotter-configuration fuzz targets (tests/fuzz/seeds/pc3
and pmp): the container (52-byte header, both lengths, zlib body) around the bodies the
device tests use. Device-file seeds (pcx) are copies of tests/devices/fixtures."""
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
