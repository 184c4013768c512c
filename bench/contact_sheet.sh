#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A contact sheet of pugnaro-target's work: the six pictures of a target made from each test
# photo, one row a photo, under the game's own singer, to look at by eye. Run from the project
# after building pugnaro-target and running the tests' photo fetch (tests/fetch_photos.sh BUILD):
#     bench/contact_sheet.sh build sheet.png
# writes sheet.png at full size and sheet-phone.png at half size, about as a phone shows them,
# and prints each photo's figures, band by band, as build/bench/photo_figures measures them.
# It also makes a few photos of its own from the astronaut: a close-up, a group, a wide strip,
# a face that fills a thin band (the one that lacks the pixels round it), a small face, a tilted
# head, a dim photo, a black-and-white one, one lit hard from the side, one in dark glasses and one
# with another person's hand over a cheek.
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
convert "$astronaut" -background '#b0b0b0' -rotate 22 "$work/tilted.png"
convert "$astronaut" -evaluate multiply 0.3 "$work/dim.png"
convert "$astronaut" -colorspace Gray "$work/grey.png"
# Lit from the viewer's left: in linear light, the right of her nose gets a sixth of the light.
convert "$astronaut" -colorspace RGB -fx 'u * (i < 219 ? 1 : i > 231 ? 0.17 : 1 - 0.83 * (i - 219) / 12)' \
    -colorspace sRGB "$work/side-lit.png"

convert "$astronaut" -fill '#0a0a14d9' -draw 'roundrectangle 189,94 209,111 6,6' \
    -draw 'roundrectangle 230,94 250,111 6,6' -fill '#202020' -draw 'rectangle 209,101 230,102' \
    "$work/glasses.png"
convert "$astronaut" \( -size 512x512 xc:'#ac6c54' -attenuate 0.6 +noise Gaussian \) \
    \( -size 512x512 xc:black -fill white -draw 'ellipse 264,142 14,17 0,360' \
    -draw 'roundrectangle 251,108 257,134 3,3' -draw 'roundrectangle 258,104 264,134 3,3' \
    -draw 'roundrectangle 264,104 270,134 3,3' -draw 'roundrectangle 271,108 277,134 3,3' \) \
    -composite "$work/hand.png"

drawn=$build/drawn/imm
montage -label singer "$drawn/Zalto.jpg" -label '' "$drawn"/imm{1,2,3,4,5}.jpg \
    -font DejaVu-Sans -tile 6x1 -geometry +4+4 -background '#404040' -fill white "$work/row-singer.png"

rows=("$work/row-singer.png")
for photo in "$photos"/*.png "$photos"/*.jpg "$work"/close-up.png "$work"/group.png \
    "$work"/wide-strip.png "$work"/thin-band.png "$work"/small-face.png "$work"/tilted.png \
    "$work"/dim.png "$work"/grey.png "$work"/side-lit.png "$work"/glasses.png "$work"/hand.png; do
    [[ -f $photo ]] || continue
    name=$(basename "${photo%.*}")
    home=$work/home-$name
    said=$(XDG_DATA_HOME=$home "$tool" "$photo" --name sheet 2>&1 | head -2 | tr '\n' ' ') || true
    imm=$home/pugnaro/targets/sheet/imm
    [[ -f $imm/imm5.jpg ]] || { echo "$name: $said"; continue; }
    echo "$name: $said"
    [[ ! -x $build/bench/photo_figures ]] || "$build/bench/photo_figures" "$photo" 2>/dev/null || true
    montage -label "$name" "$imm/Zalto.jpg" -label '' "$imm"/imm{1,2,3,4,5}.jpg \
        -font DejaVu-Sans -tile 6x1 -geometry +4+4 -background '#404040' -fill white "$work/row-$name.png"
    rows+=("$work/row-$name.png")
done
convert "${rows[@]}" -append "$sheet"
convert "$sheet" -resize 50% "${sheet%.png}-phone.png"
echo "wrote $sheet and ${sheet%.png}-phone.png"
