#!/usr/bin/env bash
# Haltora as a desktop-Windows program under Wine: sets up the machine, builds the package with
# mingw-w64 (cmake/mingw-w64.cmake), makes a fresh Wine prefix with compat's stand-ins installed
# as its platform, installs the package through Ravelin's Install_Init and Install_Exit, holds
# the power button (runs what \Windows\Long_Power.lnk names) on a 480x640 Xvfb screen and slides
# "Slide to sleep" to the end with the mouse.
#
# Standard output: each call the CE stand-ins logged, one a line, then the path of the screenshot
# of the page. The exit status is 0 only when the page drew, the sleep request was made, the
# program ended with 0 and compat's Imaging checks passed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh windows
toolchain=()
[ -f build-windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
scripts/build.sh build-windows "${toolchain[@]}" >&2

run=$root/build-windows/run
rm -rf "$run"
mkdir -p "$run"
export WINEPREFIX=$root/build-windows/wine WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# No prompts to install Wine's .NET and HTML engines into the new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"

Xvfb -displayfd 5 -screen 0 480x640x16 -nolisten tcp 5>"$run/display" 2>"$run/xvfb.log" &
xvfb=$!
cleanup() {
    wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$run/display" ] && break
    sleep 0.1
done
export DISPLAY=:$(cat "$run/display")

# A bright home screen, as a device shows before the program starts; the program dims a snapshot
# of it (under Wine, the primary surface's DC reads black instead).
convert -size 480x640 gradient:'#4080ff-#80ff40' "$run/home.png"
display -window root "$run/home.png" || true # it answers 1 also when the root shows the image
# The prefix is the device: compat's DLLs are its platform, its C: drive the device's files.
wineboot --init >"$run/wine.log" 2>&1
drive=$WINEPREFIX/drive_c
cp build-windows/compat/{coredll,aygshell,imaging}.dll "$drive/windows/system32/"
wine regsvr32 /s 'C:\windows\system32\imaging.dll' >>"$run/wine.log" 2>&1
# Paths like "\Program Files\Haltora" lie on the current drive, so Wine runs from C:\.
cd "$drive"
wine "$(winepath -w "$root/build-windows/compat/install.exe")" \
    "$(winepath -w "$root/build-windows/package")" >&2

export CECOMPAT_LOG=$(winepath -w "$run/calls.log")
program=$(sed -n 's/^[0-9]*#"\(.*\)"$/\1/p' "$drive/windows/Long_Power.lnk")
echo "holding the power button: $program" >&2
wine "C:$program" >>"$run/wine.log" 2>&1 &
haltora=$!

# The page has drawn when the sleep slider's knob and the Cancel button show.
shot=$run/page.png
drawn=0
for _ in $(seq 60); do
    sleep 0.5
    import -window root "$shot" 2>/dev/null || continue
    drawn=$(convert "$shot" -format \
        '%[fx:p{78,310}.r>0.9 && p{78,310}.b>0.9 && p{100,456}.b>0.8 && p{100,456}.r<0.6]' info:)
    [ "$drawn" = 1 ] && break
done
sleep 1 # the start-up frames settle
import -window root "$shot"

# "Slide to sleep": from the knob at rest to the right end of its track.
xdotool mousemove 78 336 mousedown 1
for x in $(seq 90 20 470); do
    xdotool mousemove "$x" 336
    sleep 0.03
done
xdotool mouseup 1

status=timeout
for _ in $(seq 100); do
    if ! kill -0 "$haltora" 2>/dev/null; then
        status=0
        wait "$haltora" || status=$?
        break
    fi
    sleep 0.1
done

# The Imaging component's own checks: decoding, shrinking and encoding the skin as a small
# screen's first start does, and the file stand-in that replaces the shrunk files.
mkdir -p "$run/checks"
checks=0
CECOMPAT_LOG=$(winepath -w "$run/checks/calls.log") \
    wine "$(winepath -w "$root/build-windows/compat/imaging_checks.exe")" \
    "$(winepath -w "$root/build-windows/package/resources/VGA")" \
    "$(winepath -w "$run/checks")" >&2 || checks=$?

[ -f "$run/calls.log" ] && cat "$run/calls.log"
echo "$shot"
echo "page drawn: $([ "$drawn" = 1 ] && echo yes || echo no); Haltora's exit status: $status" >&2
[ "$drawn" = 1 ] && [ "$status" = 0 ] && [ "$checks" = 0 ] &&
    grep -qx 'SetSystemPowerState(0x00100000, 0x00001000)' "$run/calls.log"
