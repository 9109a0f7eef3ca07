#!/usr/bin/env bash
# Configures, builds and runs every test of libKVExport, then runs them again in a build with
# AddressSanitizer and LeakSanitizer.
# Usage: tools/run-tests.sh [--quick] [build-dir]   (--quick skips the sanitizer pass)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
if [ "${1:-}" = "--quick" ]; then
    quick=1
    shift
fi
build="${1:-build}"

bash tools/setup-debian.sh

run_suite() {
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" -j"$(nproc)"
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
}

run_suite "$build"
if [ "$quick" -eq 0 ]; then
    run_suite "$build-sanitize" -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF
fi
