#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the game's own build as a newcomer and a developer meet it, in a folder of its own that
# it removes again: configure from an empty folder, build the game alone (what
# `./scripts/setup.sh --game-only` builds), and rebuild after one of the window's sources is
# touched. The packages must be there (`./scripts/setup.sh --game-only` installs them).
#
#     bench/build_times.sh [JOBS]            JOBS parallel compiles, by default every core
#     taskset -c 0,1 bench/build_times.sh 2  as on a machine of two cores
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-$(nproc)}
work=$(mktemp -d /tmp/pugnaro-build-times.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Seconds the command took, to a tenth; its output goes to the log, shown only if it fails.
timed() {
    local start end
    start=$(date +%s.%N)
    "$@" >>"$work/log" 2>&1 || { cat "$work/log"; echo "$0: failed: $*" >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }'
}

build() { cmake --build "$work/build" --parallel "$jobs" --target pugnaro; }

# As `./scripts/setup.sh --game-only` configures it.
configure=$(timed cmake -S "$root" -B "$work/build" -DPUGNARO_GAME_ONLY=ON ${PUGNARO_CMAKE_ARGS:-})
: >"$work/log"
game=$(timed build)
units=$(grep -c 'Building CXX object' "$work/log" || true)
# The window's own source: what a developer working on the game touches most.
touch "$root/src/windows/main_window.cpp"
: >"$work/log"
rebuild=$(timed build)

echo "build times, $jobs parallel jobs, $(nproc) cores:"
echo "  configure, empty folder:          $configure s"
echo "  game-only build:                  $game s ($units compile units)"
echo "  rebuild after touching the window: $rebuild s"
