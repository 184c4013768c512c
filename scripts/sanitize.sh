#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything again with AddressSanitizer (leak checking on) and UndefinedBehaviorSanitizer
# into build-sanitize/, and runs every test there. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
"./scripts/setup.sh" # the packages, and the ordinary build the README's commands use

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=23
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside the system's own libraries (font configuration, D-Bus, sound server client)
# are theirs, not ours.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPUGNARO_SANITIZE=ON ${PUGNARO_CMAKE_ARGS:-}
cmake --build build-sanitize --parallel "$(nproc)"
# The packaging tests build and install the release package; they say nothing about memory.
QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure --timeout 1200 \
    --label-exclude packaging
