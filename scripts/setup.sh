#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with, when they are missing:
# scripts/setup.sh [run | windows]. With `run`, only what building wmsim and the package and
# running them need; with `windows`, also what the desktop-Windows build and its run under Wine
# take.
set -euo pipefail

run_packages=(
    g++ cmake make pkg-config
    libgtest-dev libgmock-dev
    libpixman-1-dev libpng-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libsqlite3-dev
    libdeflate-dev libsdl2-dev
)
test_packages=(
    git libbenchmark-dev
    fonts-dejavu-core fonts-dejavu-extra
    clang clang-format libclang-rt-14-dev
    imagemagick
)
windows_packages=(g++-mingw-w64-x86-64 wine wine64 xvfb xdotool)
packages=("${run_packages[@]}")
[ "${1:-}" = run ] || packages+=("${test_packages[@]}")
[ "${1:-}" = windows ] && packages+=("${windows_packages[@]}")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
