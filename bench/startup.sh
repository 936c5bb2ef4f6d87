#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Launch to the plot's pixels on screen: the program against a bare Qt 6 QMainWindow with the
# same menus and a status bar, side by side in one hyperfine run, on a private Xvfb display.
#   bench/startup.sh [BUILD_DIR] [RUNS]      (default build, 40 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-40}
file=$PWD/examples/sweep.csv
display=:$((70 + RANDOM % 20))
json=$(mktemp)
Xvfb "$display" -screen 0 1400x1000x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -f "$json"' EXIT
sleep 1
export DISPLAY=$display
# The program's profile goes to a folder of its own, so that a user's stays untouched.
export XDG_CONFIG_HOME=$(mktemp -d)
hyperfine -N --warmup 5 --runs "$runs" --export-json "$json" \
    -n sorvel "$build/bench/startup_sorvel $file" \
    -n bare-qmainwindow "$build/bench/startup_bare $file"
# Medians beside the means, and the ratio of both: a few slow runs on a shared machine move
# the mean more than the median.
if command -v python3 >/dev/null; then
    python3 - "$json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
for r in results:
    print(f'{r["command"]:18} median {r["median"] * 1000:6.1f} ms   mean {r["mean"] * 1000:6.1f} '
          f'+- {r["stddev"] * 1000:4.1f} ms')
sorvel, bare = results
print(f'ratio sorvel/bare: median {sorvel["median"] / bare["median"]:.2f}x   '
      f'mean {sorvel["mean"] / bare["mean"]:.2f}x')
PY
fi
