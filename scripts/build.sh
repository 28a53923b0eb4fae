#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [BUILD_DIR] [extra cmake options...]
# BUILD_TARGETS names the targets to build (all of them by default); JOBS how many compilers
# run at once (one per processor by default).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALTORA_WERROR=ON "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$dir" "${targets[@]}" -j "${JOBS:-$(nproc)}"
