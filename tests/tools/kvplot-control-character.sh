#!/bin/sh
# kvplot-control-character.sh KVPLOT PLAN.dxf FOLDER: plots the sample plan with its sheet
# renamed "Sheet" followed by a BEL; kvplot must show the name escaped ("Sheet\x07"), never
# with the raw control character. Exits 0 when it does.
set -e
kvplot=$1 plan=$2 folder=$3
bel=$(printf '\007')
sed "s/^Plan\$/Sheet$bel/" "$plan" > "$folder/bel.dxf"
output=$("$kvplot" "$folder/bel.dxf" --layout "Sheet$bel" -o "$folder/bel.sld" 2>&1)
printf '%s\n' "$output"
case $output in
*"$bel"*) echo "the layout name was printed raw"; exit 1 ;;
esac
printf '%s\n' "$output" | grep -F 'layout "Sheet\x07"' > /dev/null
