#!/usr/bin/env python3
"""make-layout-clash.py PLAN.dxf OUT.dxf: the sample plan with its sheet "Plan" as two paper
layouts, "Sheet 1" and "Sheet_1", whose names give one file name when unsafe characters
become "_". The copy has a paper-space block of its own (*Paper_Space0)."""
import sys

lines = open(sys.argv[1], encoding="utf-8").read().split("\n")


def find(seq, start=0):
    for k in range(start, len(lines) - len(seq)):
        if lines[k:k + len(seq)] == seq:
            return k
    sys.exit("not in the drawing: %r" % seq)


def object_end(start):
    end = start + 2
    while lines[end] != "  0":
        end += 1
    return end


# The block record of the copy's paper space, at the end of the block-record table.
end = find(["  0", "ENDTAB"], find(["  2", "*Paper_Space", "340", "27B"]))
lines[end:end] = ["  0", "BLOCK_RECORD", "  5", "9A1", "330", "9", "100", "AcDbSymbolTableRecord", "100",
                  "AcDbBlockTableRecord", "  2", "*Paper_Space0", "340", "9A0", " 70", "0", "280", "1", "281", "0"]
# Its empty block, after the sheet's.
end = object_end(find(["  0", "ENDBLK", "  5", "27A"]))
lines[end:end] = ["  0", "BLOCK", "  5", "9A2", "330", "9A1", "100", "AcDbEntity", "  8", "0", "100",
                  "AcDbBlockBegin", "  2", "*Paper_Space0", " 70", "0", " 10", "0.0", " 20", "0.0", " 30", "0.0",
                  "  3", "*Paper_Space0", "  1", "", "  0", "ENDBLK", "  5", "9A3", "330", "9A1", "100",
                  "AcDbEntity", "  8", "0", "100", "AcDbBlockEnd"]
# The sheet's layout object, renamed, and its copy on the new block.
start = find(["  0", "LAYOUT", "  5", "27B"])
end = object_end(start)
sheet = lines[start:end]
copy = list(sheet)
copy[3] = "9A0"
for i in range(len(sheet) - 1):
    if sheet[i] == "  1" and sheet[i + 1] == "Plan":
        sheet[i + 1] = "Sheet 1"
        copy[i + 1] = "Sheet_1"
    if copy[i] == "330" and copy[i + 1] == "278":
        copy[i + 1] = "9A1"
lines[start:end] = sheet + copy
# The layout dictionary's entries.
entry = find(["  3", "Plan", "350", "27B"])
lines[entry + 1] = "Sheet 1"
lines[entry + 4:entry + 4] = ["  3", "Sheet_1", "350", "9A0"]
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(lines))
