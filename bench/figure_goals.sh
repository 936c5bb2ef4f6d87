#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The figure's goals, measured: examples/sweep.csv and its spectrum at 1000 samples a second,
# as 89 x 60 mm figures at 8 pt, in PDF, SVG and PNG (300 dpi). For each: the page or picture
# size (pdfinfo, the SVG's width, height and viewBox, the PNG's header), the text heights
# (pdftotext -bbox words, 0.7 to 1.25 times 8 pt; SVG font-size times the viewBox's scale),
# the tick numbers (inside the page, on one round step from 0), the text boxes that overlap
# (none), the sticks outside the frame (none); then writing the PDF side by side with gnuplot's
# pdfcairo terminal drawing the same figure (impulses, same size, font and titles), hyperfine
# -N, and the files' sizes.
#   bench/figure_goals.sh [build/sorvel] [runs]
set -euo pipefail
sorvel=$(realpath "${1:-build/sorvel}")
runs=${2:-30}
root=$(realpath "$(dirname "$0")/..")
for tool in pdfinfo pdftotext python3 hyperfine; do
    command -v $tool > /dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/examples/sweep.csv" sweep.csv
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

figure=(--size 89x60mm --font-size 8 --rate 1000 --style paper)
for kind in sweep spectrum; do
    extra=()
    title="Sweep"
    if [ $kind = spectrum ]; then
        extra=(--fourier --ylabel "Magnitude")
        title="Spectrum of the sweep"
    else
        extra=(--ylabel "Value")
    fi
    for ext in pdf svg png; do
        "$sorvel" sweep.csv "${extra[@]}" "${figure[@]}" --title "$title" --export "$kind.$ext"
    done
    pdfinfo "$kind.pdf" > "$kind.pdfinfo"
    pdftotext -bbox "$kind.pdf" "$kind.bbox.html"
done

python3 - <<'PY'
import math, re, struct, zlib

def round_step(values):
    if not values or abs(values[0]) > 1e-9:
        return False
    if len(values) < 2:
        return True
    step = values[1] - values[0]
    e = math.floor(math.log10(step))
    m = step / 10 ** e
    if not any(abs(m - r) < 1e-6 for r in (1, 2, 5, 10)):
        return False
    return all(abs((b - a) - step) < 1e-6 * step for a, b in zip(values, values[1:]))

def number(text):
    try:
        return float(text)
    except ValueError:
        return None

def overlaps(boxes):
    n = 0
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            if a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]:
                n += 1
    return n

print("goal: page 252.3 x 170.1 pt; words 5.6 to 10.0 pt high; ticks inside, round;")
print("      no overlaps; sticks inside the frame; PNG 1051 x 709 px at 300 dpi")
for kind in ("sweep", "spectrum"):
    info = open(f"{kind}.pdfinfo").read()
    size = re.search(r"Page size:\s+([0-9.]+) x ([0-9.]+) pts", info)
    w, h = float(size.group(1)), float(size.group(2))
    words = [(float(a), float(b), float(c), float(d), t) for a, b, c, d, t in re.findall(
        r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>',
        open(f"{kind}.bbox.html").read())]
    # The value axis's title is turned: its height is its width across.
    heights = [(x1 - x0) if t in ("Value", "Magnitude") else (y1 - y0)
               for x0, y0, x1, y1, t in words]
    inside = all(x0 >= 0 and y0 >= 0 and x1 <= w + 0.05 and y1 <= h + 0.05
                 for x0, y0, x1, y1, _ in words)
    nums = [(x0, y0, x1, y1, number(t)) for x0, y0, x1, y1, t in words if number(t) is not None]
    bottom = max(y0 for _, y0, _, _, _ in nums)
    xs = sorted(v for _, y0, _, _, v in nums if abs(y0 - bottom) < 0.5)
    ys = sorted(v for _, y0, _, _, v in nums if abs(y0 - bottom) >= 0.5)
    print(f"{kind} pdf: page {w:.1f} x {h:.1f} pt, {len(words)} words {min(heights):.2f} to "
          f"{max(heights):.2f} pt high ({min(heights) / 8:.2f} to {max(heights) / 8:.2f} x 8 pt), "
          f"inside the page: {inside}, overlaps: {overlaps([x[:4] for x in words])}")
    print(f"  x ticks {xs} round: {round_step(xs)}; value ticks {ys} round: {round_step(ys)}")

    svg = open(f"{kind}.svg").read()
    head = re.search(r'width="([0-9.]+)mm" height="([0-9.]+)mm" viewBox="0 0 ([0-9.]+) ([0-9.]+)"', svg)
    scale = float(head.group(1)) / 25.4 * 72 / float(head.group(3))
    fonts = sorted({float(f) * scale for f in re.findall(r'font-size="([0-9.]+)"', svg)})
    paths = re.findall(r'stroke-width="([0-9.]+)" d="([^"]*)"', svg)
    frame = [p for wdt, p in paths if float(wdt) == 0.8][0]
    fx = [float(v) for v in re.findall(r"[MH]([0-9.]+)", frame)]
    fy = [float(v) for v in re.findall(r"[ V]([0-9.]+)", frame)]
    left, right, top, bot = min(fx), max(fx), min(fy), max(fy)
    sticks = [p for wdt, p in paths if float(wdt) < 0.6]
    segs = [tuple(map(float, s)) for p in sticks for s in re.findall(r"M([0-9.]+) ([0-9.]+)V([0-9.]+)", p)]
    outside = sum(1 for x, y1, y2 in segs if not (left < x < right and top <= min(y1, y2) and max(y1, y2) <= bot))
    print(f"{kind} svg: {head.group(1)} x {head.group(2)} mm, viewBox {head.group(3)} x {head.group(4)}, "
          f"texts at {fonts} pt, {len(segs)} sticks, outside the frame: {outside}")

    png = open(f"{kind}.png", "rb").read()
    pw, ph = struct.unpack(">II", png[16:24])
    at = png.find(b"pHYs")
    dpm = struct.unpack(">I", png[at + 4:at + 8])[0] if at > 0 else 0
    print(f"{kind} png: {pw} x {ph} px at {dpm * 0.0254:.1f} dpi")
PY

# gnuplot's pdfcairo terminal drawing the same figure.
if command -v gnuplot > /dev/null; then
    gnuplot -e "out='g.pdf'" "$root/bench/sweep_figure.gp"
    hyperfine -N --warmup 3 --runs "$runs" \
        -n "sorvel figure pdf" "$sorvel sweep.csv ${figure[*]} --ylabel Value --title Sweep --export s.pdf" \
        -n "gnuplot pdfcairo" "gnuplot -e \"out='g.pdf'\" $root/bench/sweep_figure.gp"
    ls -l s.pdf g.pdf sweep.svg sweep.png | awk '{ print $5, $9 }'
else
    echo "gnuplot is not installed (apt-get install gnuplot-nox): no side-by-side timing"
fi
