#!/usr/bin/env bash
# Runs Haltora on a default simulated device: builds everything, makes a fresh VGA device in
# build/device, installs the package on it and holds the power button. Further arguments go to
# `wmsim power` (for example --headless, or --script FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
if [ ! -f build/package/Haltora.exe ]; then
    echo "run.sh: build/package/Haltora.exe has not been built" >&2
    exit 1
fi
device=build/device
rm -rf "$device"
build/bin/wmsim create "$device"
build/bin/wmsim install "$device" build/package
echo "The event log goes to $device/events.jsonl."
exec build/bin/wmsim power "$device" "$@"
