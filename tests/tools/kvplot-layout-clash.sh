#!/bin/sh
# kvplot-layout-clash.sh KVPLOT PLAN.dxf FOLDER: plots all layouts of a drawing whose layouts
# "Sheet 1" and "Sheet_1" would both be written to OUT-Sheet_1; each must get a file of its
# own. Exits 0 when they do.
set -e
kvplot=$1 plan=$2 folder=$3
here=$(dirname "$0")
rm -f "$folder"/clash-out-*
python3 "$here/make-layout-clash.py" "$plan" "$folder/clash.dxf"
"$kvplot" "$folder/clash.dxf" --all-layouts -o "$folder/clash-out.sld"
test -s "$folder/clash-out-Sheet_1.sld"
test -s "$folder/clash-out-Sheet_1-2.sld"
