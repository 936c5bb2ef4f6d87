#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Whole-process PNG exports side by side with gnuplot's png terminal (hyperfine -N), and the
# files' sizes: 1023 random samples of 0..2000 (one of them 2000; noisy), examples/sweep.csv and
# examples/decay.csv (smooth), each drawn as sticks at the plot's own size, (count + 140) x
# (maximum + 140), by `sorvel FILE --export out.png` and by gnuplot.
#   bench/png_vs_gnuplot.sh [build/sorvel] [runs]
# With SORVEL_BEFORE=path/to/another/sorvel that build's exports are timed in the same run.
set -euo pipefail
sorvel=$(realpath "${1:-build/sorvel}")
old=${SORVEL_BEFORE:+$(realpath "$SORVEL_BEFORE")}
runs=${2:-30}
examples=$(realpath "$(dirname "$0")/../examples")
command -v gnuplot > /dev/null || { echo "gnuplot is not installed (apt-get install gnuplot-nox)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
awk 'BEGIN { srand(11); for (n = 0; n < 1023; ++n) print (n == 511 ? 2000 : int(rand() * 2001)) }' \
    > noisy.csv
cp "$examples/sweep.csv" "$examples/decay.csv" .
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
commands=()
for input in noisy sweep decay; do
    count=$(grep -c . "$input.csv")
    maximum=$(sort -n "$input.csv" | tail -1)
    cat > "$input.gp" <<SCRIPT
set terminal png size $((count + 140)),$((maximum + 140))
set output 'g-$input.png'
unset key
set xrange [0:$count]
set yrange [0:$maximum]
plot '$input.csv' using 0:1 with impulses
SCRIPT
    [ -n "$old" ] && commands+=(-n "before: sorvel $input" "$old $input.csv --export b-$input.png")
    commands+=(-n "sorvel $input" "$sorvel $input.csv --export s-$input.png"
        -n "gnuplot png $input" "gnuplot $input.gp")
done
hyperfine -N --warmup 3 --runs "$runs" "${commands[@]}"
ls -l ./*.png | awk '{ print $5, $9 }'
