#!/usr/bin/python3
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The numpy counterpart of two batch runs, in one process over every FILE, for
# bench/batch_vs_numpy.sh to time against Sorvel:
#   numpy_batch.py rms FILE...       FILE<TAB>RMS[10 to 200] = %.2f     (--range 10:200 --rms)
#   numpy_batch.py spectrum FILE...  FILE<TAB>Value[10] = %.2f          (--fourier --single 10)
#   numpy_batch.py generate FOLDER N first N files of 1023 samples of 0..2000, seeded
# and the same two readouts as numpy is best used for them, the same lines printed:
#   numpy_batch.py rms-batched FILE...       every file of plain digit lines parsed by one
#   numpy_batch.py spectrum-batched FILE...  np.fromstring into one array, the files of one
#                                            length as the rows of a 2-D array: one vectorised
#                                            sum of squares, or one real FFT of all rows (axis 1)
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


def plain_lines(data):
    """(lines, count): the first MAX_SAMPLES lines of data, each ending in LF, and how many,
    when data holds only digits and LFs and no empty line; else (None, 0). np.fromstring reads
    such lines as Sorvel does: a value too large for int64 comes out as its largest, which is
    outside 0..2000 as it is."""
    if not data or data.translate(None, b"0123456789\n") or b"\n\n" in data \
            or data.startswith(b"\n"):
        return None, 0
    if not data.endswith(b"\n"):
        data += b"\n"
    count = data.count(b"\n")
    if count > MAX_SAMPLES:
        data = b"".join(data.splitlines(keepends=True)[:MAX_SAMPLES])
        count = MAX_SAMPLES
    return data, count


def read_lines(data):
    """Samples of data line by line, as Sorvel reads any file."""
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    return np.array([sample_of(line) for line in data.splitlines()[:MAX_SAMPLES]],
                    dtype=np.int64)


def read_all(paths):
    """(path, samples) for every path read, in order, with the messages and status of main's
    loop; the files of plain lines are parsed together by one np.fromstring."""
    status = 0
    entries = []  # [path, samples or plain lines, line count]
    total = 0
    for path in paths:
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            print("%s: %s" % (path, e.strerror), file=sys.stderr)
            status = 1
            continue
        lines, count = plain_lines(data)
        if lines is None:
            x = read_lines(data)
            if len(x) == 0:
                print("%s: no samples" % path, file=sys.stderr)
                status = 2
                continue
            entries.append([path, x, len(x)])
        else:
            entries.append([path, lines, count])
            total += count
    plain = [entry for entry in entries if isinstance(entry[1], bytes)]
    values = np.fromstring(b"".join(entry[1] for entry in plain), dtype=np.int64, sep="\n")
    if len(values) != total:
        # Not expected of such lines; should it happen, file by file, and line by line where
        # np.fromstring stops early.
        parts = []
        for entry in plain:
            x = np.fromstring(entry[1], dtype=np.int64, sep="\n")
            parts.append(x if len(x) == entry[2] else read_lines(entry[1]))
        values = np.concatenate(parts)
    values[values > 2000] = 0
    offset = 0
    for entry in plain:
        entry[1] = values[offset:offset + entry[2]]
        offset += entry[2]
    return [(path, x) for path, x, _ in entries], status


def batched(job, paths):
    """The readouts of job for every file, the files of one length computed together."""
    files, status = read_all(paths)
    by_length = {}
    for index, (path, x) in enumerate(files):
        by_length.setdefault(len(x), []).append(index)
    lines = [None] * len(files)
    for n, indices in by_length.items():
        rows = np.stack([files[i][1] for i in indices])
        if job == "rms":
            first, last = sorted((clamp(10, n), clamp(200, n)))
            part = rows[:, first:last + 1]
            totals = np.einsum("ij,ij->i", part, part)
            # The sums are exact as integers; one division and one square root, as in double.
            values = np.sqrt(totals / (last - first + 1))
            label = "RMS[%d to %d] = " % (first, last)
        else:
            i = clamp(10, n)
            # Real samples: the transform of real input (half the work) holds bins 0 .. n/2,
            # and |X[i]| = |X[n - i]| gives the others.
            spectra = np.fft.rfft(rows, axis=1)
            values = np.trunc(np.abs(spectra[:, min(i, n - i)]) / n) if i >= 2 \
                else np.zeros(len(indices))
            label = "Value[%d] = " % i
        for row, value in zip(indices, values.tolist()):
            lines[row] = "%s\t%s%.2f\n" % (files[row][0], label, value)
    sys.stdout.write("".join(lines))
    return status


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
    if len(argv) >= 3 and argv[1] in ("rms-batched", "spectrum-batched"):
        return batched(argv[1].split("-")[0], argv[2:])
    if len(argv) < 3 or argv[1] not in readouts:
        print("usage: numpy_batch.py rms|spectrum|rms-batched|spectrum-batched FILE... |"
              " generate FOLDER N", file=sys.stderr)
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
