#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshot anew from the real game: builds it as play.sh does, starts it on
# a headless X server of its own, plays a bout with the mouse up to the punched picture and
# writes the game window to docs/screenshot.png (or to the file given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/headless_x.sh"
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
"$root/scripts/setup.sh" --game-only
"$root/scripts/install-packages.sh" xvfb xdotool imagemagick

work=$(mktemp -d)
xvfb=
game=
cleanup() {
    [[ -z $game ]] || kill "$game" 2>/dev/null || true
    [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_headless_x "$work"

(cd "$root/build" && QT_QPA_PLATFORM=xcb exec ./bin/pugnaro) >"$work/game.log" 2>&1 &
game=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pugnaro 2$' | head -n 1) ||
    { cat "$work/game.log"; echo "$0: no game window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"

# The distance button, then the power button, lie under this point, 79 pixels left of the
# window's right edge and 50 above its bottom.
click() { xdotool mousemove --window "$window" $((WIDTH - 79)) $((HEIGHT - 50)) click 1; }
sleep 1.5 # the meter runs up towards its top: a long run-up, a clear bruise
click
sleep 0.75 # the power counter ticks every 100 ms
click
xdotool mousemove --window "$window" 0 0 # off the controls, which show where the mouse rests
sleep 1 # the punched picture is read and shown
kill -0 "$game" 2>/dev/null || { cat "$work/game.log"; echo "$0: the game ended" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
# Without the time of taking, so that a picture alike is a file alike.
import -window "$window" -define png:exclude-chunks=date,time "$out"
echo "wrote $out ($(identify -format '%wx%h' "$out"))"
