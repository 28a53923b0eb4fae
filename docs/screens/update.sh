#!/usr/bin/env bash
# Makes the contact sheet in this folder again, sheet.png: the page as it first comes up on every
# screen size it is made for, with the built-in English and with the longest sample translation,
# each tile labelled and at its own pixel size. For each tile a fresh device with the package
# installed, the power button held, and the screen saved once the page is up. Then, on VGA, the
# page with the keys' focus (focus.png), a knob half-way under the held Action key
# (half-filled.png), and in Arabic and Hebrew (arabic.png, hebrew.png).
# Usage: docs/screens/update.sh [BUILD_DIR]   (default: build; needs ImageMagick's montage)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
longest=Russkiy # the widest captions of the samples in lang/
# One line of the sheet each, sizes of about the same height together.
lines=("160x160 240x240 320x240 400x240" "240x320 320x320 240x400" "480x480 640x480"
    "480x640 800x480" "480x800 720x1280" "1080x1920")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# shot SIZE LANGUAGE [FILE [BEFORE [AFTER]]]: the screenshot FILE ($scratch/SIZE-LANGUAGE.png
# unless given) between the script lines BEFORE and AFTER, LANGUAGE "English" or a sample.
shot() {
    local size=$1 language=$2 file=${3:-$scratch/$1-$2.png} before=${4:-} after=${5:-}
    local device="$scratch/$(basename "$file" .png)"
    "$build/bin/wmsim" create "$device" --screen "$size" >/dev/null
    "$build/bin/wmsim" install "$device" "$build/package" >/dev/null
    if [ "$language" != English ]; then
        mkdir -p "$device/Program Files/Haltora/resources/lang"
        cp "lang/$language.txt" "$device/Program Files/Haltora/resources/lang/"
    fi
    printf '%b' "${before}screenshot $file\n${after}" >"$device.txt"
    # The run ends with 124 when the script is over and the page is still up.
    local status=0
    "$build/bin/wmsim" power "$device" --script "$device.txt" --log "$device.jsonl" || status=$?
    if [ "$status" -ne 124 ]; then
        echo "update.sh: the run on $size in $language ended with $status" >&2
        exit 1
    fi
}

tile=(-mode concatenate -background '#e8e8e8' -font DejaVu-Sans -pointsize 16 -depth 8)
rows=()
for line in "${lines[@]}"; do
    tiles=()
    for size in $line; do
        for language in English "$longest"; do
            shot "$size" "$language"
            tiles+=(-label "$size $language" "$scratch/$size-$language.png")
        done
    done
    rows+=("$scratch/line-${#rows[@]}.png")
    montage "${tile[@]}" -tile x1 -geometry +8+8 "${tiles[@]}" "${rows[-1]}"
done
montage "${tile[@]}" -tile 1x -geometry +0+0 "${rows[@]}" docs/screens/sheet.png

shot 480x640 English "$PWD/docs/screens/focus.png" 'key down\nkey down\n'
shot 480x640 English "$PWD/docs/screens/half-filled.png" 'key down\nkeydown enter\nwait 500\n' \
    'keyup enter\n'
shot 480x640 Arabiya "$PWD/docs/screens/arabic.png"
shot 480x640 Ivrit "$PWD/docs/screens/hebrew.png"
echo "Saved docs/screens/sheet.png, focus.png, half-filled.png, arabic.png and hebrew.png."
