#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into staging folders, at two prefixes, and checks what a desktop reads there:
# the desktop entry and the AppStream metainfo pass their validators, and the entry's Exec=,
# Path= and Icon= lead to the installed game, its data and its icon.
set -euo pipefail
build=$(realpath "$1")
id=org.example.Pugnaro2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

for prefix in /usr /opt/pugnaro; do
    DESTDIR="$stage$prefix" cmake --install "$build" --prefix "$prefix" >/dev/null
    root=$stage$prefix$prefix
    entry=$root/share/applications/$id.desktop
    metainfo=$root/share/metainfo/$id.metainfo.xml

    # desktop-file-validate exits 0 on warnings: anything it says counts.
    said=$(desktop-file-validate "$entry" 2>&1)
    [[ -z $said ]] || { echo "$said"; exit 1; }
    appstreamcli validate --pedantic --no-net "$metainfo"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"

    key() { sed -n "s/^$1=//p" "$entry"; }
    [[ $(key Path) == "$prefix/share/pugnaro" ]] || { echo "Path=$(key Path) for $prefix"; exit 1; }
    [[ $(key Exec) == "$prefix/games/pugnaro" && -x $stage$prefix$(key Exec) ]] ||
        { echo "Exec=$(key Exec) for $prefix"; exit 1; }
    # The working folder holds every picture and sound the build drew, whatever a player put in
    # the build folder in their place.
    for file in "$build"/drawn/imm/*.jpg "$build"/drawn/wav/*.wav; do
        cmp -s "$file" "$stage$prefix$(key Path)/${file#"$build"/drawn/}" ||
            { echo "missing or changed in Path: ${file#"$build"/drawn/}"; exit 1; }
    done
    icons=("$root"/share/icons/hicolor/*/apps/"$(key Icon)".png)
    ((${#icons[@]} >= 4)) || { echo "too few icon sizes: ${icons[*]}"; exit 1; }
    for icon in "${icons[@]}"; do
        size=$(basename "$(dirname "$(dirname "$icon")")")
        [[ $(identify -format '%wx%h' "$icon") == "$size" ]] || { echo "$icon is not $size"; exit 1; }
    done
done
echo "desktop entry, metainfo and icons valid at both prefixes"
