#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game, packs it as a Debian package and installs that package with apt-get.
set -euo pipefail
"$(dirname "$0")/setup.sh"
cd "$(dirname "$0")/../build"
rm -rf package
cpack -G DEB -B package
sudo=()
((EUID == 0)) || sudo=(sudo)
debs=(package/pugnaro_*.deb)
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y "./${debs[0]}"
