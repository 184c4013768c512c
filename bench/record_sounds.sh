#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Records what the sound players really send to a sound server, and prints figures: how much of
# each sound is heard, where re-triggered sounds start, the pitch and length of a sine in every
# WAV format, and bouts before and after the server restarts. Runs its own PulseAudio whose
# output is a pipe read into a file, clocked by the system clock, so the recording keeps real
# time from its first sample.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-packages.sh pulseaudio pulseaudio-utils python3 python3-numpy
./scripts/setup.sh >/dev/null

rate=44100
work=$(mktemp -d /tmp/pugnaro-record.XXXXXX)
pulse_pid=
cat_pid=
driver_pid=
cleanup() {
    [[ -n $driver_pid ]] && kill "$driver_pid" 2>/dev/null
    [[ -n $pulse_pid ]] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
    [[ -n $cat_pid ]] && kill "$cat_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Starts the server, its output recorded into the file named, on the socket it always has. Its
# processes leave fd 3 alone, the players' input below, which must end when the script closes it.
start_server() {
    rm -f "$work/sink"
    mkfifo "$work/sink"
    cat "$work/sink" >"$1" 3>&- &
    cat_pid=$!
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$1.log" \
        --load="module-pipe-sink file=$work/sink format=s16le rate=$rate channels=2 use_system_clock_for_timing=yes" \
        --load=module-native-protocol-unix 3>&- &
    pulse_pid=$!
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
}

# Ends it as a session ends its server, and closes its recording.
stop_server() {
    kill "$pulse_pid"
    wait "$pulse_pid" 2>/dev/null || true
    pulse_pid=
    wait "$cat_pid" || true
    cat_pid=
}

start_server "$work/recording.raw"

player=build/bench/drive_sound_player
files=(build/wav/cricca.wav build/wav/Notify.wav)
for format in u8 s16 s24 s32 f32; do
    for channels in 1 2; do
        for file_rate in 22050 48000; do
            file="$work/sine-$format-$channels-$file_rate.wav"
            "$player" make "$format" "$channels" "$file_rate" 0.5 "$file"
            files+=("$file")
        done
    done
done

# Each sound once, then the punch re-triggered 8 times, 150 ms apart; 400 ms of silence between.
plays=()
for file in "${files[@]}"; do
    "$player" play "$file" 1 10 300 900 >/dev/null
    plays+=("$file")
done
"$player" play build/wav/cricca.wav 8 150 300 700 >/dev/null
sleep 0.3
stop_server

# Bouts across a restart of the server, by one pair of players that lives through it, as the
# game's own do: the punch, then the healing a second later. A bout before the restart, one while
# no server is there, whose punch tries to reach it, then two once the server is back, the first
# of them more than the wait between tries after that punch.
start_server "$work/before.raw"
mkfifo "$work/bouts"
"$player" bouts build/wav/cricca.wav build/wav/Notify.wav 1000 <"$work/bouts" >"$work/bouts.log" &
driver_pid=$!
exec 3>"$work/bouts"
sleep 0.5
printf 'before\nbout\n' >&3
sleep 3
stop_server
printf 'without a server\nbout\n' >&3
sleep 2
start_server "$work/after.raw"
sleep 1.5
printf 'after\nbout\n' >&3
sleep 2.5
printf 'bout\n' >&3
sleep 2.5
exec 3>&-
wait "$driver_pid"
driver_pid=
stop_server

# Debian's own Python, which the numpy package is for.
/usr/bin/python3 - "$work/recording.raw" "$rate" "$work/before.raw" "$work/after.raw" \
    "$work/bouts.log" "${plays[@]}" <<'PYTHON'
import struct
import sys

import numpy as np

recording_path, rate, before_path, after_path, bouts_path, *plays = sys.argv[1:]
rate = int(rate)


def read_recording(path):
    return np.fromfile(path, dtype="<i2").reshape(-1, 2).astype(np.float64) / 32768


recording = read_recording(recording_path)
QUIET = 10 ** (-50 / 20)  # -50 dBFS
GAP = int(0.2 * rate)  # silence that separates two plays


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    at, fmt = 12, None
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        if cid == b"fmt ":
            tag, channels, file_rate, _, _, bits = struct.unpack_from("<HHIIHH", data, at + 8)
            fmt = (tag, channels, file_rate, bits)
        elif cid == b"data":
            raw = data[at + 8:at + 8 + size]
            break
        at += 8 + size + (size & 1)
    tag, channels, file_rate, bits = fmt
    if bits == 8:
        x = (np.frombuffer(raw, np.uint8).astype(np.float64) - 128) / 128
    elif bits == 16:
        x = np.frombuffer(raw, "<i2") / 32768
    elif bits == 24:
        b = np.frombuffer(raw, np.uint8).reshape(-1, 3).astype(np.int32)
        v = b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)
        x = np.where(v >= 1 << 23, v - (1 << 24), v) / float(1 << 23)
    elif tag == 3:
        x = np.frombuffer(raw, "<f4").astype(np.float64)
    else:
        x = np.frombuffer(raw, "<i4") / float(1 << 31)
    return x.reshape(-1, channels), file_rate


def loud(x):
    return np.flatnonzero(np.abs(x).max(axis=1) > QUIET)


