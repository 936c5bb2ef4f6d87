#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The spectrum of one series per call, Sorvel against numpy, in one run:
#   1. BM_FastSpectrum/1023 (build/bench/bench_spectrum) against numpy's
#      np.trunc(np.abs(np.fft.fft(x))) / n on the same 1,023 samples (bench_spectrum's noise,
#      computed here again), in alternating rounds, medians per call; goal: at most numpy's;
#   2. the inputs whose every bin is computed term by term (BM_FourierCommandWorst/*, the whole
#      Fourier command, build/bench/bench_fourier) against the plain loop with the C library's
#      sin and cos (BM_SpectrumReference/1023) in the same process; goal: at most 1.1 times.
# Prints what it ran with: the CPU, the processors it may use, numpy's version and its FFT (numpy
# has used pocketfft, with no BLAS, since 1.17), and OPENBLAS_CORETYPE as it is set.
# It is a measurement: it exits 0 whatever the figures, and 1 only when it cannot run.
#   bench/spectrum_vs_numpy.sh [BUILD_DIR (build)] [ROUNDS (5)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
# Debian's interpreter, which python3-numpy serves (a python3 earlier on PATH may lack it).
python=/usr/bin/python3
for program in "$build/bench/bench_spectrum" "$build/bench/bench_fourier"; do
    [ -x "$program" ] || { echo "$program: not built (-DSORVEL_BUILD_BENCHMARKS=ON)" >&2; exit 1; }
done
"$python" -c 'import numpy' 2> /dev/null || { echo "python3-numpy is not installed" >&2; exit 1; }
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS must be a positive number" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) processors usable"
"$python" - << 'PY'
import os
import numpy as np
backend = "pocketfft" if hasattr(np.fft, "_pocketfft") else "unknown"
print("numpy %s, FFT: %s; OPENBLAS_CORETYPE=%s" % (
    np.__version__, backend, os.environ.get("OPENBLAS_CORETYPE", "(not set)")))
PY

# Google Benchmark's JSON: the median real time, in microseconds, of the benchmark named.
median_us() {
    "$python" - "$1" "$2" << 'PY'
import json, sys
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"] == sys.argv[2] + "_median":
        print(b["real_time"] * scale[b["time_unit"]])
PY
}

# numpy on bench_spectrum's series: the median per call of ROUNDS timeit repeats, in us.
numpy_us() {
    "$python" - << 'PY'
import timeit
import numpy as np
state = 0x2545F4914F6CDD1D
values = []
for _ in range(1023):
    state = (state * 6364136223846793005 + 1442695040888963407) % 2**64
    values.append((state >> 33) % 2001)
x = np.array(values, dtype=np.float64)
n = len(x)
call = lambda: np.trunc(np.abs(np.fft.fft(x))) / n
timer = timeit.Timer(call)
number, _ = timer.autorange()
number = max(number, 20000)
print(sorted(t / number * 1e6 for t in timer.repeat(5, number))[2])
PY
}

echo "timing the spectrum per call, $rounds alternating rounds..."
sorvel_runs=()
numpy_runs=()
for round in $(seq "$rounds"); do
    "$build/bench/bench_spectrum" --benchmark_filter='^BM_FastSpectrum/1023$' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=json > "$work/fast_$round.json" 2> /dev/null
    sorvel_runs+=("$(median_us "$work/fast_$round.json" BM_FastSpectrum/1023)")
    numpy_runs+=("$(numpy_us)")
done

echo "timing the worst inputs against the plain loop..."
# Repetitions in random order, so that a machine getting busier slows both sides alike.
"$build/bench/bench_fourier" --benchmark_filter='BM_FourierCommandWorst|BM_SpectrumReference' \
    --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_format=json > "$work/worst.json" 2> /dev/null

echo
"$python" - "$work/worst.json" "${sorvel_runs[*]}" "${numpy_runs[*]}" << 'PY'
import json, statistics, sys
sorvel = [float(v) for v in sys.argv[2].split()]
numpy = [float(v) for v in sys.argv[3].split()]
row = "%-58s %12s %12s %7s"
print(row % ("the spectrum per call, 1,023 samples", "Sorvel", "numpy", "ratio"))
s, n = statistics.median(sorvel), statistics.median(numpy)
print(row % ("BM_FastSpectrum/1023 per call (median of rounds)", "%.2f us" % s,
             "%.2f us" % n, "%.2f" % (s / n)))
print("  goal: at most 1.00; numpy: np.trunc(np.abs(np.fft.fft(x))) / n on the same samples")
print("  rounds, Sorvel: " + " ".join("%.2f" % v for v in sorvel) + " us")
print("  rounds, numpy:  " + " ".join("%.2f" % v for v in numpy) + " us")
results = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"].endswith("_median"):
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        results[b["name"][:-len("_median")]] = b["real_time"] * scale
loop = results.pop("BM_SpectrumReference/1023")
print()
row = "%-58s %12s %12s %7s"
print(row % ("the whole Fourier command on 1,023 samples", "Sorvel", "plain loop", "ratio"))
for name, t in sorted(results.items(), key=lambda item: -item[1]):
    print(row % (name.replace("BM_FourierCommandWorst/", ""), "%.3f ms" % t, "%.2f ms" % loop,
                 "%.2f" % (t / loop)))
print("  goal: at most 1.10 of the plain loop (BM_SpectrumReference/1023) for every input; the")
print("  slowest are the inputs whose every bin is computed term by term")
PY
exit 0
