#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs (Debian packages, only those missing), then configures and
# builds into build/. Safe to run again: it redoes only what changed.
#
#   setup.sh              everything: the game, the target maker, the tests, the benchmarks
#   setup.sh --game-only  just what playing needs: the game, its pictures, sounds and sound module
#   setup.sh --tool       the game and the target maker pugnaro-target
#   setup.sh --package    the game and the target maker, and what packing them as .debs takes
#   setup.sh --game-package  the game alone, and what packing it as a .deb takes
set -euo pipefail
cd "$(dirname "$0")/.."

# What building and playing the game take: everything a configure of the game alone looks for
# (PUGNARO_GAME_ONLY) belongs here, and only that.
game_packages=(
    cmake g++ make
    qt6-base-dev qt6-qpa-plugins libpulse-dev libxcb1-dev pkg-config
    fonts-liberation
    # Qt's Wayland plugin: on a Wayland desktop the game is a native window there.
    qt6-wayland
)
# What pugnaro-target takes on top: dlib's face detector and its landmark model, OpenCV's image
# processing, which lays the damage into the photo's skin, the photos phones save (HEIC and AVIF,
# through libheif), and Qt's WebP/TIFF readers.
tool_packages=(
    libdlib-dev libdlib-data libopencv-imgproc-dev libheif-dev qt6-image-formats-plugins
)
# What packing the game and the maker as Debian packages takes on top: dpkg-shlibdeps for
# their dependencies.
package_packages=(
    dpkg-dev
)
# What only the tests and the benchmarks need; test-only packages go here.
test_packages=(
    # The packaging tests: validators, lintian, and a headless X server with mouse and
    # screenshots to play the installed game, and xprop to read what its windows tell a window
    # manager.
    desktop-file-utils appstream lintian xvfb xdotool imagemagick x11-utils
    # A window manager, which closes the game's windows as a player's does.
    openbox
    # A private sound server for the sound players' tests.
    pulseaudio pulseaudio-utils
    # heif-enc, which makes the HEIC photos of pugnaro-target's tests.
    libheif-examples
    # A headless Wayland compositor, for the test of the game as a native Wayland window.
    weston
    # GLib's launcher gio, which starts a target's menu entry as desktops do.
    libglib2.0-bin
    # strace, which kills pugnaro-target at an exact call to show what a killed run leaves.
    strace
)

# The whole tree, unless only the game is built: then none of what the maker, the tests and the
# benchmark look for need be there.
only_game=OFF
case ${1:-} in
--game-only)
    only_game=ON
    packages=("${game_packages[@]}")
    targets=(--target pugnaro) # pulls in the game's data and its sound module
    ;;
--tool)
    packages=("${game_packages[@]}" "${tool_packages[@]}")
    targets=(--target pugnaro pugnaro-target)
    ;;
--package)
    packages=("${game_packages[@]}" "${tool_packages[@]}" "${package_packages[@]}")
    # Exactly what the two packages hold; the install step builds nothing more.
    targets=(--target pugnaro pugnaro-target game_data)
    ;;
--game-package)
    # Without dlib and its model, or libheif: the game's package needs none of them.
    only_game=ON
    packages=("${game_packages[@]}" "${package_packages[@]}")
    targets=(--target pugnaro game_data)
    ;;
'')
    packages=("${game_packages[@]}" "${tool_packages[@]}" "${package_packages[@]}"
        "${test_packages[@]}")
    targets=()
    ;;
*)
    echo "usage: $0 [--game-only | --tool | --package | --game-package]" >&2
    exit 2
    ;;
esac
./scripts/install-packages.sh "${packages[@]}"

cmake -S . -B build -DPUGNARO_GAME_ONLY=$only_game ${PUGNARO_CMAKE_ARGS:-}
cmake --build build --parallel "$(nproc)" "${targets[@]}"
