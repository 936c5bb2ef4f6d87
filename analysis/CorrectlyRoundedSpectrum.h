// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The spectrum's own arithmetic with a correctly rounded sine and cosine (MPFR at 53 bits,
// round to nearest): one result for every input on every machine, whatever the C library.

// The doubles nearest to sin(a) and cos(a), for a finite a that is 0 or not subnormal (a
// subnormal sine would be rounded twice); a NaN or an infinity gives NaNs.
void CorrectlyRoundedSinCos(double a, double* pSin, double* pCos);

// Bin k (2 <= k < n) of ComputeMagnitudeSpectrum's loop, operation for operation, with
// CorrectlyRoundedSinCos: r = 1.0 / n, w = k * (6.28318530718 * r), for i = 0 .. n-1
// re += x[i] * cos(i * w), im -= sin(i * w) * x[i], then r * sqrt(im * im + re * re).
// Terms with x[i] == 0 are skipped: they leave both sums exactly as they are.
double ComputeCorrectlyRoundedBin(int n, const double* x, int k);

// Every bin that way: out[0] and out[1] are 0 as far as they exist, n <= 0 writes nothing.
// O(n^2) calls of MPFR: a reference, and the Fourier command's last word on single bins.
void ComputeCorrectlyRoundedSpectrum(int n, const double* x, double* out);
