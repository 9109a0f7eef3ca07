#!/bin/bash
# Times two builds of kvplot plotting the same drawing to the same device, run after run in
# turn so that both meet the same load on a shared machine, and prints each one's median
# time, the ratio of the second to the first and the size of the files they write.
#
#     bench/compare-kvplot-builds.sh BASE/kvplot NEW/kvplot DRAWING.dxf [DEVICE] [RUNS] [LAYOUT]
#
# DEVICE is a plot command device (PDF by default), RUNS the runs of each (5), LAYOUT the
# layout plotted (Model). A text-heavy drawing: /usr/bin/python3 bench/make-text-drawing.py
set -euo pipefail

if [ $# -lt 3 ]; then
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
base=$1
new=$2
drawing=$3
device=${4:-PDF}
runs=${5:-5}
layout=${6:-Model}
ext=$(echo "$device" | tr '[:upper:]' '[:lower:]')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# One timed plot: its seconds on standard output.
plot() {
    local program=$1 out=$2 start end
    start=$(date +%s.%N)
    "$program" "$drawing" -o "$out" --layout "$layout" --device "$device" --quiet 2>/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

: >"$work/base.times"
: >"$work/new.times"
for ((i = 0; i < runs; ++i)); do
    plot "$base" "$work/base.$ext" >>"$work/base.times"
    plot "$new" "$work/new.$ext" >>"$work/new.times"
done
b=$(median <"$work/base.times")
n=$(median <"$work/new.times")
printf 'base  %8.3f s  %10d bytes\n' "$b" "$(stat -c %s "$work/base.$ext")"
printf 'new   %8.3f s  %10d bytes\n' "$n" "$(stat -c %s "$work/new.$ext")"
printf 'ratio %8.3f (new / base)\n' "$(echo "$n / $b" | bc -l)"
