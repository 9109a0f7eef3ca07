#!/usr/bin/env bash
# Builds libKVExport when needed and lists the print configurations of a folder through it.
# Usage: tools/list-print-configs.sh [folder]   (default: the sample folder)
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-tools/samples/PrintConfig}"

bash tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)" --target kvprintconfig > /dev/null
build/bin/kvprintconfig "$folder"
