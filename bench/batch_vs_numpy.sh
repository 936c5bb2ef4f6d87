#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Batch runs against one numpy process doing the same work (bench/numpy_batch.py), on the same
# generated files (1023 random samples of 0..2000 each, fixed seed), side by side:
#   1. -j 1 over N files, hyperfine -N medians: --range 10:200 --rms --readout against
#      `numpy_batch.py rms-batched`, and --fourier --single 10 --readout against `numpy_batch.py
#      spectrum-batched` (numpy at its best: the files parsed by one np.fromstring, one
#      vectorised sum of squares or one FFT over a 2-D array), the goal; beside them the same
#      jobs file by file with a Python loop over the lines (`numpy_batch.py rms`, `spectrum`);
#      the outputs of each are compared with Sorvel's first and a warning printed if they differ;
#   2. CPU time (user + sys, from hyperfine's JSON) of both jobs at -j P, P the processors this
#      process may use, against the batched numpy's;
#   3. time per file of the RMS job at -j 1 over 10, 100, 1,000 and 10,000 files (up to N), and
#      the added cost of each file from one count to the next;
#   4. peak RSS (/usr/bin/time -f %M): a readout-only run on one file, the spectrum job at -j 1
#      over 200 files, and the window showing examples/sweep.csv under a private Xvfb (VmHWM once
#      its window is mapped and has had a second to paint), beside a bare QMainWindow + QMdiArea
#      showing the same sticks (bench/window_floor.cpp) as a floor, and what the memory of each
#      is for, side by side: the libraries' pages by group, the two back buffers, heap, thread
#      stacks (bench/window_memory.sh tries settings of the environment against it).
# Each figure is printed with its goal and its ratio against the goal (at most 1.00 meets it).
# It is a measurement: it exits 0 whatever the figures, and 1 only when it cannot run.
#   bench/batch_vs_numpy.sh [build/sorvel] [N (1000)]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
sorvel=$(realpath "${1:-build/sorvel}")
count=${2:-1000}
# Debian's interpreter, which python3-numpy serves (a python3 earlier on PATH may lack it).
python=/usr/bin/python3
helper="$here/numpy_batch.py"
for tool in hyperfine /usr/bin/time Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
"$python" -c 'import numpy' 2> /dev/null || { echo "python3-numpy is not installed" >&2; exit 1; }
[ -x "$sorvel" ] || { echo "$sorvel: no such program" >&2; exit 1; }
# Each command reaches hyperfine as one argument, which Linux holds to 128 KiB: 10,000 names of
# 12 bytes fit.
[[ "$count" =~ ^[0-9]+$ && "$count" -ge 10 && "$count" -le 10000 ]] ||
    { echo "N must be from 10 to 10000" >&2; exit 1; }

