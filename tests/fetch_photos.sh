#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Real photos for pugnaro-target's tests, taken from Debian packages without installing them:
# downloaded and unpacked once into the build folder, and kept there for later runs.
set -euo pipefail
build=$(realpath "$1")
photos=$build/test-photos
# package, folder in it, photos
sources=(
    "python3-skimage usr/lib/python3/dist-packages/skimage/data astronaut.png chelsea.png camera.png"
    # A footballer in front of a crowd, where the detector also fires on a shoulder.
    "opencv-doc usr/share/doc/opencv-doc/examples/data messi5.jpg"
)
last=${sources[-1]##* }
[[ -f $photos/$last ]] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p "$work/photos"
for source in "${sources[@]}"; do
    read -r package folder wanted <<<"$source"
    # The package lists may be missing or old on a fresh machine.
    apt-get download "$package" >/dev/null 2>&1 ||
        { apt-get update >/dev/null && apt-get download "$package" >/dev/null 2>&1; }
    dpkg-deb -x "$package"_*.deb "unpacked-$package"
    for photo in $wanted; do
        cp "unpacked-$package/$folder/$photo" "$work/photos/"
    done
    rm -rf "unpacked-$package" "$package"_*.deb
done
rm -rf "$photos"
mv "$work/photos" "$photos"
