// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Magnitudes of the direct discrete Fourier transform of x[0..n), scaled by 1/n, into out[0..n);
// bins 0 and 1 are 0. n <= 0 writes nothing.
//
// With r = 1.0 / n and w0 = 6.28318530718 * r, bin k (2 <= k < n) sums, for i = 0 .. n-1 in
// ascending order, re += x[i] * cos(a) and im -= sin(a) * x[i] with a = i * (k * w0), every
// product and sum rounded on its own, and ends as r * sqrt(im * im + re * re). For n <= 2 no bin
// is computed. x and out must hold n doubles each and must not overlap.
//
// Several bins are computed at once in SIMD lanes when the CPU allows it (picked at run time);
// the results then differ from ComputeMagnitudeSpectrumReference only by the last bits that a
// different sine and cosine give. Runs on the calling thread, keeps no state, takes no heap
// memory and throws nothing. Callers that truncate the magnitudes can have the same integers on
// every machine, in O(n log n), from ComputeFastMagnitudeSpectrum (FastSpectrum.h).
void ComputeMagnitudeSpectrum(int n, const double* x, double* out);

// The same with the plain loop and the C library's sin and cos, for comparison.
void ComputeMagnitudeSpectrumReference(int n, const double* x, double* out);
