#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the game on a headless X server under openbox, a window manager as players have, opens
# the About window and closes it the way the window manager closes a window (WM_DELETE_WINDOW),
# 20 times the moment it shows and 20 times half a second later: each close puts it away within
# two seconds, and the game goes on. Skipped (77), saying why, without openbox or xdotool.
# Usage: about_close.sh BUILD_DIR GAME X_PEER
set -euo pipefail
build=$(realpath "$1")
game_program=$2
x_peer=$3

DEBIAN="xvfb, openbox and xdotool"
source "$(dirname "$0")/desktop_session.sh"
need Xvfb openbox xdotool
source "$(dirname "$0")/../scripts/headless_x.sh"

start_headless_x "$work"
ended+=("$xvfb")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
ended+=($!)
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

(cd "$build" && QT_QPA_PLATFORM=xcb exec "$game_program") >"$work/game.log" 2>&1 &
game=$!
ended+=("$game")
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pugnaro 2$' | head -n 1) ||
    fail "no game window"
sleep 0.5

about_shown() { xdotool search --onlyvisible --name '^Welcome to Pugnaro 2$' 2>/dev/null | head -n 1; }
for wait_first in 0 0.5; do
    for round in $(seq 20); do
        xdotool mousemove --window "$window" 20 10 click 1 # About, first in the menu bar
        about=
        for _ in $(seq 100); do
            about=$(about_shown) && [[ -n $about ]] && break
            sleep 0.02
        done
        [[ -n $about ]] || fail "About did not show (round $round, closed after ${wait_first} s)"
        sleep "$wait_first"
        "$x_peer" delete "$about"
        for _ in $(seq 100); do
            [[ -z $(about_shown) ]] && break
            sleep 0.02
        done
        [[ -z $(about_shown) ]] ||
            fail "About stayed after the window manager's close (round $round, sent after ${wait_first} s)"
    done
    echo "closed 20 times, ${wait_first} s after About showed"
done
kill -0 "$game" 2>/dev/null || fail "the game ended"
echo "every close counted; the game went on"
