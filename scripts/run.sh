#!/usr/bin/env bash
# Runs Haltora on a default simulated device: sets up the machine, builds everything, makes a
# fresh VGA device in build/device, installs the package on it with its setup library and holds
# the power button. With a display the program opens in a window; without one a scripted slide
# runs headless, and the screenshots and the device's event log are printed. Further arguments
# go to `wmsim power` (for example --headless, or --script FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
device=build/device
rm -rf "$device"
build/bin/wmsim create "$device"
build/bin/wmsim install "$device" build/package
log=$device/events.jsonl

if [ $# -gt 0 ] || [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "The event log goes to $log."
    exec build/bin/wmsim power "$device" "$@"
fi

# No display: slide "Slide to restart" half-way and let go (it coasts, then returns), then slide
# "Slide to turn off" to the end. The knobs rest at x 78; the first two rows are centred at
# y 152 and 252.
shots=$(pwd)/build/run
rm -rf "$shots"
mkdir -p "$shots"
script=$shots/slide.txt
cat >"$script" <<SCRIPT
wait 400
screenshot $shots/1-page.png
press 78 252
move 150 252
wait 30
move 250 252
wait 30
screenshot $shots/2-sliding.png
release
wait 110
screenshot $shots/3-returning.png
wait 500
drag 78 152 470 152 300
SCRIPT
set +e
build/bin/wmsim power "$device" --headless --script "$script" --log "$log"
status=$?
set -e
echo
echo "Haltora ended with exit code $status. Screenshots:"
ls -1 "$shots"/*.png
echo
echo "The device logged ($log):"
cat "$log"
