#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The documentation's side-by-side picture: examples/sweep.csv as an 89 x 60 mm figure at 8 pt
# with the same titles, by Sorvel, gnuplot (pdfcairo, fontscale 1: its default of 0.5 would
# set the text at 4 pt) and matplotlib, each PDF rendered at 150
# dpi by pdftoppm and put in a row with its maker's name under it.
#   bench/figure_side_by_side.sh [build/sorvel] [docs/figure-side-by-side.png]
# Needs gnuplot, python3-matplotlib, poppler-utils and imagemagick (for the documentation
# only: the program depends on none of them). matplotlib is Debian's, under /usr/bin/python3.
set -euo pipefail
sorvel=$(realpath "${1:-build/sorvel}")
root=$(realpath "$(dirname "$0")/..")
out=$(realpath -m "${2:-$root/docs/figure-side-by-side.png}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/examples/sweep.csv" sweep.csv
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

"$sorvel" sweep.csv --size 89x60mm --font-size 8 --rate 1000 --style paper \
    --title "Sweep" --ylabel "Value" --export sorvel.pdf

gnuplot -e "out='gnuplot.pdf'" "$root/bench/sweep_figure.gp"

/usr/bin/python3 - <<'PY'
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
values = [int(line) for line in open("sweep.csv") if line.strip()]
t = [i / 1000 for i in range(len(values))]
plt.rcParams.update({"font.size": 8, "font.family": "DejaVu Sans"})
fig, ax = plt.subplots(figsize=(89 / 25.4, 60 / 25.4), layout="constrained")
ax.vlines(t, 0, values, colors="black", linewidth=0.3)
ax.set_xlim(0, t[-1])
ax.set_ylim(0, 2000)
ax.set_title("Sweep")
ax.set_xlabel("Time (s)")
ax.set_ylabel("Value")
fig.savefig("matplotlib.pdf")
PY

for maker in sorvel gnuplot matplotlib; do
    pdftoppm -r 150 -png -singlefile "$maker.pdf" "$maker"
    convert "$maker.png" -background white -gravity center -font DejaVu-Sans -pointsize 16 \
        label:"$maker" -append -bordercolor white -border 12 "$maker-labelled.png"
done
convert sorvel-labelled.png gnuplot-labelled.png matplotlib-labelled.png +append \
    -bordercolor '#cccccc' -border 1 "$out"
echo "wrote $out"
