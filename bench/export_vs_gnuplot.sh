#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Whole-process vector exports side by side with gnuplot (hyperfine -N): 1023 random samples
# of 0..2000 (one of them 2000), drawn as sticks at the plot's own size, (count + 140) x
# (maximum + 140), by `sorvel --export` and by gnuplot's svg and pdfcairo terminals; then a
# batch run that only prints the readout, which is what start-up alone costs.
#   bench/export_vs_gnuplot.sh [build/sorvel] [runs]
# With SORVEL_BEFORE=path/to/another/sorvel that build's svg, pdf and readout runs are timed in
# the same run.
set -euo pipefail
sorvel=$(realpath "${1:-build/sorvel}")
old=${SORVEL_BEFORE:+$(realpath "$SORVEL_BEFORE")}
runs=${2:-30}
command -v gnuplot > /dev/null || { echo "gnuplot is not installed (apt-get install gnuplot-nox)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
awk 'BEGIN { srand(11); for (n = 0; n < 1023; ++n) print (n == 511 ? 2000 : int(rand() * 2001)) }' \
    > f.csv
width=$((1023 + 140))
height=$((2000 + 140))
for term in "svg size $width,$height" "pdfcairo size ${width}/72.0,${height}/72.0"; do
    ext=${term%% *}
    ext=${ext#pdfcairo}
    ext=${ext:-pdf}
    cat > "plot_$ext.gp" <<SCRIPT
set terminal $term
set output 'g.$ext'
unset key
set xrange [0:1024]
set yrange [0:2000]
plot 'f.csv' using 0:1 with impulses
SCRIPT
done
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
before=()
if [ -n "$old" ]; then
    before=(-n "before: sorvel svg" "$old f.csv --export b.svg"
        -n "before: sorvel pdf" "$old f.csv --export b.pdf"
        -n "before: sorvel readout only" "$old f.csv --readout")
fi
hyperfine -N --warmup 3 --runs "$runs" "${before[@]}" \
    -n "sorvel svg" "$sorvel f.csv --export s.svg" \
    -n "gnuplot svg" "gnuplot plot_svg.gp" \
    -n "sorvel pdf" "$sorvel f.csv --export s.pdf" \
    -n "gnuplot pdfcairo" "gnuplot plot_pdf.gp" \
    -n "sorvel readout only" "$sorvel f.csv --readout"
ls -l ${old:+b.svg b.pdf} s.svg g.svg s.pdf g.pdf | awk '{ print $5, $9 }'
