#!/usr/bin/env bash
# Makes the screenshots in this folder again: for each screen size a fresh device with the
# package installed, the power button held, and the screen saved once the page is up; then, on
# VGA, the page with the keys' focus, a knob half-way under the held Action key, and in Arabic.
# Usage: docs/screens/update.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
screens=docs/screens
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shoot NAME SIZE SCRIPT [LANGUAGE_FILE]: saves $screens/NAME.png where SCRIPT says "screenshot".
shoot() {
    local name=$1 size=$2 script=$3 language=${4:-}
    local device="$scratch/$name"
    "$build/bin/wmsim" create "$device" --screen "$size" >/dev/null
    "$build/bin/wmsim" install "$device" "$build/package" >/dev/null
    if [ -n "$language" ]; then
        mkdir -p "$device/Program Files/Haltora/resources/lang"
        cp "lang/$language" "$device/Program Files/Haltora/resources/lang/"
    fi
    printf '%b' "${script//screenshot/screenshot $PWD/$screens/$name.png}" >"$scratch/$name.txt"
    # The run ends with 124 when the script is over and the page is still up.
    local status=0
    "$build/bin/wmsim" power "$device" --script "$scratch/$name.txt" --log "$scratch/$name.jsonl" \
        --quiet || status=$?
    if [ "$status" -ne 124 ]; then
        echo "update.sh: the run of $name ended with $status" >&2
        exit 1
    fi
}
for size in 240x320 320x240 480x480 480x640 480x800; do
    shoot "$size" "$size" 'screenshot\n'
done
shoot focus 480x640 'key down\nkey down\nscreenshot\n'
shoot half-filled 480x640 'key down\nkeydown enter\nwait 500\nscreenshot\nkeyup enter\n'
shoot arabic 480x640 'screenshot\n' Arabiya.txt
shoot hebrew 480x640 'screenshot\n' Ivrit.txt
echo "Saved the screenshots of $screens."
