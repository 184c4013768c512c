#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the game as a native Wayland client on a headless Weston of the test's own, opens the
# About window, and reads from the client's protocol log (WAYLAND_DEBUG=1) what the game told
# the compositor of each window: the app id the desktop entry is named after, the title, and a
# smallest size equal to the largest, so that the window is of fixed size there too; and that the
# About window's parent is the game window. Skipped
# (77), saying why, where Weston or Qt's Wayland plugin is missing.
# Usage: wayland_window.sh BUILD_DIR GAME_PROBE APP_ID
set -euo pipefail
build=$(realpath "$1")
probe=$2
app_id=$3

skip() {
    echo "SKIPPED: $*"
    exit 77
}
command -v weston >/dev/null || skip "no weston (Debian's weston package) to run a Wayland desktop"
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
compgen -G "$qt_plugins/platforms/libqwayland-*.so" >/dev/null ||
    skip "no Qt Wayland plugin (Debian's qt6-wayland package) in $qt_plugins/platforms"

work=$(mktemp -d)
chmod 700 "$work" # a runtime folder, as Wayland wants it
weston_pid=
cleanup() {
    [[ -z $weston_pid ]] || kill "$weston_pid" 2>/dev/null || true
    [[ -z $weston_pid ]] || wait "$weston_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    [[ ! -f $work/weston.log ]] || sed 's/^/weston: /' "$work/weston.log" | tail -n 20
    exit 1
}

export XDG_RUNTIME_DIR=$work
socket=pugnaro-test
weston --backend=headless-backend.so --use-pixman --socket="$socket" --idle-time=0 \
    --log="$work/weston.log" >/dev/null 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [[ -S $work/$socket ]] && break
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended"
    sleep 0.1
done
[[ -S $work/$socket ]] || fail "weston opened no socket"

# Only the Wayland client's own log; the game's other output goes there too, but the lines
# read below are the protocol's. Under the leak checker, Qt's Wayland plugin leaves its own
# allocations behind, unloaded and so unnamed by the time they are counted: this test is about
# the protocol, and the other tests check the game's memory.
[[ -z ${ASAN_OPTIONS:-} ]] || export ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0
(cd "$build" && WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
    timeout 60 "$probe" about) >"$work/client.log" 2>&1 ||
    { tail -n 30 "$work/client.log"; fail "the game did not run to its end on Weston"; }

# Each xdg_toplevel's requests, as "ID REQUEST ARGUMENTS", in the order sent.
grep -oE -- '-> xdg_toplevel@[0-9]+\.(set_app_id|set_title|set_min_size|set_max_size|set_parent)\(.*\)' \
    "$work/client.log" | sed -E 's/^-> xdg_toplevel@([0-9]+)\.([a-z_]+)\((.*)\)$/\1 \2 \3/' \
    >"$work/requests"
[[ -s $work/requests ]] || fail "no xdg_toplevel requests in the protocol log: not a Wayland window"

# The last value a window's request set.
last() { awk -v id="$1" -v request="$2" '$1 == id && $2 == request { $1 = $2 = ""; value = $0 }
    END { sub(/^ +/, "", value); print value }' "$work/requests"; }

declare -A ids
for title in 'Pugnaro 2' 'Welcome to Pugnaro 2'; do
    id=$(awk -v title="\"$title\"" '$2 == "set_title" { id = $1; $1 = $2 = ""; sub(/^ +/, "");
        if ($0 == title) print id }' "$work/requests" | tail -n 1)
    [[ -n $id ]] || fail "no window titled \"$title\""
    [[ $(last "$id" set_app_id) == "\"$app_id\"" ]] ||
        fail "\"$title\" has app id $(last "$id" set_app_id), not \"$app_id\""
    min=$(last "$id" set_min_size)
    max=$(last "$id" set_max_size)
    [[ $min =~ ^[1-9][0-9]*,\ [1-9][0-9]*$ && $min == "$max" ]] ||
        fail "\"$title\" is not of fixed size: smallest ($min), largest ($max)"
    echo "\"$title\": app id \"$app_id\", fixed at ${min/, /x}"
    ids[$title]=$id
done
# The About window belongs to the game's, so the compositor places it over the game.
[[ $(last "${ids[Welcome to Pugnaro 2]}" set_parent) == "xdg_toplevel@${ids[Pugnaro 2]}" ]] ||
    fail "the About window's parent is not the game window"
echo "the About window's parent: the game window"
