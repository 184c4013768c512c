#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer harnesses of the picture and WAV readers and of pugnaro-target's way from
# a photo to a target with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/, makes their seed corpora there, and runs each for PUGNARO_FUZZ_SECONDS (default
# 60), every one whatever another finds. A crash, a leak, a violated property, an out-of-memory
# or an input that takes over PUGNARO_FUZZ_TIMEOUT seconds (default 10: the sanitizers slow the
# readers several times over, more on a busy machine, so the strict time check lives in the
# benchmark) counts as a finding; what each fuzzer found is left in build-fuzz/findings/, and the
# run fails at the end if any found something. The corpora grow as it runs, so a later run
# starts where this one ended.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh cmake make qt6-base-dev libpulse-dev pkg-config clang \
    libclang-rt-14-dev libheif-dev libheif-examples libopencv-imgproc-dev

seconds=${PUGNARO_FUZZ_SECONDS:-60}
timeout=${PUGNARO_FUZZ_TIMEOUT:-10}
CXX=clang++ cmake -S . -B build-fuzz -DPUGNARO_FUZZ=ON ${PUGNARO_CMAKE_ARGS:-}
cmake --build build-fuzz --parallel "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
mkdir -p build-fuzz/findings
found=()
for harness in picture wav photo; do
    echo "== fuzz_$harness for $seconds s"
    if build-fuzz/tests/fuzz/fuzz_$harness -max_total_time="$seconds" -timeout="$timeout" \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/findings/"$harness"- build-fuzz/corpus/"$harness"; then
        echo "== fuzz_$harness: nothing found"
    else
        echo "== fuzz_$harness: found something, kept in build-fuzz/findings/$harness-*"
        found+=("$harness")
    fi
done
if ((${#found[@]})); then
    echo "fuzzing found something in: ${found[*]}"
    exit 1
fi
echo "fuzzing found nothing"
