#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# SIGKILL while existing files are replaced: 400 spectra exported as PNG over their previous
# exports with -j 4, two workers killed at a random moment of each run, until KILLS kills have
# landed; then the hidden copies (.NAME.XXXXXXXX) left beside the exports are counted. A copy
# is left only by a kill between the writer's link of the new file under a hidden name and its
# rename over the old one (framework/core/FileWriter.cpp).
#   bench/kill_replace.sh [build/sorvel] [KILLS]
set -euo pipefail
sorvel=$(realpath "${1:-build/sorvel}")
kills=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir in out
for ((i = 0; i < 400; ++i)); do
    awk -v seed="$i" 'BEGIN { srand(seed); for (n = 0; n < 1023; ++n) print int(rand() * 2001) }' \
        > "$(printf 'in/run%03d.csv' "$i")"
done
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
run() { "$sorvel" in/*.csv -j 4 --fourier --export 'out/{stem}.png'; }
run # the exports that the runs below replace
start=$(date +%s%N)
run
micros=$((($(date +%s%N) - start) / 1000))
echo "one run: $((micros / 1000)) ms"

landed=0
runs=0
hidden=0
while [ "$landed" -lt "$kills" ]; do
    # A session of its own, so that its workers can be waited for as its process group.
    setsid "$sorvel" in/*.csv -j 4 --fourier --export 'out/{stem}.png' 2>/dev/null &
    main=$!
    # A moment anywhere in the run's life.
    delay=$((RANDOM * 32768 + RANDOM))
    delay=$((delay % micros))
    sleep "$(printf '0.%06d' "$delay")"
    workers=$(cat /proc/"$main"/task/*/children 2>/dev/null || true)
    for pid in $(printf '%s\n' $workers | shuf -n 2); do
        kill -KILL "$pid" 2>/dev/null && landed=$((landed + 1))
    done
    wait "$main" || true
    # Workers that outlive the starter finish (or are ended) first: a hidden name that a worker
    # is about to rename is no copy left behind.
    while kill -0 -- "-$main" 2>/dev/null; do sleep 0.01; done
    runs=$((runs + 1))
    left=$(find out -name '.*.png.*' | wc -l)
    hidden=$((hidden + left))
    find out -name '.*.png.*' -exec rm -f {} +
done
echo "kills: $landed in $runs runs; hidden copies left: $hidden"
