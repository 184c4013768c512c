#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building the game, pugnaro-target and the game's Debian
# package take, builds those two programs and the game's data (no tests, no benchmarks), packs
# them as build/package/pugnaro_*.deb and installs that package with apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== Building the game and pugnaro-target, and what packing them takes"
./scripts/setup.sh --package
echo "== Packing them as a Debian package"
rm -rf build/package
cpack -G DEB --config build/CPackConfig.cmake -B build/package
debs=(build/package/pugnaro_*.deb)
echo "== Installing ${debs[0]}"
sudo=()
((EUID == 0)) || sudo=(sudo)
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y "./${debs[0]}"
echo "== Installed: start \"Pugnaro 2\" from the desktop's menu, or /usr/games/pugnaro"
