#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into staging folders, at two prefixes, and checks what a desktop reads there:
# the desktop entry and the AppStream metainfo pass their validators, and the entry's Exec=,
# Path= and Icon= lead to the installed game, its data and its icon. A target that
# pugnaro-target writes gets a valid entry of its own that leads to it.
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
    # The screenshot the metainfo names is the one installed with the game.
    grep -q '<image type="source">https://.*/screenshot.png</image>' "$metainfo"
    [[ $(identify -format '%m' "$root/share/doc/pugnaro/screenshot.png") == PNG ]] ||
        { echo "no screenshot installed"; exit 1; }

    # Keys of the main group only: the desktop actions below it have an Exec= of their own.
    key() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "${2:-$entry}"; }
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
    # Each desktop action starts a program of the install, named in full.
    while read -r program _; do
        [[ $program == "$prefix/games/"* && -x $stage$prefix$program ]] ||
            { echo "an action's Exec=$program is no program in $prefix/games"; exit 1; }
    done < <(sed -n '/^\[Desktop Action /,/^\[/s/^Exec=//p' "$entry")
    # The game starts the target maker for its action, and says so where the maker is left out.
    if [[ -x $build/bin/pugnaro-target ]]; then
        action=$(sed -n '/^\[Desktop Action new-target\]/,/^\[/s/^Exec=//p' "$entry")
        [[ $action == "$prefix/games/pugnaro --new-target" ]] ||
            { echo "the action new-target runs Exec=$action"; exit 1; }
    fi
done

if [[ -x $build/bin/pugnaro-target ]]; then
    convert -size 300x400 gradient:tan-navy "$stage/photo.png"
    XDG_DATA_HOME="$stage/data" "$build/bin/pugnaro-target" "$stage/photo.png" \
        --name 'Uncle Bob' >/dev/null
    entry=$stage/data/applications/$id.target.uncle-bob.desktop
    said=$(desktop-file-validate "$entry" 2>&1)
    [[ -z $said ]] || { echo "$said"; exit 1; }
    [[ $(key Name "$entry") == "Punch Uncle Bob" ]] || { echo "Name=$(key Name "$entry")"; exit 1; }
    [[ -f $(key Path "$entry")/imm/Zalto.jpg ]] || { echo "no target at Path=$(key Path "$entry")"; exit 1; }
    [[ -f $(key Icon "$entry") ]] || { echo "no icon at Icon=$(key Icon "$entry")"; exit 1; }
    # The built game, in full: the build's bin/ is on no PATH.
    [[ $(key Exec "$entry") == "$(realpath "$build")/bin/pugnaro" ]] ||
        { echo "Exec=$(key Exec "$entry") is not the built game"; exit 1; }
    # Menus hide the entry while the game it starts is not installed.
    [[ $(key TryExec "$entry") == "$(key Exec "$entry")" ]] ||
        { echo "TryExec=$(key TryExec "$entry") is not Exec's program"; exit 1; }
    echo "a target's desktop entry valid"
fi
echo "desktop entry, metainfo and icons valid at both prefixes"
