// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The spectrum's arithmetic as a plain loop with the C library's sin and cos, for the tests and
// the benchmarks to compare the program's spectrum with: magnitudes of the direct discrete
// Fourier transform of x[0..n), scaled by 1/n, into out[0..n); bins 0 and 1 are 0 as far as
// they exist, n <= 0 writes nothing.
//
// With r = 1.0 / n and w0 = 6.28318530718 * r, bin k (2 <= k < n) sums, for i = 0 .. n-1 in
// ascending order, re += x[i] * cos(a) and im -= sin(a) * x[i] with a = i * (k * w0), every
// product and sum rounded on its own, and ends as r * sqrt(im * im + re * re). x and out must
// hold n doubles each and must not overlap. O(n^2); keeps no state, takes no heap memory.
void ComputeMagnitudeSpectrumReference(int n, const double* x, double* out);