work=$(mktemp -d)
xvfb=""
# shellcheck disable=SC2317  # called by the trap
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
mkdir r
generated=$((count > 200 ? count : 200))
"$python" "$helper" generate r "$generated"
# The first $1 files, as words (no pipe into head: under pipefail its early exit fails the line).
names=(r/*.csv)
files() { echo "${names[*]:0:$1}"; }
all=$(files "$count")
jobs=$(nproc)
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config"

rms_options="--range 10:200 --rms --readout"
spectrum_options="--fourier --single 10 --readout"

# Same numbers, or the race is not a fair one.
agree() {
    local name=$1 options=$2 job=$3
    # shellcheck disable=SC2086
    "$sorvel" -j 1 $all $options > "sorvel_$name.txt" || true
    # shellcheck disable=SC2086
    "$python" "$helper" "$job" $all > "numpy_$name.txt" || true
    if cmp -s "sorvel_$name.txt" "numpy_$name.txt"; then
        echo "$name: Sorvel and numpy print the same $count lines"
    else
        diff "sorvel_$name.txt" "numpy_$name.txt" > "diff_$name.txt" || true
        echo "WARNING: $name: Sorvel and numpy differ on $(grep -c '^<' "diff_$name.txt") of" \
            "$count lines, first:"
        sed -n 1,4p "diff_$name.txt"
    fi
}
agree rms "$rms_options" rms
agree spectrum "$spectrum_options" spectrum
agree rms-batched "$rms_options" rms-batched
agree spectrum-batched "$spectrum_options" spectrum-batched

# hyperfine -N over the commands given as name/command pairs; JSON into $1.
race() {
    local json=$1
    shift
    local args=()
    while [ $# -gt 0 ]; do
        args+=(-n "$1" "$2")
        shift 2
    done
    hyperfine -N --warmup 2 --runs "${RUNS:-7}" --style basic --export-json "$json" "${args[@]}" \
        > /dev/null
}
# Reads hyperfine JSON: median wall seconds or mean user + sys seconds of the command named.
figure() {
    "$python" - "$@" << 'PY'
import json, sys
path, name, what = sys.argv[1:4]
for r in json.load(open(path))["results"]:
    if r["command"] == name:
        print(r["median"] if what == "wall" else r["user"] + r["system"])
PY
}

table=()
row() { table+=("$(printf '%-50s %12s %13s %7s' "$1" "$2" "$3" "$4")"); }
ratio() { "$python" -c "import sys; print('%.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"; }
ms() { "$python" -c "import sys; print('%.1f ms' % (float(sys.argv[1]) * 1000))" "$1"; }

echo "timing -j 1 and -j $jobs over $count files (hyperfine -N)..."
race wall.json \
    "sorvel rms -j 1" "$sorvel -j 1 $all $rms_options" \
    "numpy rms" "$python $helper rms-batched $all" \
    "numpy rms, line loop" "$python $helper rms $all" \
    "sorvel spectrum -j 1" "$sorvel -j 1 $all $spectrum_options" \
    "numpy spectrum" "$python $helper spectrum-batched $all" \
    "numpy spectrum, line loop" "$python $helper spectrum $all" \
    "sorvel rms -j $jobs" "$sorvel -j $jobs $all $rms_options" \
    "sorvel spectrum -j $jobs" "$sorvel -j $jobs $all $spectrum_options"
for job in rms spectrum; do
    s=$(figure wall.json "sorvel $job -j 1" wall)
    n=$(figure wall.json "numpy $job" wall)
    row "$job, -j 1, $count files (wall, median)" "$(ms "$s")" "$(ms "$n")" "$(ratio "$s" "$n")"
    n=$(figure wall.json "numpy $job, line loop" wall)
    row "  against numpy's line loop" "" "$(ms "$n")" "$(ratio "$s" "$n")"
done
for job in rms spectrum; do
    s=$(figure wall.json "sorvel $job -j $jobs" cpu)
    n=$(figure wall.json "numpy $job" cpu)
    row "$job, -j $jobs, $count files (user+sys)" "$(ms "$s")" "1.5 x $(ms "$n" | cut -d' ' -f1)" \
        "$(ratio "$s" "$("$python" -c "print(1.5 * $n)")")"
    s=$(figure wall.json "sorvel $job -j $jobs" wall)
    row "$job, -j $jobs, $count files (wall, median)" "$(ms "$s")" "" ""
done

echo "timing the RMS job at -j 1 by file count..."
counts=()
for n in 10 100 1000 10000; do
    [ "$n" -le "$count" ] && counts+=("$n")
done
[ "${counts[-1]}" -eq "$count" ] || counts+=("$count")
for n in "${counts[@]}"; do
    RUNS=5 race "count_$n.json" "n" "$sorvel -j 1 $(files "$n") $rms_options"
done
previous=""
first_step=""
for n in "${counts[@]}"; do
    t=$(figure "count_$n.json" n wall)
    row "rms, -j 1, $n files: time / N" "$(ms "$("$python" -c "print($t / $n)")")" "" ""
    if [ -n "$previous" ]; then
        read -r pn pt <<< "$previous"
        step=$("$python" -c "print(($t - $pt) / ($n - $pn))")
        first_step=${first_step:-$step}
        row "  each file added, $pn to $n (vs ${counts[0]} to ${counts[1]})" "$(ms "$step")" \
            "$(ms "$first_step")" \
            "$(ratio "$step" "$first_step")"
    fi
    previous="$n $t"
done

echo "measuring peak RSS..."
# Peak RSS in KiB of a command, whatever its exit status (time puts that on a line before).
peak() {
    /usr/bin/time -f %M -o rss.txt "$@" > /dev/null || true
    tail -n 1 rss.txt
}
mb() { "$python" -c "import sys; print('%.1f MB' % (int(sys.argv[1]) / 1024))" "$1"; }
# shellcheck disable=SC2086
k=$(peak "$sorvel" "${names[0]}" $rms_options)
row "peak RSS, readout only (RMS), one file" "$(mb "$k")" "20.0 MB" "$(ratio "$k" $((20 * 1024)))"
# shellcheck disable=SC2046,SC2086
k=$(peak "$sorvel" -j 1 $(files 200) $spectrum_options)
row "peak RSS, spectrum job, -j 1, 200 files" "$(mb "$k")" "22.0 MB" "$(ratio "$k" $((22 * 1024)))"

# The window: a private X server (it picks a free display), then the program on the bundled
# example until its main window is mapped and has painted.
mkfifo display.fifo
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3> display.fifo > /dev/null 2>&1 &
xvfb=$!
read -r -t 10 display < display.fifo || { echo "WARNING: Xvfb did not start" >&2; display=""; }
# VmHWM in KiB of a window program on the bundled example once its main window is mapped and
# has had a second to paint, and what that memory is for, into $1.txt.
window_peak() {
    local name=$1
    shift
    DISPLAY=":$display" "$@" "$here/../examples/sweep.csv" > /dev/null 2>&1 &
    local window=$! k=""
    if DISPLAY=":$display" timeout 30 xdotool search --sync --onlyvisible --pid "$window" \
        > /dev/null 2>&1 &&
        sleep 1 && k=$(awk '/^VmHWM:/ { print $2 }' "/proc/$window/status"); then
        # By what the pages are for. The X server's shared memory is where Qt's back buffer
        # of the main window goes; the plot's own is the one anonymous mapping of more than
        # 1 MiB resident; Qt's threads (its event reader, its D-Bus connection and the pool
        # that fills large areas in parallel) each have a stack of 8 MiB, few pages of it
        # touched.
        awk -v program="$(realpath "$1")" '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 }
             /^Size:/ { size = $2 }
             /^Rss:/ {
                 if (name ~ /memfd:|SYSV/) kind = "X shared memory (Qt back buffer)"
                 else if (name == "" && $2 > 1024) kind = "large anonymous mappings (plot back buffer)"
                 else if (name == "" && size == 8192) kind = "thread stacks"
                 else if (name == "" || name == "[heap]") kind = "heap and other anonymous memory"
                 else if (name == program) kind = "the program"
                 else if (name ~ /libQt6|\/qt6\/plugins\//) kind = "Qt libraries and plugins"
                 else if (name ~ /libicu/) kind = "ICU (linked by Qt Core)"
                 else if (name ~ /lib(GL|EGL|OpenGL|GLX|GLdispatch|gbm)|_dri\.so/)
                     kind = "OpenGL dispatch (linked by Qt Gui)"
                 else if (name ~ /\/(libc|libm|libstdc\+\+|libgcc_s|ld-linux)[.-]/)
                     kind = "C and C++ runtime"
                 else if (name ~ /lib(X|xcb|xkbcommon)/) kind = "X client libraries"
                 else if (name ~ /freetype|harfbuzz|fontconfig|graphite|expat|png16|brotli|\.(ttf|otf|pfb)$/)
                     kind = "fonts and text shaping"
                 else if (name ~ /glib|dbus|systemd|gcrypt|gpg-error|lz4|zstd|lzma|libcap|pcre2/)
                     kind = "GLib, D-Bus and their libraries"
                 else if (name ~ /fftw|mpfr|gmp\./) kind = "FFTW, MPFR and GMP (the spectrum)"
                 else if (name ~ /\.so/) kind = "other shared libraries"
                 else if (name ~ /^\[/) kind = "kernel ([stack], [vdso]...)"
                 else kind = "locale and other files"
                 rss[kind] += $2
             }
             END { for (k in rss) printf "%d\t%s\n", rss[k], k }' \
            "/proc/$window/smaps" > "$name.txt"
    fi
    kill "$window" 2> /dev/null || true
    wait "$window" 2> /dev/null || true
    echo "$k"
}
# The floor: a bare Qt QMainWindow with a QMdiArea showing the same sticks (built with the
# benchmarks, beside the program).
floor_program=$(dirname "$sorvel")/bench/window_floor
if [ -n "$display" ]; then
    k=$(window_peak mappings "$sorvel")
    if [ -n "$k" ]; then
        row "peak RSS, window showing one plot" "$(mb "$k")" "35.0 MB" \
            "$(ratio "$k" $((35 * 1024)))"
    else
        echo "WARNING: the window did not appear" >&2
    fi
    f=""
    [ -x "$floor_program" ] && f=$(window_peak floor_mappings "$floor_program")
    if [ -n "$f" ] && [ -n "$k" ]; then
        row "  bare QMainWindow + QMdiArea, same sticks" "$(mb "$f")" "" ""
        row "  Sorvel over the bare window" "$(mb $((k - f)))" "" ""
    elif [ ! -x "$floor_program" ]; then
        echo "note: $floor_program is not built (-DSORVEL_BUILD_BENCHMARKS=ON): no floor" >&2
    fi
fi

echo
printf '%-50s %12s %13s %7s\n' "figure ($jobs processors)" "Sorvel" "goal" "ratio"
printf '%s\n' "${table[@]}"
if [ -s mappings.txt ]; then
    echo
    echo "the window's resident memory once painted, by what it is for, beside the bare window's:"
    [ -s floor_mappings.txt ] || : > floor_mappings.txt
    printf '%-45s %10s %10s %10s\n' "" "Sorvel" "bare" "more"
    awk -F '\t' 'FNR == NR { bare[$2] = $1; next } { mine[$2] = $1 }
        END {
            for (k in bare) if (!(k in mine)) mine[k] = 0
            for (k in mine) printf "%d\t%d\t%s\n", mine[k], bare[k], k
        }' floor_mappings.txt mappings.txt | sort -rn |
        awk -F '\t' '{ printf "%-45s %6d KiB %6d KiB %+6d KiB\n", $3, $1, $2, $1 - $2 }'
fi
exit 0
