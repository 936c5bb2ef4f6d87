# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# examples/sweep.csv (copied as sweep.csv into the folder gnuplot runs in) as an 89 x 60 mm
# figure at 8 pt with Sorvel's titles, for the side-by-side scripts. The PDF's name comes from
# the caller: gnuplot -e "out='NAME.pdf'" bench/sweep_figure.gp
set terminal pdfcairo size 3.50394in,2.36220in font "DejaVu Sans,8" fontscale 1
set output out
unset key
set title "Sweep"
set xlabel "Time (s)"
set ylabel "Value"
set xrange [0:1.022]
set yrange [0:2000]
plot 'sweep.csv' using ($0/1000):1 with impulses lc rgb "black"
