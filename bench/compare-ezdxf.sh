#!/bin/sh
# kvplot against ezdxf's own renderer ("python3 -m ezdxf draw", matplotlib) on the same
# benchmark drawings, in one run: each program reads the DXF file and writes the model as a
# PDF and as an SVG file. The drawings are the plain one (lines, arcs, circles, polylines,
# texts, block references) and the one with the entity mix of a real plan (MTEXT, hatches
# with patterns and holes, blocks with attributes, dimensions, splines, ellipses) of each
# size. Wall time and peak memory (resident set) come from /usr/bin/time; the ratios are
# ezdxf's over kvplot's.
#
#     bench/compare-ezdxf.sh [BUILD_DIR] [ENTITIES...]     (default: build, 20000)
#
# KV_COMPARE_DRAWINGS chooses the drawings ("plain rich" by default). Runs only where
# python3-ezdxf and python3-matplotlib are installed for /usr/bin/python3.
set -eu

build=${1:-build}
[ $# -gt 0 ] && shift
sizes=${*:-20000}
drawings=${KV_COMPARE_DRAWINGS:-plain rich}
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

echo "compare-ezdxf: $(date -u '+%Y-%m-%d %H:%M UTC'), ezdxf $("$python" -c 'import ezdxf; print(ezdxf.__version__)')"
printf "%-7s %-9s %-6s %-8s %10s %10s %10s  %s\n" drawing entities format program seconds peak_MB file_MB \
    "ezdxf/kvplot"
for kind in $drawings; do
    for n in $sizes; do
        drawing=$work/$kind-$n.dxf
        if [ "$kind" = rich ]; then
            "$bin/bench_plot_command" --write-rich-drawing "$n" "$drawing"
        else
            "$bin/bench_plot_command" --write-drawing "$n" "$drawing"
        fi
        for format in pdf svg; do
            kv=$(measure "$bin/kvplot" "$drawing" -o "$work/kvplot-$kind-$n.$format" --quiet)
            ez=$(measure "$python" -m ezdxf draw "$drawing" -o "$work/ezdxf-$kind-$n.$format")
            kv_s=${kv% *} kv_kb=${kv#* } ez_s=${ez% *} ez_kb=${ez#* }
            kv_bytes=$(wc -c <"$work/kvplot-$kind-$n.$format") ez_bytes=$(wc -c <"$work/ezdxf-$kind-$n.$format")
            # /usr/bin/time gives hundredths of a second: a shorter run counts as one hundredth.
            awk -v d="$kind" -v n="$n" -v f="$format" -v ks="$kv_s" -v kk="$kv_kb" -v kb="$kv_bytes" \
                -v es="$ez_s" -v ek="$ez_kb" -v eb="$ez_bytes" \
                'BEGIN {
                    if (ks < 0.01) ks = 0.01
                    printf "%-7s %-9s %-6s %-8s %10.2f %10.1f %10.1f\n", d, n, f, "kvplot", ks, kk / 1024, kb / 1e6
                    printf "%-7s %-9s %-6s %-8s %10.2f %10.1f %10.1f  time %.1fx, peak memory %.1fx\n", d, n, f,
                           "ezdxf", es, ek / 1024, eb / 1e6, es / ks, ek / kk
                }'
            rm -f "$work/kvplot-$kind-$n.$format" "$work/ezdxf-$kind-$n.$format"
        done
        rm -f "$drawing"
    done
done
