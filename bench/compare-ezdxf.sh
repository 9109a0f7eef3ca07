#!/bin/sh
# kvplot against ezdxf's own renderer ("python3 -m ezdxf draw", matplotlib) on the benchmark
# drawings of 20 000 and 200 000 entities: each program reads the DXF file and writes the
# model as a PNG image of about a megapixel. Wall time and peak memory (resident set) come
# from /usr/bin/time; the ratios are ezdxf's over kvplot's.
#
#     bench/compare-ezdxf.sh [BUILD_DIR] [ENTITIES...]     (default: build, 20000 200000)
#
# Runs only where python3-ezdxf and python3-matplotlib are installed for /usr/bin/python3.
set -eu

build=${1:-build}
[ $# -gt 0 ] && shift
sizes=${*:-20000 200000}
bin=$build/bin
python=/usr/bin/python3

for tool in "$bin/kvplot" "$bin/bench_plot_command" /usr/bin/time; do
    if [ ! -x "$tool" ]; then
        echo "compare-ezdxf: $tool is missing (build the project first)" >&2
        exit 2
    fi
done
if ! "$python" -c "import ezdxf, matplotlib" 2>/dev/null; then
    echo "compare-ezdxf: ezdxf and matplotlib are not installed for $python; nothing to compare"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# Runs the command quietly; prints "SECONDS PEAK_KB" from /usr/bin/time.
measure() {
    log=$work/time.log
    if ! /usr/bin/time -o "$log" -f "%e %M" "$@" >"$work/out.log" 2>&1; then
        echo "compare-ezdxf: failed: $*" >&2
        cat "$work/out.log" >&2
        exit 1
    fi
    tail -n 1 "$log"
}

size_of() {
    if command -v identify >/dev/null 2>&1; then
        identify -format "%wx%h" "$1"
    else
        echo "?"
    fi
}

printf "%-9s %-8s %10s %10s %10s  %s\n" entities program seconds peak_MB image "ezdxf/kvplot"
for n in $sizes; do
    drawing=$work/bench-$n.dxf
    "$bin/bench_plot_command" --write-drawing "$n" "$drawing"
    # A4 landscape at 100 dots per inch against the figure of matplotlib at 200 (each about
    # a megapixel).
    kv=$(measure "$bin/kvplot" "$drawing" -o "$work/kvplot-$n.png" --dpi 100 --quiet)
    ez=$(measure "$python" -m ezdxf draw "$drawing" -o "$work/ezdxf-$n.png" --dpi 200)
    kv_s=${kv% *} kv_kb=${kv#* } ez_s=${ez% *} ez_kb=${ez#* }
    kv_image=$(size_of "$work/kvplot-$n.png") ez_image=$(size_of "$work/ezdxf-$n.png")
    # /usr/bin/time gives hundredths of a second: a shorter run counts as one hundredth.
    awk -v n="$n" -v ks="$kv_s" -v kk="$kv_kb" -v ki="$kv_image" -v es="$ez_s" -v ek="$ez_kb" -v ei="$ez_image" \
        'BEGIN {
            if (ks < 0.01) ks = 0.01
            printf "%-9s %-8s %10.2f %10.1f %10s\n", n, "kvplot", ks, kk / 1024, ki
            printf "%-9s %-8s %10.2f %10.1f %10s  time %.1fx, peak memory %.1fx\n", n, "ezdxf", es, ek / 1024, ei,
                   es / ks, ek / kk
        }'
done
