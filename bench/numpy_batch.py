#!/usr/bin/python3
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The numpy counterpart of two batch runs, in one process over every FILE, for
# bench/batch_vs_numpy.sh to time against Sorvel:
#   numpy_batch.py rms FILE...       FILE<TAB>RMS[10 to 200] = %.2f     (--range 10:200 --rms)
#   numpy_batch.py spectrum FILE...  FILE<TAB>Value[10] = %.2f          (--fourier --single 10)
#   numpy_batch.py generate FOLDER N first N files of 1023 samples of 0..2000, seeded
# It reads integer files as Sorvel does: one sample a line, its leading integer (blanks and a
# sign allowed, the rest of the line ignored), 0 for a line without digits or a value outside
# 0..2000, at most 1023 lines. A file of plain digit lines takes a vectorised path; any other
# goes line by line.
import re
import sys

import numpy as np

MAX_SAMPLES = 1023
LEADING_INTEGER = re.compile(rb"[ \t\v\f]*([+-]?[0-9]+)")


def sample_of(line):
    match = LEADING_INTEGER.match(line)
    if not match:
        return 0
    value = int(match.group(1))
    return value if 0 <= value <= 2000 else 0


def read_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    # Only digits and LF, no empty line, no line longer than 4 digits: int() per line is exact.
    if data and not data.translate(None, b"0123456789\n") and b"\n\n" not in data \
            and not data.startswith(b"\n"):
        lines = data.split(b"\n", MAX_SAMPLES)[:MAX_SAMPLES]
        if lines[-1] == b"":
            lines.pop()
        if max(map(len, lines)) <= 4:
            x = np.array(list(map(int, lines)), dtype=np.int64)
            x[x > 2000] = 0
            return x
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    lines = data.splitlines()[:MAX_SAMPLES]
    return np.array([sample_of(line) for line in lines], dtype=np.int64)


def clamp(i, n):
    return min(i, n - 1)


def rms_readout(x):
    first, last = sorted((clamp(10, len(x)), clamp(200, len(x))))
    # The sum is exact as an integer; one division and one square root, as in double.
    total = int(np.dot(x[first:last + 1], x[first:last + 1]))
    return "RMS[%d to %d] = %.2f" % (first, last, (total / (last - first + 1)) ** 0.5)


def spectrum_readout(x):
    n = len(x)
    magnitudes = np.trunc(np.abs(np.fft.fft(x)) / n)
    magnitudes[:2] = 0
    i = clamp(10, n)
    return "Value[%d] = %.2f" % (i, magnitudes[i])


def generate(folder, count):
    rng = np.random.default_rng(19)
    for i in range(count):
        samples = rng.integers(0, 2001, MAX_SAMPLES)
        with open("%s/%05d.csv" % (folder, i), "w") as f:
            f.write("\n".join(map(str, samples.tolist())) + "\n")


def main(argv):
    if len(argv) == 4 and argv[1] == "generate":
        generate(argv[2], int(argv[3]))
        return 0
    readouts = {"rms": rms_readout, "spectrum": spectrum_readout}
    if len(argv) < 3 or argv[1] not in readouts:
        print("usage: numpy_batch.py rms|spectrum FILE... | generate FOLDER N", file=sys.stderr)
        return 2
    readout = readouts[argv[1]]
    out = []
    status = 0
    for path in argv[2:]:
        try:
            x = read_samples(path)
        except OSError as e:
            print("%s: %s" % (path, e.strerror), file=sys.stderr)
            status = 1
            continue
        if len(x) == 0:
            print("%s: no samples" % path, file=sys.stderr)
            status = 2
            continue
        out.append("%s\t%s\n" % (path, readout(x)))
    sys.stdout.write("".join(out))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
