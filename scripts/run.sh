#!/usr/bin/env bash
# Runs Haltora on a default simulated device: installs what building and running need, builds
# wmsim and the package (nothing else), makes a fresh VGA device in build/device, installs the
# package on it with its setup library and holds the power button. With a display the program
# opens in a window; without one a scripted slide runs headless and its screenshots are kept in
# build/run/. Further arguments go to `wmsim power` (for example --headless, or --script FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run

wmsim=build/bin/wmsim
device=build/device
log=$device/events.jsonl

# The compiler's lines go to a file; the terminal shows how far the build is.
build() {
    local output=build/run-build.log last=""
    mkdir -p build
    echo "Building wmsim and the package (the compiler's output goes to $output)"
    local started=$SECONDS
    BUILD_TARGETS=haltora_run scripts/build.sh build 2>&1 | while IFS= read -r line; do
        printf '%s\n' "$line" >>"$output"
        if [ -t 1 ] && [[ $line =~ ^\[\ *([0-9]+)%\] ]] && [ "${BASH_REMATCH[1]}" != "$last" ]; then
            last=${BASH_REMATCH[1]}
            printf '\r  %3d%%' "$last"
        fi
    done || { echo; tail -30 "$output"; echo "The build failed; all of it is in $output."; exit 1; }
    [ -t 1 ] && printf '\r'
    echo "  built in $((SECONDS - started)) s"
}

# What the device's log says happened to it.
outcome() {
    case $("$wmsim" log "$log") in
    *"power: POWER_STATE_OFF"*) echo "the device was turned off" ;;
    *"vendor-device-off"*) echo "the vendor's library turned the device off" ;;
    *"power: POWER_STATE_RESET"*) echo "the device was restarted" ;;
    *"power: POWER_STATE_IDLE"*) echo "the device went to sleep" ;;
    *) echo "the device stayed on" ;;
    esac
}

ended() {
    case $1 in
    0) echo "Haltora ended with 0" ;;
    124) echo "Haltora ended with 124: it had not ended 10 s after the script" ;;
    *) echo "Haltora ended with $1" ;;
    esac
}

# Holds the power button; its events are shown as they come on a terminal, after it otherwise.
power() {
    local status=0
    if [ -t 2 ]; then
        "$wmsim" power "$device" "$@" || status=$?
    else
        "$wmsim" power "$device" --quiet "$@" || status=$?
        "$wmsim" log "$log"
    fi
    return $status
}

build
rm -rf "$device"
"$wmsim" create "$device"
"$wmsim" install "$device" build/package
echo "The device's event log is $log (wmsim log $device shows it in words)."

if [ $# -gt 0 ] || [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    [ $# -gt 0 ] || echo "Drag the sliders with the left mouse button; r turns the device."
    status=0
    power "$@" || status=$?
    echo "$(outcome); $(ended $status)"
    exit $status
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
echo "No display: sliding headless, as $script says."
status=0
power --headless --script "$script" || status=$?
echo "Screenshots: $(cd "$shots" && echo *.png) in build/run/"
echo "Slid \"Slide to turn off\" to the end: $(outcome); $(ended $status)"
exit $status
