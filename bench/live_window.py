#!/usr/bin/env python3
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The live window under a generator, side by side in one run: a FIFO, a pseudo-terminal
(standing in for a serial port) and a growing regular file, fed at 1,000 and 100,000 lines
per second.

  bench/live_window.py [--build DIR] [--seconds S] [--cpu-seconds S] [--memory-seconds S]

Latency: the stream switches between a low level (500) and a high one (2000) every quarter of a
second; a 2000 every 400 lines keeps the plot's height the same. The newest columns of the plot
are read back from the X server (Xvfb, XGetImage) while the generator writes, and the time from
the writing of the edge's 4th line to the 4 newest columns showing it is one latency (the
quarters vary in length, so that the edges meet the window's redraws at every phase). The
newest column is the rightmost one that shows a high stick at any moment over a second of
snapshots, so a program that lags is still probed where the change must appear; colours are
compared pixel by pixel, never as bytes across pixel boundaries. The
first and the last tenth of the run are compared, so that a backlog that grows shows.
CPU: the program's user and system time over --cpu-seconds at 100,000 lines per second from
the FIFO, without and then with a live spectrum window open. Memory: the resident size each
second over --memory-seconds (600 for the full ten minutes), peak against the value after the
first minute.
"""
import argparse
import bisect
import ctypes
import errno
import math
import os
import pty
import statistics
import subprocess
import sys
import tempfile
import termios
import time

STICK = bytes([0x64, 0x0A, 0x32])  # the plot's pen RGB(50, 10, 100), as BGR in the frame buffer
STRIP = 4
PERIOD_S = 0.25
MARKER_EVERY = 400
LOW, HIGH = 500, 2000


class Screen:
    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit("cannot open display " + display)
        self.root = self.x11.XDefaultRootWindow(self.dpy)

    def rows(self, x, y, w, h):
        """The pixels as bytes, 4 a pixel (B, G, R, X), row after row."""
        image = self.x11.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return b""
        fields = ctypes.cast(image, ctypes.POINTER(ctypes.c_int))
        # XImage: width, height, xoffset, format, data (a pointer, at byte 16), byte_order,
        # bitmap_unit, bitmap_bit_order, bitmap_pad, depth, bytes_per_line (int 11)
        data = ctypes.cast(image + 16, ctypes.POINTER(ctypes.c_void_p))[0]
        bytes_per_line = fields[11]
        raw = ctypes.string_at(data, bytes_per_line * h)
        self.x11.XDestroyImage(image)
        return [raw[r * bytes_per_line:r * bytes_per_line + 4 * w] for r in range(h)]

    def stick_columns(self, x, y, w):
        row = self.rows(x, y, w, 1)[0]
        return sum(1 for i in range(w) if is_stick(row, i))

    def high_row(self, width, height):
        """The row 10 pixels below the top of the tallest sticks, or None."""
        rows = self.rows(0, 0, width, height)
        for y, row in enumerate(rows):
            if sum(1 for i in range(width) if is_stick(row, i)) > 50 and y + 10 < height:
                return y + 10
        return None

    def rightmost_stick(self, y, width):
        row = self.rows(0, y, width, 1)[0]
        return next((x for x in range(width - 1, -1, -1) if is_stick(row, x)), None)


def is_stick(row, i):
    """Whether pixel i of a row (4 bytes a pixel) is in the plot's pen colour."""
    return row[4 * i:4 * i + 3] == STICK


class Edges:
    """Where the level switches, in lines: every PERIOD_S on average, each quarter a little
    longer or shorter than the last (from 0.8 to 1.2 of it). A period that is a multiple of the
    window's redraw interval would meet every redraw at the same phase, so that each run would
    measure one phase of the redraw timer instead of the spread of the latency."""

    def __init__(self, rate):
        self.starts = [0]
        self.rate = rate

    def start(self, k):
        while len(self.starts) <= k:
            n = len(self.starts)
            spread = 0.8 + 0.4 * ((n * 0.6180339887) % 1.0)
            self.starts.append(self.starts[-1] + max(STRIP + 1, int(self.rate * PERIOD_S * spread)))
        return self.starts[k]

    def of_line(self, i):
        while self.starts[-1] <= i:
            self.start(len(self.starts))
        return bisect.bisect_right(self.starts, i) - 1


def value_of(i, edges):
    if i % MARKER_EVERY == 0:
        return HIGH
    return HIGH if edges.of_line(i) % 2 else LOW


