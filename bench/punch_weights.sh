#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The punch's five weights: the figures of each band's version of the game's punch sound (or of
# the WAV file given), the versions written to a folder to listen to, and what a sound server
# hears of each band punched through one of the game's players: when the sound starts after the
# click, and the RMS of its loudest 100 ms, its peak and its spectral centroid as heard.
#
#   bench/punch_weights.sh [FOLDER [FILE]]
#
# writes band-0.wav (the file as it is) to band-5.wav into FOLDER (a temporary one by default,
# removed at the end) from FILE (build/wav/cricca.wav by default). Runs its own PulseAudio with a
# silent output, recorded from its monitor with timestamps, so the onset is read on the same
# clock as the click.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-packages.sh pulseaudio pulseaudio-utils python3 python3-numpy
./scripts/setup.sh >/dev/null

rate=44100
work=$(mktemp -d /tmp/pugnaro-weights.XXXXXX)
folder=${1:-$work/versions}
sound=${2:-build/wav/cricca.wav}
mkdir -p "$folder"
pulse_pid=
recorder_pid=
cleanup() {
    [[ -n $recorder_pid ]] && kill "$recorder_pid" 2>/dev/null && wait "$recorder_pid" 2>/dev/null
    [[ -n $pulse_pid ]] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

echo "The versions, as the sound thread makes them (make ms: the best of 5 makings):"
build/bench/punch_weights render "$sound" "$folder"
[[ -n ${1:-} ]] && echo "  written to $folder"

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$work/pulse.log" \
    --load="module-null-sink sink_name=silent rate=$rate channels=2 format=s16le" \
    --load=module-native-protocol-unix &
pulse_pid=$!
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done

# Records the monitor in small pieces and notes when each arrived (CLOCK_MONOTONIC, as the
# player's clicks are noted), so that every sample of the recording has its time.
/usr/bin/python3 - "$work/recording.raw" "$work/arrivals.txt" "$rate" <<'PYTHON' &
import os
import signal
import subprocess
import sys
import time

raw_path, arrivals_path, rate = sys.argv[1:]
parec = subprocess.Popen(["parec", "-d", "silent.monitor", "--raw", "--format=s16le",
                          f"--rate={rate}", "--channels=2", "--latency-msec=1"],
                         stdout=subprocess.PIPE)
signal.signal(signal.SIGTERM, lambda *_: (parec.terminate(), sys.exit(0)))
total = 0
with open(raw_path, "wb") as raw, open(arrivals_path, "w") as arrivals:
    while True:
        piece = os.read(parec.stdout.fileno(), 65536)
        now = time.monotonic_ns()
        if not piece:
            break
        raw.write(piece)
        total += len(piece)
        arrivals.write(f"{now} {total}\n")
        arrivals.flush()
        raw.flush()
PYTHON
recorder_pid=$!
sleep 1

# Each band three times, 1.2 s apart, first the file as it is: the first punch of a band makes
# its version on the sound thread, the later ones find it made.
bands=(0 1 2 3 4 5 0 1 2 3 4 5 0 1 2 3 4 5)
build/bench/punch_weights play "$sound" 1200 "${bands[@]}" >"$work/clicks.txt"
sleep 0.5
kill "$recorder_pid"
wait "$recorder_pid" 2>/dev/null || true
recorder_pid=

/usr/bin/python3 - "$work/recording.raw" "$work/arrivals.txt" "$work/clicks.txt" "$rate" \
    <<'PYTHON'
import sys

import numpy as np

raw_path, arrivals_path, clicks_path, rate = sys.argv[1:]
rate = int(rate)
recording = np.fromfile(raw_path, dtype="<i2").reshape(-1, 2)[:, 0].astype(np.float64)

# When each piece of the recording arrived, and how many frames had arrived by then. A frame
# arrives once the server has mixed it into its output: the arrival of the piece that holds a
# sound's first frame is when the server had it ready to be heard at the latest. The server
# mixes ahead of the output's clock, so this is what any output could start playing from.
arrivals = np.loadtxt(arrivals_path, dtype=np.int64).reshape(-1, 2)
arrived_ns, frames_by_then = arrivals[:, 0], arrivals[:, 1] // 4


def arrival_of(frame):
    return arrived_ns[np.searchsorted(frames_by_then, frame, side="right")]


# Roughly where each click falls in the recording: the frames arrived by the click's time.
def frame_at(ns):
    return int(frames_by_then[max(0, np.searchsorted(arrived_ns, ns) - 1)])


clicks, costs, said = [], [], []
for line in open(clicks_path):
    word, *rest = line.split()
    if word == "click":
        clicks.append((int(rest[0]), int(rest[1])))
    elif word == "pair":
        costs.append(float(rest[0]))
    elif word == "silenced":
        said.append(line.strip())
for line in said:
    print("  the player said:", line)


def centroid(x):
    power = np.abs(np.fft.rfft(x))[1:] ** 2
    hz = np.fft.rfftfreq(len(x), 1 / rate)[1:]
    half = hz[np.searchsorted(np.cumsum(power), power.sum() / 2)]
    return float((power * hz).sum() / power.sum()), float(half)


def loudest_rms(x):
    window = int(0.1 * rate)
    squares = np.concatenate(([0.0], np.cumsum(x * x)))
    return float(np.sqrt((squares[window:] - squares[:-window]).max() / window))


print("\nHeard through a sound server, each band punched 3 times, 1.2 s apart (onset: from the "
      "click until the server had mixed the first sample within 40 dB of the peak):")
print(f"  {'band':>4} {'punch':>5} {'onset ms':>8} {'heard ms':>8} {'RMS100':>7} {'peak':>6} "
      f"{'centr Hz':>8} {'half Hz':>7} {'pair us':>7}")
rows = {}
for number, ((band, click_ns), cost) in enumerate(zip(clicks, costs)):
    begin = frame_at(click_ns)
    end = begin + int(1.1 * rate)
    x = recording[begin:end]
    peak = np.abs(x).max()
    if peak == 0:
        print(f"  {band:>4} {number // 6 + 1:>5}  not heard")
        continue
    loud = np.flatnonzero(np.abs(x) >= 0.01 * peak)
    first, last = loud[0], loud[-1]
    onset_ms = (arrival_of(begin + first) - click_ns) / 1e6
    heard = x[first:last + 1]
    figures = (onset_ms, (last + 1 - first) * 1000 / rate, loudest_rms(heard), peak,
               *centroid(heard))
    rows.setdefault(band, []).append(figures)
    print(f"  {band:>4} {number // 6 + 1:>5} {figures[0]:8.1f} {figures[1]:8.1f} "
          f"{figures[2]:7.0f} {figures[3]:6.0f} {figures[4]:8.1f} {figures[5]:7.1f} {cost:7.1f}")

onsets = [row[0] for band in rows for row in rows[band]]
print(f"\n  onset after the click: at most {max(onsets):.1f} ms over {len(onsets)} punches "
      f"(goal within 25 ms: {'met' if max(onsets) <= 25 else 'NOT MET'})")
light, heavy = rows.get(1), rows.get(5)
if light and heavy:
    loudness = np.median([r[2] for r in heavy]) / np.median([r[2] for r in light])
    depth = np.median([r[4] for r in heavy]) / np.median([r[4] for r in light])
    print(f"  as heard, band 5 RMS / band 1 RMS: {loudness:.2f} "
          f"(goal at least 1.5: {'met' if loudness >= 1.5 else 'NOT MET'})")
    print(f"  as heard, band 5 centroid / band 1 centroid: {depth:.2f} "
          f"(goal at most 0.8: {'met' if depth <= 0.8 else 'NOT MET'})")
peaks = [row[3] for band in rows for row in rows[band]]
print(f"  highest peak heard: {max(peaks):.0f} of 32767")
PYTHON
