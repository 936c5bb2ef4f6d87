#!/bin/sh
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Renders the window icons from their SVG sources. The program shows the PNGs: Qt reads PNG
# itself, while an SVG icon would load the SVG icon engine and image plugins at every start.
set -eu
cd "$(dirname "$0")"
rsvg-convert -w 48 -h 48 sorvel.svg -o sorvel-48.png
rsvg-convert -w 32 -h 32 document.svg -o document-32.png