def segments(x):
    idx = loud(x)
    if len(idx) == 0:
        return []
    breaks = np.flatnonzero(np.diff(idx) > GAP)
    starts = np.concatenate(([idx[0]], idx[breaks + 1]))
    ends = np.concatenate((idx[breaks], [idx[-1]]))
    return list(zip(starts, ends + 1))


def pitch(signal, signal_rate):
    signs = np.signbit(signal)
    crossings = np.flatnonzero(signs[1:] & ~signs[:-1])
    if len(crossings) < 2:
        return 0.0
    return (len(crossings) - 1) * signal_rate / (crossings[-1] - crossings[0])


found = segments(recording)
print(f"recording: {len(recording) / rate:.2f} s at {rate} Hz, {len(found)} sounds found, "
      f"{len(plays) + 1} played")
if len(found) != len(plays) + 1:
    sys.exit("the recording does not hold one sound per play")

print("\nwhole sounds (from the first to the last sample above -50 dBFS):")
for path, (start, end) in zip(plays[:2], found[:2]):
    x, file_rate = read_wav(path)
    idx = loud(x)
    file_ms = (idx[-1] + 1 - idx[0]) * 1000 / file_rate
    heard_ms = (end - start) * 1000 / rate
    print(f"  {path.split('/')[-1]:12} file {file_ms:6.1f} ms, heard {heard_ms:6.1f} ms, "
          f"difference {heard_ms - file_ms:+6.1f} ms")

print("\nformats (sine, 440 Hz left/mono, 660 Hz right, 500 ms):")
for path, (start, end) in zip(plays[2:], found[2:len(plays)]):
    x, file_rate = read_wav(path)
    heard = recording[start:end]
    name = path.split("/")[-1][len("sine-"):-len(".wav")]
    fmt, channels, file_rate = name.split("-")
    left, right = pitch(heard[:, 0], rate), pitch(heard[:, 1], rate)
    expected_right = 660 if channels == "2" else 440
    length = (end - start) * 1000 / rate
    print(f"  {fmt:>3} {'stereo' if channels == '2' else 'mono  '} {file_rate:>5} Hz: "
          f"left {left:6.1f} Hz (440), right {right:6.1f} Hz ({expected_right}), "
          f"length {length:6.1f} ms (500.0), peak {np.abs(heard).max():.3f} (0.500)")

print("\nre-triggers, 8 plays of the punch 150 ms apart:")
x, file_rate = read_wav(plays[0])
first = loud(x)[0]
template = x[first:first + int(0.005 * rate), 0]
start, end = found[-1]
heard = recording[start - int(0.05 * rate):end + 1, 0]
# Where the start of the sound lines up with the recording, as a normalised cross-correlation.
n = len(template)
windows = np.lib.stride_tricks.sliding_window_view(heard, n)
score = windows @ template / (np.linalg.norm(windows, axis=1) * np.linalg.norm(template) + 1e-12)
onsets = []
for i in np.argsort(-score):
    if score[i] < 0.9 or len(onsets) == 8:
        break
    if all(abs(i - o) > 0.05 * rate for o in onsets):
        onsets.append(i)
onsets.sort()
previous = None
for number, at in enumerate(onsets, 1):
    begin = at - first
    head = heard[begin:begin + first + n]
    difference = np.abs(head - x[:first + n, 0]).max() * 32768
    gap = "" if previous is None else f", {((at - previous) * 1000 / rate):6.1f} ms after the last"
    print(f"  onset {number}: {(at - onsets[0]) * 1000 / rate:7.1f} ms{gap}; first "
          f"{first + n} samples differ from the file's by at most {difference:.0f} LSB")
    previous = at
if len(onsets) != 8:
    print(f"  only {len(onsets)} onsets found")

print("\nserver restart: bouts of the punch, then the healing 1 s later, by the same two players:")
punch_path, healing_path = plays[0], plays[1]
log = open(bouts_path).read().split("\n")
for name, path, bouts in (("before", before_path, 1), ("after", after_path, 2)):
    heard = read_recording(path)
    found = segments(heard)
    print(f"  {name} the restart: {bouts} bout(s) played, {len(found)} sounds heard "
          f"in {len(heard) / rate:.2f} s")
    for number, (start, end) in enumerate(found):
        sound_path = punch_path if number % 2 == 0 else healing_path
        x, file_rate = read_wav(sound_path)
        idx = loud(x)
        file_ms = (idx[-1] + 1 - idx[0]) * 1000 / file_rate
        heard_ms = (end - start) * 1000 / rate
        head = heard[start:start + 256, 0]
        difference = np.abs(head - x[idx[0]:idx[0] + len(head), 0]).max() * 32768
        print(f"    {sound_path.split('/')[-1]:12} heard {heard_ms:6.1f} ms of {file_ms:6.1f} ms "
              f"({100 * heard_ms / file_ms:5.1f} %), first 256 samples differ from the "
              f"file's by at most {difference:.0f} LSB")
phase = ""
costs = {}
for line in log:
    word, _, rest = line.partition(" ")
    if word in ("punch", "healing"):
        costs.setdefault(phase, []).append(float(rest))
    elif word == "silenced":
        print(f"  said by a player: silenced {rest}")
    elif line:
        phase = line
for phase, pairs in costs.items():
    print(f"  {phase}: rewind()+play() on the window's thread, "
          f"{', '.join(f'{pair:.1f}' for pair in pairs)} us")
PYTHON
