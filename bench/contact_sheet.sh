#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A contact sheet of pugnaro-target's work: the six pictures of a target made from each test
# photo, one row a photo, to look at by eye. Run from the project after building pugnaro-target
# and running the tests' photo fetch (tests/fetch_photos.sh BUILD):
#     bench/contact_sheet.sh build sheet.png
# It also makes a few photos of its own from the astronaut: a close-up, a group, a wide strip,
# a face that fills a thin band (the one that lacks the pixels round it) and a small face.
set -euo pipefail
build=$(realpath "$1")
sheet=$(realpath -m "${2:-contact_sheet.png}")
tool=$build/bin/pugnaro-target
photos=$build/test-photos
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

astronaut=$photos/astronaut.png
convert "$astronaut" -crop 150x180+148+40 +repage "$work/close-up.png"
convert "$astronaut" -crop 200x240+123+20 +repage "$work/head.png"
convert -size 900x400 xc:'#8090a0' \
    \( "$work/head.png" -resize 150x \) -geometry +40+100 -composite \
    \( "$work/head.png" -resize 250x \) -geometry +300+60 -composite \
    \( "$work/head.png" -resize 180x \) -geometry +650+90 -composite "$work/group.png"
convert "$astronaut" -crop 512x150+0+40 +repage "$work/wide-strip.png"
convert "$astronaut" -crop 512x110+0+55 +repage "$work/thin-band.png"
convert "$astronaut" -resize 25% "$work/small-face.png"

rows=()
for photo in "$photos"/*.png "$photos"/*.jpg "$work"/close-up.png "$work"/group.png \
    "$work"/wide-strip.png "$work"/thin-band.png "$work"/small-face.png; do
    [[ -f $photo ]] || continue
    name=$(basename "${photo%.*}")
    home=$work/home-$name
    said=$(XDG_DATA_HOME=$home "$tool" "$photo" --name sheet 2>&1 | head -2 | tr '\n' ' ') || true
    imm=$home/pugnaro/targets/sheet/imm
    [[ -f $imm/imm5.jpg ]] || { echo "$name: $said"; continue; }
    echo "$name: $said"
    montage -label "$name" "$imm/Zalto.jpg" -label '' "$imm"/imm{1,2,3,4,5}.jpg \
        -font DejaVu-Sans -tile 6x1 -geometry +4+4 -background '#404040' -fill white "$work/row-$name.png"
    rows+=("$work/row-$name.png")
done
convert "${rows[@]}" -append "$sheet"
echo "wrote $sheet"
