#!/bin/sh
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Renders the window icons from their SVG sources. The program shows the PNGs: Qt reads PNG
# itself, while an SVG icon would load the SVG icon engine and image plugins at every start.
# Also renders the program's icon at the hicolor theme's sizes, for the package
# (packaging/icons/NxN/sorvel.png), so that building it needs no SVG renderer.
set -eu
cd "$(dirname "$0")"
rsvg-convert -w 48 -h 48 sorvel.svg -o sorvel-48.png
rsvg-convert -w 32 -h 32 document.svg -o document-32.png
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "../packaging/icons/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" sorvel.svg -o "../packaging/icons/${size}x${size}/sorvel.png"
done
