// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fftw3.h>

#include <memory>

// What the chirp-z form of the spectrum needs for one count n, made once and shared.
//
// With w0 = 6.28318530718 * (1.0 / n) (a double, taken as the exact number it holds), the chirp
// is c[m] = exp(-j w0 m^2 / 2), m = 0 .. n-1, each part the double nearest to the true value.
// The kernel b has b[m mod size] = conj(c[|m|]) for |m| < n and zeros elsewhere, and
// kernelSpectrum is FFTW's forward transform of it. size is the least power of two >= 2n - 1,
// so that a cyclic convolution of that size holds the n sums without wrapping.
struct ChirpTables
{
    ChirpTables() = default;
    ~ChirpTables();
    ChirpTables(const ChirpTables&) = delete;
    ChirpTables& operator=(const ChirpTables&) = delete;

    int n = 0;
    int size = 0;
    fftw_complex* chirp = nullptr; // n entries
    fftw_complex* kernelSpectrum = nullptr; // size entries
    // Not below the largest |kernelSpectrum[j]| as computed.
    double kernelSpectrumMax = 0.0;
    // Out-of-place transforms of size entries, owned by the cache (never destroyed). Run them
    // only with fftw_execute_dft on two distinct arrays from fftw_malloc (or parts of one at a
    // multiple of size entries), never with the same pointer in and out.
    fftw_plan forward = nullptr;
    fftw_plan backward = nullptr;
};

// The tables for n (3 <= n <= kMaxChirpCount), from a cache of the counts last used, or made
// now (about n MPFR evaluations). Safe to call from any number of threads at once: FFTW's
// planner runs under a lock, and the tables stay valid while the result is held, even after the
// cache dropped them. Throws std::bad_alloc when memory runs out, and nothing else.
std::shared_ptr<const ChirpTables> GetChirpTables(int n);

// w0 n - 2 pi (about 4e-13 for the w0 above), within 2^-62 of it, relative, for 3 <= n <= 2^17
// and where long double has at least 64 bits: the chirp's long double path builds on it.
long double ChirpExcessOverTwoPi(double w0, int n);

// Counts above this take another way: their transforms would pass FFTW's int sizes.
constexpr int kMaxChirpCount = 1 << 28;
