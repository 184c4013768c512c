#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Real photos for pugnaro-target's tests, taken from a Debian package without installing it:
# downloaded and unpacked once into the build folder, and kept there for later runs.
set -euo pipefail
build=$(realpath "$1")
photos=$build/test-photos
package=python3-skimage
wanted=(astronaut.png chelsea.png camera.png)
[[ -f $photos/${wanted[-1]} ]] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The package lists may be missing or old on a fresh machine.
apt-get download "$package" >/dev/null 2>&1 ||
    { apt-get update >/dev/null && apt-get download "$package" >/dev/null 2>&1; }
dpkg-deb -x "$package"_*.deb unpacked
mkdir -p "$work/photos"
for photo in "${wanted[@]}"; do
    cp "unpacked/usr/lib/python3/dist-packages/skimage/data/$photo" "$work/photos/"
done
rm -rf "$photos"
mv "$work/photos" "$photos"
