#!/usr/bin/env bash
# Configures, builds and runs every test of libKVExport, then runs them again in a build with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, and runs the threaded tests
# (label "tsan") under ThreadSanitizer.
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

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# run_suite DIR "CTEST ARGS" [CMAKE ARGS...]
run_suite() {
    local dir="$1" ctest_args="$2"
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
    cmake --build "$dir" -j"$(nproc)"
    # shellcheck disable=SC2086
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" $ctest_args
}

run_suite "$build" ""
if [ "$quick" -eq 0 ]; then
    run_suite "$build-sanitize" "" -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF
    run_suite "$build-tsan" "-L tsan --no-tests=ignore" -DKV_SANITIZE_THREAD=ON -DKV_BUILD_BENCH=OFF
fi
