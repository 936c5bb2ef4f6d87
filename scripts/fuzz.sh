#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Fuzzes the sample file reader with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) for SECONDS seconds in JOBS processes (default 2), starting from
# the bundled examples and the test fixtures. Exits non-zero when the fuzzer finds a crash, a
# sanitizer report, a leak, a broken invariant or an input that exhausts memory; the input is
# kept in build-fuzz/artifacts/.
#   scripts/fuzz.sh 30       what CI runs: 2 processes for 30 s, a minute of fuzzing
#   scripts/fuzz.sh 3600 8   a longer run by hand
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
jobs=${2:-2}
case "$seconds$jobs" in
    '' | *[!0-9]*) echo "usage: $0 SECONDS [JOBS]" >&2; exit 2 ;;
esac

scripts/install-deps.sh

dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVEL_FUZZ=ON \
    -DSORVEL_BUILD_TESTS=OFF -DSORVEL_BUILD_BENCHMARKS=OFF
cmake --build "$dir" --parallel "$(nproc)" --target fuzz_reader

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
# The sample files only: tests/data also holds folders of reference pictures.
find examples tests/data -maxdepth 1 -type f -name "*.csv" -exec cp {} "$corpus"/ \;
mkdir -p "$dir/artifacts"

# A smaller quarantine than AddressSanitizer's 256 MB keeps the fuzzer's own memory well
# under the RSS limit, which is there to catch the reader.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

"$dir/fuzz/fuzz_reader" -fork="$jobs" -max_total_time="$seconds" -rss_limit_mb=512 \
    -max_len=65536 -timeout=10 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$corpus"
