#!/usr/bin/env bash
# Builds libKVExport when needed and plots a drawing with kvplot; by default every layout of
# the sample plan into one PDF, plan.pdf, in the current folder.
# Usage: tools/plot-sample.sh [kvplot arguments]
set -euo pipefail
here="$(pwd)"
cd "$(dirname "$0")/.."
root="$(pwd)"

bash tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)" --target kvplot > /dev/null
cd "$here"
if [ $# -eq 0 ]; then
    set -- "$root/tools/samples/plan.dxf" --all-layouts -o plan.pdf
fi
"$root/build/bin/kvplot" "$@"
