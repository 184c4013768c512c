#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the game (A), the floor for its window (F: the same window without sound or timers) and
an empty window of its size (B) in turns, A F B A F B, on an X server that run.sh started, and
prints one table comparing the game with both, each figure beside its target. In the first runs
it also runs the empty window with a small patch repainted ten times a second (C), the toolkit's
floor for a sweeping meter, and the game with no sound server to reach (N), for the sound
figures alone. All run with PUGNARO_BENCH_PROBE set, which makes them print a line at the end of
every paint pass (see probe.cpp)."""

import argparse
import ctypes
import math
import os
import signal
import statistics
import subprocess
import sys
import threading
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")
RSS_AT_S = 5.0
CPU_SPAN_S = 10.0
SOUND_INTERVAL_MS = 10
SOUND_CALM_PAIRS = 100
FROZEN_S = 2.0
SOUND_SETTLE_S = 1.0  # for the probe's own player to open before its pairs are timed
NO_SOUND_SERVER = "unix:/nonexistent"
LINE_TIMEOUT_S = 5.0
# Each program starts once the last one's ending, and the sound server's, has died down.
QUIET_BEFORE_START_S = 1.0
FLOOR_RUNS = 5

# The targets, each printed beside its figure.
STARTUP_MAX_RATIO = 1.15  # A/F
RSS_MAX_EXTRA_MB = 3.0  # A-F
SWEEP_CPU_MAX_RATIO = 1.1  # A/C
CLICK_P99_MAX_MS = 16.0  # A
PAIR_MAX_MS = 1.0  # A and N, the largest
POWER_STEP_S = 0.1  # the power counter's step

# What shows that a click took effect, by the named widget its paint pass includes.
DISTANCE, POWER, HEALING = "distance", "power", "healing"
CLICKS = [  # (figure, widget clicked, widget painted only once the click took effect)
    (DISTANCE, "Command2", "Label7"),
    (POWER, "Command1", "Picture2"),
    (HEALING, "Picture2", "Command2"),
]


def now():
    return time.clock_gettime(time.CLOCK_BOOTTIME)


class Mouse:
    """Real presses through the XTest extension, as the server's own input."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit(f"cannot open display {display}")

    def click(self, x, y):
        """Clicks at (x, y); returns the time just before the press was sent."""
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XSync(self.dpy, 0)
        pressed = now()
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x11.XFlush(self.dpy)
        return pressed


