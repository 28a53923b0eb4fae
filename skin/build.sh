#!/usr/bin/env bash
# Renders each svg/NAME.svg into png/NAME.png, optimised and without metadata.
# With --check, renders into a scratch folder instead and fails unless every committed PNG has
# the same pixels as its source gives.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=false
[ "${1:-}" = "--check" ] && check=true

tools=(rsvg-convert optipng)
$check && tools+=(compare)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "skin/build.sh: $tool is missing, see skin/README.md" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for svg in "$here"/svg/*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert --format png --output "$work/$name.png" "$svg"
    # Every row unfiltered: the device decodes these at each start, and undoing the Paeth filter
    # that -o7 picks for most rows took longer than inflating them, for files 1% smaller.
    optipng -quiet -force -zc1-9 -zm1-9 -zs0-3 -f0 -strip all "$work/$name.png"
    if $check; then
        differing=$(compare -metric AE "$here/png/$name.png" "$work/$name.png" null: 2>&1) || true
        if [ "$differing" != "0" ]; then
            echo "png/$name.png differs from svg/$name.svg ($differing pixels)" >&2
            status=1
        fi
    else
        mv "$work/$name.png" "$here/png/$name.png"
    fi
done
exit $status
