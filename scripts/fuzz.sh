#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds on its corpus:
# scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHALTORA_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets -j "$(nproc)"
for target in build-fuzz/fuzz/*; do
    name=$(basename "$target")
    corpus=tests/fuzz/corpus/$name
    work=build-fuzz/corpus/$name
    mkdir -p "$work"
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "fuzzing $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -print_final_stats=0 "$work" >"build-fuzz/$name.log" 2>&1 ||
        { tail -40 "build-fuzz/$name.log"; exit 1; }
done
