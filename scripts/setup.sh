#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs (Debian packages, only those missing), then configures and
# builds into build/. Safe to run again: it redoes only what changed.
#
#   setup.sh              everything: the game, its tests, the benchmark and the packaging tools
#   setup.sh --game-only  just what playing needs: the game, its pictures, sounds and sound module
set -euo pipefail
cd "$(dirname "$0")/.."

# What building and playing the game take. cmake configures the whole tree even for the game
# alone, so a package the configure step looks for belongs here, not below.
game_packages=(
    cmake g++ make
    qt6-base-dev qt6-qpa-plugins libpulse-dev pkg-config
    # The picture reader: the photos phones save, HEIC and AVIF.
    libheif-dev
    fonts-liberation
)
# What only the tests, the benchmark and the packaging need; test-only packages go here.
test_packages=(
    # The packaging tests: validators, dpkg-shlibdeps for the package's dependencies, lintian,
    # and a headless X server with mouse and screenshots to play the installed game.
    desktop-file-utils appstream dpkg-dev lintian xvfb xdotool imagemagick
    # A private sound server for the sound players' tests.
    pulseaudio pulseaudio-utils
    # pugnaro-target: OpenCV's face detector and its Haar cascades, and Qt's WebP/TIFF readers.
    libopencv-objdetect-dev libopencv-imgproc-dev opencv-data qt6-image-formats-plugins
    # heif-enc, which makes the HEIC photos of pugnaro-target's tests.
    libheif-examples
)

case ${1:-} in
--game-only)
    packages=("${game_packages[@]}")
    targets=(--target pugnaro) # pulls in the game's data and its sound module
    ;;
'')
    packages=("${game_packages[@]}" "${test_packages[@]}")
    targets=()
    ;;
*)
    echo "usage: $0 [--game-only]" >&2
    exit 2
    ;;
esac
./scripts/install-packages.sh "${packages[@]}"

cmake -S . -B build ${PUGNARO_CMAKE_ARGS:-}
cmake --build build --parallel "$(nproc)" "${targets[@]}"
