#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the game against the floor for its window and an empty Qt window of the same size,
# side by side, and prints one table. Installs what it needs, builds, and runs its own X server
# and sound server, so it disturbs no desktop. BENCH_RUNS (default 15) sets the runs of each
# program.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(xvfb pulseaudio libxtst6 libx11-6 python3)
./scripts/install-packages.sh "${packages[@]}"
./scripts/setup.sh >/dev/null

work=$(mktemp -d /tmp/pugnaro-bench.XXXXXX)
xvfb_pid=
pulse_pid=
cleanup() {
    [[ -n $pulse_pid ]] && kill -CONT "$pulse_pid" 2>/dev/null && kill "$pulse_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The first display number nobody holds.
display=90
while [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X$display ]] && break
    sleep 0.1
done
export DISPLAY=":$display"

# A private sound server with a silent output, so sounds really go through one.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pulseaudio -D --exit-idle-time=-1 -n --load=module-null-sink \
    --load=module-native-protocol-unix --log-target=file:"$work/pulse.log"
for _ in $(seq 100); do
    [[ -s $XDG_RUNTIME_DIR/pulse/pid ]] && break
    sleep 0.1
done
pulse_pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid")

python3 bench/measure.py --build build --display "$DISPLAY" --sound-server "$pulse_pid" \
    --runs "${BENCH_RUNS:-15}" --log build/bench-programs.log
