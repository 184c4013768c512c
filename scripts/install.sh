#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building the game, pugnaro-target and their Debian packages
# take, builds those two programs and the game's data (no tests, no benchmarks), packs them as
# build/package/pugnaro_*.deb (the game) and build/package/pugnaro-target_*.deb (the target
# maker) and installs both with apt-get, as the game's package recommends.
#
#   install.sh              the game and the target maker
#   install.sh --game-only  the game alone: neither the maker nor dlib, which only it needs, is
#                           installed or built
set -euo pipefail
cd "$(dirname "$0")/.."
case ${1:-} in
--game-only)
    setup=--game-package
    # A build that has the maker too packs the game alone.
    pack=(-D CPACK_COMPONENTS_ALL=game)
    what="the game"
    ;;
'')
    setup=--package
    pack=()
    what="the game and pugnaro-target"
    ;;
*)
    echo "usage: $0 [--game-only]" >&2
    exit 2
    ;;
esac
echo "== Building $what, and what packing takes"
./scripts/setup.sh "$setup"
echo "== Packing $what"
rm -rf build/package
cpack -G DEB --config build/CPackConfig.cmake -B build/package "${pack[@]}"
# The maker's package lies here alone, where apt does not look for what the game recommends: it
# is named beside the game's. Named by path, from the current folder, as apt takes a file.
debs=(./build/package/pugnaro_*.deb)
[[ -n ${pack[*]} ]] || debs+=(./build/package/pugnaro-target_*.deb)
echo "== Installing ${debs[*]}"
sudo=()
((EUID == 0)) || sudo=(sudo)
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y "${debs[@]}"
echo "== Installed: start \"Pugnaro 2\" from the desktop's menu, or /usr/games/pugnaro"
