// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The spectrum's own arithmetic with a correctly rounded sine and cosine (MPFR at 53 bits,
// round to nearest): one result for every input on every machine, whatever the C library.

// The doubles nearest to sin(a) and cos(a), for a finite a that is 0 or not subnormal (a
// subnormal sine would be rounded twice); a NaN or an infinity gives NaNs.
void CorrectlyRoundedSinCos(double a, double* pSin, double* pCos);

// Bin k (2 <= k < n) of the direct transform's loop, operation for operation, with
// CorrectlyRoundedSinCos: r = 1.0 / n, w = k * (6.28318530718 * r), for i = 0 .. n-1
// re += x[i] * cos(i * w), im -= sin(i * w) * x[i], then r * sqrt(im * im + re * re).
// Terms with x[i] == 0 are skipped: they leave both sums exactly as they are. The sines and
// cosines come from TryQuickSinCos where it decides (nearly always) and from MPFR elsewhere: for
// 1023 terms about as long as the plain loop with the C library's sin and cos.
double ComputeCorrectlyRoundedBin(int n, const double* x, int k);

// The same bin with every sine and cosine from MPFR (about 1.5 us a term): the reference.
double ComputeCorrectlyRoundedBinByMpfr(int n, const double* x, int k);

// Every bin that way, all from MPFR: out[0] and out[1] are 0 as far as they exist, n <= 0
// writes nothing. O(n^2) calls of MPFR: the reference the faster ways are tested against.
void ComputeCorrectlyRoundedSpectrum(int n, const double* x, double* out);
