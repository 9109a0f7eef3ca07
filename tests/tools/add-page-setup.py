#!/usr/bin/env python3
"""Writes a copy of a DXF drawing with one more named page setup: a PLOTSETTINGS object
named NAME on the paper CANONICAL (WIDTH x HEIGHT millimetres, no margins), plotting the
extents fitted and centred, entered in the drawing's ACAD_PLOTSETTINGS dictionary.

    add-page-setup.py IN.dxf OUT.dxf NAME CANONICAL WIDTH HEIGHT
"""
import sys


def pairs(lines):
    for i in range(0, len(lines) - 1, 2):
        yield lines[i].strip(), lines[i + 1].rstrip("\r\n")


def main():
    source, target, name, canonical, width, height = sys.argv[1:7]
    with open(source, encoding="utf-8") as f:
        groups = list(pairs(f.read().split("\n")))
    handle = "FFFF0"
    out = []
    in_objects = False
    dictionary_handle = None
    i = 0
    while i < len(groups):
        code, value = groups[i]
        out.append((code, value))
        if code == "2" and value == "OBJECTS":
            in_objects = True
        # The root dictionary names the ACAD_PLOTSETTINGS dictionary by handle.
        if in_objects and code == "3" and value == "ACAD_PLOTSETTINGS" and dictionary_handle is None:
            dictionary_handle = groups[i + 1][1]
        # The dictionary itself: its entries follow its 281 group.
        if in_objects and code == "5" and dictionary_handle and value == dictionary_handle:
            while groups[i + 1][0] != "281":
                i += 1
                out.append(groups[i])
            i += 1
            out.append(groups[i])
            out += [("3", name), ("350", handle)]
        if in_objects and code == "0" and value == "ENDSEC":
            out.pop()
            out += [("0", "PLOTSETTINGS"), ("5", handle), ("330", dictionary_handle or "0"),
                    ("100", "AcDbPlotSettings"), ("1", name), ("2", "None"), ("4", canonical),
                    ("6", ""), ("40", "0.0"), ("41", "0.0"), ("42", "0.0"), ("43", "0.0"),
                    ("44", width), ("45", height), ("46", "0.0"), ("47", "0.0"), ("48", "0.0"),
                    ("49", "0.0"), ("140", "0.0"), ("141", "0.0"), ("142", "1.0"), ("143", "1.0"),
                    ("70", "180"), ("72", "1"), ("73", "0"), ("74", "1"), ("7", ""), ("75", "0"),
                    ("76", "0"), ("77", "2"), ("78", "300"), ("147", "1.0"), ("148", "0.0"),
                    ("149", "0.0"), ("0", "ENDSEC")]
            in_objects = False
        i += 1
    if dictionary_handle is None:
        sys.exit("the drawing has no ACAD_PLOTSETTINGS dictionary")
    with open(target, "w", encoding="utf-8") as f:
        for code, value in out:
            f.write("%3s\n%s\n" % (code, value) if len(code) < 3 else "%s\n%s\n" % (code, value))


if __name__ == "__main__":
    main()
