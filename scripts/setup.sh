#!/usr/bin/env bash
# Installs what the editor and its tests need on Debian 12 (JUCE 7.0.5 from
# Debian's juce-modules-source; zenity, the desktop's file chooser that JUCE
# shows on Linux; a fallback font for the characters the editor's faces lack,
# such as the full-width colon; clang with its sanitizer and libFuzzer
# runtimes for the sanitizer build), then configures a build.
#
#   scripts/setup.sh [BUILD_DIR [BUILD_TYPE]]    default: build Debug
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config libgtest-dev lld juce-modules-source
          libasound2-dev libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev
          libxcursor-dev libxext-dev libfontconfig-dev
          xvfb xauth xdotool openbox x11-utils fonts-dejavu-core fonts-liberation2 fonts-paratype
          fonts-droid-fallback
          zenity
          clang libclang-rt-14-dev llvm-14)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${1:-build}
build_type=${2:-Debug}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
