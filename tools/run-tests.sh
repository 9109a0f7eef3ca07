#!/usr/bin/env bash
# Configures, builds and runs every test of libKVExport, then runs them again in a build with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, and runs the threaded tests
# (label "tsan") under ThreadSanitizer and each fuzz target for a bounded time.
# Usage: tools/run-tests.sh [--quick] [build-dir]   (--quick skips the sanitizer and fuzz passes)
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

# run_suite DIR "CTEST ARGS" TARGET [CMAKE ARGS...]   (TARGET: what to build, "all" for everything)
run_suite() {
    local dir="$1" ctest_args="$2" target="$3"
    shift 3
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
    cmake --build "$dir" -j"$(nproc)" --target "$target"
    # shellcheck disable=SC2086
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" $ctest_args
}

run_suite "$build" "" all
if [ "$quick" -eq 0 ]; then
    run_suite "$build-sanitize" "" all -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF
    # Qt is not built with ThreadSanitizer: its own synchronisation is described in the
    # suppression file (our code marks what Qt orders for it, see KvThreadAnnotations.h).
    TSAN_OPTIONS="suppressions=$PWD/tools/tsan-qt.supp halt_on_error=1 ${TSAN_OPTIONS:-}" \
        run_suite "$build-tsan" "-L tsan --no-tests=ignore" tsan_tests -DKV_SANITIZE_THREAD=ON -DKV_BUILD_BENCH=OFF
fi
[ "$quick" -eq 1 ] || bash tools/run-fuzz.sh 30