class Generator:
    """Writes lines at a set rate, non-blocking; what the reader does not take yet waits here."""

    def __init__(self, fd, rate):
        self.fd, self.rate = fd, rate
        self.written = 0
        self.pending = b""
        self.start = time.perf_counter()
        self.edge_times = {}  # edge number -> time its 4th line was written
        self.edges = Edges(rate)

    def step(self):
        now = time.perf_counter()
        due = int(self.rate * (now - self.start)) - self.written
        if due > 0 and len(self.pending) < 1 << 20:
            lines = [value_of(self.written + k, self.edges) for k in range(due)]
            first = self.written
            self.written += due
            self.pending += "".join(f"{v}\n" for v in lines).encode()
            # The edges whose 4th line is in this chunk (written now, give or take the pipe).
            edge = self.edges.of_line(max(0, first - (STRIP - 1)))
            while self.edges.start(edge) + STRIP - 1 < self.written:
                if self.edges.start(edge) + STRIP - 1 >= first:
                    self.edge_times[edge] = now
                edge += 1
        while self.pending:
            try:
                n = os.write(self.fd, self.pending[:65536])
            except OSError as e:
                if e.errno == errno.EAGAIN:
                    break
                raise
            self.pending = self.pending[n:]
        return now


def start_sorvel(args, display, source, extra=()):
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=tempfile.mkdtemp())
    return subprocess.Popen([f"{args.build}/sorvel", "--follow", source, *extra], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def open_source(kind, folder):
    """(path for the program, the generator's descriptor, what to close after)."""
    if kind == "fifo":
        path = os.path.join(folder, "fifo")
        if not os.path.exists(path):
            os.mkfifo(path)
        return path, None, path
    if kind == "file":
        path = os.path.join(folder, "growing.log")
        open(path, "wb").close()
        return path, os.open(path, os.O_WRONLY | os.O_APPEND | os.O_NONBLOCK), None
    master, slave = pty.openpty()
    name = os.ttyname(slave)
    os.set_blocking(master, False)
    return name, master, slave


def measure_latency(args, screen, display, kind, rate, folder):
    path, master, extra_fd = open_source(kind, folder)
    proc = start_sorvel(args, display, path, ("--baud", "115200") if kind == "pty" else ())
    time.sleep(1.0)
    fd = master if master is not None else os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    gen = Generator(fd, rate)
    # Until the plot has been high once and the window has settled.
    run_for(gen, 1.5)
    # The high level's row: the highest row found over a second. At 100,000 lines/s the plot's
    # 1023 samples are 10 ms of the stream, so most snapshots show one level only; one taken in a
    # low quarter finds the low level's top (its markers are too thin to count), and a probe
    # there sees both levels as high, so that every edge is lost.
    y = None
    found_at = None
    while time.perf_counter() - gen.start < 8 and (
            found_at is None or time.perf_counter() - found_at < 1.0):
        run_for(gen, 0.02)
        row = screen.high_row(args.width, args.height)
        if row is not None:
            found_at = found_at or time.perf_counter()
            y = row if y is None else min(y, row)
    # The newest column: the rightmost that shows a high stick at any moment over a second.
    newest = None
    watch_end = time.perf_counter() + 1.0
    while y is not None and time.perf_counter() < watch_end:
        gen.step()
        x_stick = screen.rightmost_stick(y, args.width)
        if x_stick is not None and (newest is None or x_stick > newest):
            newest = x_stick
        time.sleep(0.002)
    if newest is None:
        proc.kill()
        raise SystemExit(f"{kind} {rate}: no plot found on the screen")
    x = newest - STRIP + 1
    latencies = []  # (edge time, latency)
    lost = 0
    next_edge = max(gen.edge_times, default=0) + 1
    # An edge counts only once the probe has seen the level before it: after a lost edge the
    # screen still shows the level the following edge brings, and a match then would be no
    # change at all, measured as a latency of about nothing.
    seen_before = False
    end = time.perf_counter() + args.seconds
    while time.perf_counter() < end:
        gen.step()
        if next_edge in gen.edge_times:
            high = screen.stick_columns(x, y, STRIP) == STRIP
            now = time.perf_counter()
            if high != (next_edge % 2 == 1):
                seen_before = True
            elif seen_before:
                latencies.append((gen.edge_times[next_edge], now - gen.edge_times[next_edge]))
                next_edge += 1
                continue
            if next_edge + 1 in gen.edge_times:
                # The next edge is written already: this one can no longer be told apart.
                lost += 1
                next_edge += 1
                seen_before = False
        time.sleep(0.0005)
    backlog = len(gen.pending)
    proc.terminate()
    proc.wait()
    os.close(fd)
    if kind == "pty":
        os.close(extra_fd)
    if kind == "file":
        os.unlink(path)
    return latencies, lost, backlog


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kb(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key):
                return int(line.split()[1])
    return 0


def run_for(gen, seconds):
    end = time.perf_counter() + seconds
    while time.perf_counter() < end:
        gen.step()
        time.sleep(0.001)


def measure_cpu_and_memory(args, display, folder):
    path, _, _ = open_source("fifo", folder)
    proc = start_sorvel(args, display, path)
    time.sleep(1.0)
    fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    gen = Generator(fd, 100000)
    run_for(gen, 2)
    results = {}
    c0, t0 = cpu_seconds(proc.pid), time.perf_counter()
    run_for(gen, args.cpu_seconds)
    results["plot alone"] = (cpu_seconds(proc.pid) - c0) / (time.perf_counter() - t0)
    # The tool bar's Fourier button (the window's main frame starts at the top left).
    env = dict(os.environ, DISPLAY=display)
    subprocess.run(["xdotool", "mousemove", "400", "300", "click", "1"], env=env)
    run_for(gen, 0.5)
    subprocess.run(["xdotool", "mousemove", str(args.fourier_x), str(args.fourier_y), "click", "1"],
                   env=env)
    run_for(gen, 2)
    if args.screenshot:
        subprocess.run(["import", "-window", "root", args.screenshot], env=env)
    c0, t0 = cpu_seconds(proc.pid), time.perf_counter()
    run_for(gen, args.cpu_seconds)
    results["with live spectrum"] = (cpu_seconds(proc.pid) - c0) / (time.perf_counter() - t0)
    rss = []
    start = time.perf_counter()
    while time.perf_counter() - start < args.memory_seconds:
        run_for(gen, 1)
        rss.append((time.perf_counter() - start, rss_kb(proc.pid, "VmRSS:")))
    peak = rss_kb(proc.pid, "VmHWM:")
    lines = gen.written
    proc.terminate()
    proc.wait()
    os.close(fd)
    return results, rss, peak, lines


def percentile(values, p):
    """The p-th percentile, or NaN where no edge was measured (every one lost)."""
    if not values:
        return math.nan
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def ratio(a, b):
    return a / b if b and not math.isnan(b) else math.nan


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--display", default=":" + str(70 + os.getpid() % 20))
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--cpu-seconds", type=float, default=20)
    parser.add_argument("--memory-seconds", type=float, default=180)
    parser.add_argument("--width", type=int, default=2600)
    parser.add_argument("--height", type=int, default=1700)
    parser.add_argument("--fourier-x", type=int, default=205)
    parser.add_argument("--fourier-y", type=int, default=34)
    parser.add_argument("--screenshot", default="")
    args = parser.parse_args()
    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", f"{args.width}x{args.height}x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        screen = Screen(args.display)
        folder = tempfile.mkdtemp()
        print(f"{'source':6} {'lines/s':>8} {'edges':>6} {'p50 ms':>7} {'p95 ms':>7} "
              f"{'max ms':>7} {'p95 first 10%':>14} {'p95 last 10%':>13} {'lost':>5} {'backlog B':>10}")
        summary = {}
        for rate in (1000, 100000):
            for kind in ("fifo", "pty", "file"):
                latencies, lost, backlog = measure_latency(args, screen, args.display, kind,
                                                              rate, folder)
                ms = [l * 1000 for _, l in latencies]
                tenth = max(1, len(ms) // 10)
                p95 = percentile(ms, 95)
                summary[(kind, rate)] = (percentile(ms, 50), p95)
                print(f"{kind:6} {rate:8} {len(ms):6} {percentile(ms, 50):7.1f} {p95:7.1f} "
                      f"{max(ms, default=math.nan):7.1f} {percentile(ms[:tenth], 95):14.1f} "
                      f"{percentile(ms[-tenth:], 95):13.1f} {lost:5} {backlog:10}")
        for rate in (1000, 100000):
            for kind in ("pty", "file"):
                p50, p95 = summary[(kind, rate)]
                f50, f95 = summary[("fifo", rate)]
                print(f"{kind}/fifo at {rate} lines/s: p50 {ratio(p50, f50):.2f}x, "
                      f"p95 {ratio(p95, f95):.2f}x")
        cpu, rss, peak, lines = measure_cpu_and_memory(args, args.display, folder)
        for name, share in cpu.items():
            print(f"CPU at 100000 lines/s, {name}: {share * 100:.1f}% of one core")
        print(f"CPU ratio with/without spectrum: "
              f"{cpu['with live spectrum'] / cpu['plot alone']:.2f}x")
        after_minute = next((kb for t, kb in rss if t >= 60), rss[-1][1])
        print(f"RSS over {args.memory_seconds:.0f} s at 100000 lines/s ({lines} lines in all): "
              f"after the first minute {after_minute} KB, last {rss[-1][1]} KB, "
              f"max sampled {max(kb for _, kb in rss)} KB, peak (VmHWM) {peak} KB, "
              f"peak - first minute {peak - after_minute} KB")
    finally:
        xvfb.terminate()


if __name__ == "__main__":
    sys.exit(main())
