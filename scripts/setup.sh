#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs (Debian packages, only those missing), then configures and
# builds into build/. Safe to run again: it redoes only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake g++ make
    qt6-base-dev qt6-qpa-plugins libpulse-dev pkg-config
    fonts-liberation
    # The packaging tests: validators, dpkg-shlibdeps for the package's dependencies, and a
    # headless X server with mouse and screenshots to play the installed game.
    desktop-file-utils appstream dpkg-dev xvfb xdotool imagemagick
    # A private sound server for the sound players' tests.
    pulseaudio pulseaudio-utils
    # pugnaro-target: OpenCV's face detector and its Haar cascades, and Qt's WebP/TIFF readers.
    libopencv-objdetect-dev libopencv-imgproc-dev opencv-data qt6-image-formats-plugins
)
./scripts/install-packages.sh "${packages[@]}"

cmake -S . -B build ${PUGNARO_CMAKE_ARGS:-}
cmake --build build --parallel "$(nproc)"