class Program:
    """One run of a probed program, its output lines collected as they come."""

    def __init__(self, argv, cwd, log, extra_env=None):
        env = dict(os.environ, PUGNARO_BENCH_PROBE="1", **(extra_env or {}))
        self.proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=log)
        self.pid = self.proc.pid
        with open(f"/proc/{self.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        self.started = int(fields[19]) / CLK_TCK  # field 22: start time after boot
        self.lines = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            with self.cond:
                self.lines.append(raw.decode(errors="replace").rstrip("\n"))
                self.cond.notify_all()
        with self.cond:
            self.lines.append(None)
            self.cond.notify_all()

    def wait_for(self, match, start=0, timeout=LINE_TIMEOUT_S):
        """The index and words of the first line from index start on that match accepts."""
        deadline = time.monotonic() + timeout
        with self.cond:
            i = start
            while True:
                while i < len(self.lines):
                    line = self.lines[i]
                    if line is None:
                        raise RuntimeError(f"pid {self.pid} ended early")
                    words = line.split()
                    if words and match(words):
                        return i, words
                    i += 1
                left = deadline - time.monotonic()
                if left <= 0:
                    raise RuntimeError(f"pid {self.pid}: timed out waiting")
                self.cond.wait(left)

    def paint_after(self, t, widget, start=0):
        return self.wait_for(lambda w: w[0] == "paint" and float(w[1]) >= t and
                             widget in w[2].split(","), start)

    def tell(self, text):
        self.proc.stdin.write(text.encode() + b"\n")
        self.proc.stdin.flush()

    def cpu_seconds(self):
        """CPU time of every thread, from the scheduler's nanosecond counters."""
        total = 0
        for task in os.listdir(f"/proc/{self.pid}/task"):
            try:
                with open(f"/proc/{self.pid}/task/{task}/schedstat") as stat:
                    total += int(stat.read().split()[0])
            except FileNotFoundError:
                pass
        return total / 1e9

    def peak_rss_mb(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        raise RuntimeError("no VmHWM")

    def end(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def sleep_until(t):
    while (left := t - now()) > 0:
        time.sleep(min(left, 0.5))


def start_program(kind, args, size, log):
    if kind in "AN":
        argv = [os.path.join(args.build, "bench", "bench_game")]
    elif kind == "F":
        argv = [os.path.join(args.build, "bench", "bench_floor")]
    else:
        argv = [os.path.join(args.build, "bench", "bench_empty"), *map(str, size)]
        if kind == "C":
            argv.append("ticking")
    extra_env = {"PULSE_SERVER": NO_SOUND_SERVER} if kind == "N" else None
    return Program(argv, args.build, log, extra_env)


def time_sound_pairs(program, states, sound_server, figures):
    """Has the probe open a player of its own, then times its pairs in each state in turn."""
    mark = len(program.lines)
    program.tell("sound open")
    program.wait_for(lambda w: w[:2] == ["sound", "opened"], mark)
    time.sleep(SOUND_SETTLE_S)
    for state in states:
        count = int(FROZEN_S * 1000 / SOUND_INTERVAL_MS) if state == "frozen" else SOUND_CALM_PAIRS
        if state == "frozen":
            os.kill(sound_server, signal.SIGSTOP)
        try:
            mark = len(program.lines)
            program.tell(f"pairs {count} {SOUND_INTERVAL_MS}")
            done, _ = program.wait_for(lambda w: w[:2] == ["pairs", "done"], mark,
                                       timeout=FROZEN_S + 10)
        finally:
            if state == "frozen":
                os.kill(sound_server, signal.SIGCONT)
        with program.cond:
            figures["sound_" + state] += [float(line.split()[1]) / 1000
                                          for line in program.lines[mark:done]
                                          if line.startswith("pair ")]
    with program.cond:
        figures["silenced"] += [line for line in program.lines
                                if line and line.startswith("silenced ")]


def run_once(kind, args, mouse, size, figures, log):
    time.sleep(QUIET_BEFORE_START_S)
    program = start_program(kind, args, size, log)
    try:
        first, words = program.wait_for(lambda w: w[0] == "paint", timeout=30)
        figures["startup"].append((float(words[1]) - program.started) * 1000)
        places, index = {}, first + 1
        while True:
            index, words = program.wait_for(lambda w: w[0] != "paint", index)
            index += 1
            if words[:2] == ["places", "told"]:
                break
            if words[0] == "qt":
                figures["qt"] = words[1]
            elif words[0] in ("window", "widget"):
                x, y, w, h = map(int, words[2:6])
                places[words[1]] = (x + w // 2, y + h // 2)
                if words[0] == "window":
                    figures["size"] = (w, h)
        if kind == "N":
            time_sound_pairs(program, ["absent"], args.sound_server, figures)
            return

        sleep_until(program.started + RSS_AT_S)
        figures["rss"].append(program.peak_rss_mb())
        cpu_start, t_start = program.cpu_seconds(), now()
        sleep_until(t_start + CPU_SPAN_S)
        figures["cpu"].append((program.cpu_seconds() - cpu_start) / (now() - t_start) * 100)
        if kind == "C":
            return

        for _ in range(args.bouts):
            for figure, clicked, shown in CLICKS:
                if kind == "B":
                    clicked = shown = "empty"
                if figure == POWER and kind == "A":
                    # The power counter shows no number before its first tick, a counter's step
                    # after the distance click; the button may be painted sooner for other
                    # reasons (the pointer now over it). The floor's counter steps as the
                    # distance is stopped, and keeps its number.
                    program.paint_after(pressed + POWER_STEP_S, "Command1", index)
                mark = len(program.lines)
                pressed = mouse.click(*places[clicked])
                index, words = program.paint_after(pressed, shown, mark)
                figures[figure].append((float(words[1]) - pressed) * 1000)
                index += 1
            time.sleep(0.05)

        if kind == "A":
            time_sound_pairs(program, ["calm", "frozen"], args.sound_server, figures)
    finally:
        program.end()


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, math.ceil(p / 100 * len(ordered)) - 1))]


def spread(values, digits):
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}..{max(values):.{digits}f})")


def ratio(a, b):
    return a / b if b > 0 else math.inf


