#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh              release build in build/, then its Debian package built and
#                                checked (scripts/check-package.sh)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

dir=build
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVEL_BUILD_TESTS=ON -DSORVEL_BUILD_BENCHMARKS=ON)
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    args=(-DCMAKE_BUILD_TYPE=Debug -DSORVEL_SANITIZE=ON -DSORVEL_BUILD_TESTS=ON -DSORVEL_BUILD_BENCHMARKS=OFF)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp
fi
jobs=$(nproc)
# Ninja where it is installed (scripts/install-deps.sh installs it): its .ninja_log has every
# compile's time. A tree made with another generator keeps it.
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    args+=(-G Ninja)
fi
cmake -S . -B "$dir" "${args[@]}"
cmake --build "$dir" --parallel "$jobs"
ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600
if [ "$dir" = build ]; then
    scripts/check-package.sh "$dir"
fi
