#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Batch runs at scale: 200 files of 1023 samples through
#   --fourier --range 10:200 --rms --readout --export 'out/{stem}.csv'
# as 200 separate runs, as one run with -j 1, and as one run with -j 8, side by side
# (hyperfine -N), then the peak memory of -j 1 over a tenth of the files and over all.
#
# A spectrum offers no Select Range command, so with --fourier that line ends every file with
# status 2 after its spectrum, before its readout and export (hyperfine -i). The same is timed
# with --single 10, which a spectrum takes, so that the readout and the export run too.
#   bench/batch_files.sh [build/sorvel] [files]
set -euo pipefail
sorvel=$(realpath "${1:-build/sorvel}")
count=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir runs out
for ((i = 0; i < count; ++i)); do
    awk -v seed="$i" 'BEGIN { srand(seed); for (n = 0; n < 1023; ++n) print int(rand() * 2001) }' \
        > "runs/run$i.csv"
done
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

compare() {
    local options="$1"
    cat > separate.sh <<SCRIPT
for f in runs/*.csv; do
    "$sorvel" "\$f" $options --export "out/\$(basename "\$f" .csv).csv" > /dev/null 2>&1
done
true
SCRIPT
    echo "== $options"
    hyperfine -N -i --warmup 1 --runs 5 \
        -n "$count separate runs" "bash separate.sh" \
        -n "one run, -j 1" "$sorvel -j 1 $options --export out/{stem}.csv $(echo runs/*.csv)" \
        -n "one run, -j 8" "$sorvel -j 8 $options --export out/{stem}.csv $(echo runs/*.csv)"
}
compare "--fourier --range 10:200 --rms --readout"
compare "--fourier --single 10 --readout"
options=(--fourier --single 10 --readout)

# Memory stays flat: the peak of a run over every file against one over a tenth of them.
for n in $((count / 10)) "$count"; do
    files=$(ls runs/*.csv | head -n "$n")
    # shellcheck disable=SC2086
    /usr/bin/time -f "-j 1 over $n files: peak %M KiB" "$sorvel" -j 1 "${options[@]}" \
        --export 'out/{stem}.csv' $files > /dev/null
done
