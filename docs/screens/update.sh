#!/usr/bin/env bash
# Makes the layout screenshots in this folder again: for each screen size a fresh device with the
# package installed, the power button held, and the screen saved once the page is up.
# Usage: docs/screens/update.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
screens=docs/screens
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for size in 240x320 320x240 480x480 480x640 480x800; do
    device="$scratch/$size"
    "$build/bin/wmsim" create "$device" --screen "$size" >/dev/null
    "$build/bin/wmsim" install "$device" "$build/package" >/dev/null
    echo "screenshot $PWD/$screens/$size.png" >"$scratch/$size.txt"
    # The run ends with 124 when the script is over and the page is still up.
    status=0
    "$build/bin/wmsim" power "$device" --script "$scratch/$size.txt" --log "$scratch/$size.jsonl" || status=$?
    if [ "$status" -ne 124 ]; then
        echo "update.sh: the run on $size ended with $status" >&2
        exit 1
    fi
done
echo "Saved the screenshots of $screens."
