#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the game on a headless X server, copies the picture with Ctrl+C and closes the window as a
# window manager does, with no clipboard manager, one that takes the clipboard at once and one
# that never answers: each time the game's process is gone within three seconds (Qt alone waits
# five for a manager that does not answer), and says how long it took. Skipped (77), saying why,
# without Xvfb or xdotool.
# Usage: clipboard_exit.sh BUILD_DIR GAME X_PEER
set -euo pipefail
build=$(realpath "$1")
game_program=$2
x_peer=$3

DEBIAN="xvfb and xdotool"
source "$(dirname "$0")/desktop_session.sh"
need Xvfb xdotool
source "$(dirname "$0")/../scripts/headless_x.sh"

start_headless_x "$work"
ended+=("$xvfb")
mkdir -m 700 "$work/runtime"
manager=
for kind in none answering stuck; do
    if [[ $kind != none ]]; then
        coproc peer { exec "$x_peer" clipboard-manager "$kind"; }
        manager=$peer_PID
        ended+=("$manager")
        read -r -t 10 ready <&"${peer[0]}" && [[ $ready == ready ]] ||
            fail "the $kind clipboard manager did not start"
    fi
    (cd "$build" && XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
        PULSE_SERVER=unix:/nonexistent/pugnaro-test/native exec "$game_program") \
        >"$work/game.log" 2>&1 &
    game=$!
    ended+=("$game")
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pugnaro 2$' | head -n 1) ||
        fail "no game window"
    [[ $("$x_peer" clipboard-owner) == 0 ]] || fail "the clipboard was owned before the copy"
    xdotool windowfocus --sync "$window"
    for _ in $(seq 100); do
        xdotool key --window "$window" ctrl+c
        [[ $("$x_peer" clipboard-owner) != 0 ]] && break
        sleep 0.1
    done
    [[ $("$x_peer" clipboard-owner) != 0 ]] || fail "Ctrl+C copied nothing"

    started=$(date +%s%N)
    "$x_peer" delete "$window"
    for _ in $(seq 200); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.025
    done
    took=$((($(date +%s%N) - started) / 1000000))
    if kill -0 "$game" 2>/dev/null; then
        fail "with the $kind clipboard manager, the game still runs $took ms after its close"
    fi
    wait "$game" || fail "the game ended with status $?"
    ((took <= 3000)) || fail "with the $kind clipboard manager, the game took $took ms to end"
    echo "clipboard manager $kind: the game ended $took ms after its window was closed"
    if [[ -n $manager ]]; then
        kill "$manager"
        wait "$manager" 2>/dev/null || true
        manager=
    fi
done