def met(ok):
    return "yes" if ok else "NO"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True)
    parser.add_argument("--display", required=True)
    parser.add_argument("--sound-server", type=int, required=True, help="its pid")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--responses", type=int, default=200)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.bouts = math.ceil(args.responses / args.runs)

    mouse = Mouse(args.display)
    figures = {kind: {name: [] for name in ("startup", "rss", "cpu", DISTANCE, POWER, HEALING,
                                           "sound_calm", "sound_frozen", "sound_absent",
                                           "silenced")}
               for kind in "AFBCN"}
    size = None
    with open(args.log, "ab") as log:
        for i in range(args.runs):
            for kind in "AFBCN" if i < FLOOR_RUNS else "AFB":
                print(f"run {i + 1}/{args.runs} {kind}", file=sys.stderr, flush=True)
                run_once(kind, args, mouse, size, figures[kind], log)
                if kind == "A":
                    size = figures["A"]["size"]

    a, f, b, c, n = (figures[kind] for kind in "AFBCN")
    median = statistics.median
    rows = [("figure", "A: game", "F: floor", "B: empty window", "A against F / B", "target",
             "met")]

    startup_af = ratio(median(a["startup"]), median(f["startup"]))
    rows.append(("start-up, ms: median (min..max)",
                 *(spread(x["startup"], 1) for x in (a, f, b)),
                 f"{startup_af:.2f}x / {ratio(median(a['startup']), median(b['startup'])):.2f}x",
                 f"A/F <= {STARTUP_MAX_RATIO}", met(startup_af <= STARTUP_MAX_RATIO)))

    rss_af = median(a["rss"]) - median(f["rss"])
    rows.append(("peak RSS after 5 s, MB: median (min..max)",
                 *(spread(x["rss"], 1) for x in (a, f, b)),
                 f"{rss_af:+.1f} / {median(a['rss']) - median(b['rss']):+.1f} MB",
                 f"A-F <= {RSS_MAX_EXTRA_MB:.0f} MB", met(rss_af <= RSS_MAX_EXTRA_MB)))

    cpu_ac = ratio(median(a["cpu"]), median(c["cpu"]))
    rows.append(("CPU while aiming, % of a core: median (min..max)",
                 *(spread(x["cpu"], 2) for x in (a, f, b)), "-", "-", "-"))
    rows.append((f"  C: B repainting a patch 10 times a second (n={len(c['cpu'])})", "-", "-",
                 spread(c["cpu"], 2), f"A/C {cpu_ac:.2f}x", f"A/C <= {SWEEP_CPU_MAX_RATIO}",
                 met(cpu_ac <= SWEEP_CPU_MAX_RATIO)))

    for figure in (DISTANCE, POWER, HEALING):
        p99 = [percentile(x[figure], 99) for x in (a, f, b)]
        rows.append((f"{figure} click to paint, ms: p50 / p99 (n={len(a[figure])})",
                     *(f"{percentile(x[figure], 50):.1f} / {p:.1f}"
                       for x, p in zip((a, f, b), p99)),
                     f"p99 {ratio(p99[0], p99[1]):.2f}x / {ratio(p99[0], p99[2]):.2f}x",
                     f"A p99 <= {CLICK_P99_MAX_MS:.0f} ms", met(p99[0] <= CLICK_P99_MAX_MS)))

    for state, x in (("calm", a), ("frozen", a), ("absent", n)):
        values = x["sound_" + state]
        rows.append((f"rewind+play pair, ms, sound server {state}: p50 / max (n={len(values)})",
                     f"{percentile(values, 50):.3f} / {max(values):.3f}", "-", "-", "-",
                     f"max <= {PAIR_MAX_MS:.0f} ms", met(max(values) <= PAIR_MAX_MS)))

    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    print()
    for i, row in enumerate(rows):
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
        if i == 0:
            print("  ".join("-" * width for width in widths))
    absent_runs = len(figures["N"]["startup"])
    silenced = sorted(set(line.split(" ", 1)[1] for line in n["silenced"]))
    print(f"\nWith no sound server ({NO_SOUND_SERVER}), the probe's player gave up in "
          f"{len(n['silenced'])} of {absent_runs} runs"
          + (f": {'; '.join(silenced)}" if silenced else "") + ".")
    if a["silenced"]:
        print(f"Beside a running sound server the probe's player gave up too: {a['silenced'][0]}")
    with open("/proc/cpuinfo") as cpuinfo:
        model = next((line.split(":", 1)[1].strip() for line in cpuinfo
                      if line.startswith("model name")), "unknown CPU")
    print(f"Machine: {os.cpu_count()} cores ({model}), Qt {a.get('qt', '?')}, "
          f"{args.runs} runs each, A F B alternating, window {size[0]}x{size[1]}")


if __name__ == "__main__":
    main()
