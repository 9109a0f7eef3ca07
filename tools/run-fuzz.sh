#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in their own build folder and runs each
# one for a bounded time, starting from its seed files. A crash, a sanitizer report or a failed
# check of a target stops the script with the input that caused it kept in the build folder.
# Usage: tools/run-fuzz.sh [seconds per target (default 60)] [build-dir (default build-fuzz)]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build="${2:-build-fuzz}"
clang="${KV_CLANGXX:-/usr/bin/clang++}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clang" \
    -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build "$build" -j"$(nproc)"

# Qt's plugins are not used; leaks that the toolkit keeps until exit are not the readers'.
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Each line of the manifest: a target's name, then its seed files.
while read -r name seeds; do
    [ -n "$name" ] || continue
    corpus="$build/fuzz-corpus/$name"
    artifacts="$build/fuzz-artifacts/$name/"
    mkdir -p "$corpus" "$artifacts"
    for seed in $seeds; do
        cp -f "$seed" "$corpus/"
    done
    dict=()
    [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
    echo "== $name: $seconds s"
    "$build/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        "${dict[@]}" -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus"
done <"$build/fuzz-targets.txt"
