// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The correctly rounded sine and cosine without MPFR, for nearly every argument: a double-double
// evaluation whose error is proved below kQuickSinCosBound (relative), and a test that the
// nearest double is the same at both ends of that error.

// The proved relative error bound of the evaluation, with a margin (see QuickSinCos.cpp).
constexpr double kQuickSinCosBound = 0x1p-66;

// Sets *pSin and *pCos to the doubles nearest to sin(a) and cos(a) and returns true, or returns
// false with both untouched when it cannot decide: |a| > 2^20, a NaN, a within 2^-42 of a
// multiple of pi/2, or a value too near the middle between two doubles (about one argument in
// a thousand). relativeBound is the error the decision allows for: anything below
// kQuickSinCosBound is only for tests that show the decision can then be wrong. Thread-safe;
// the first call builds a small table with MPFR.
bool TryQuickSinCos(double a, double* pSin, double* pCos, double relativeBound = kQuickSinCosBound);

// TryQuickSinCos as it runs on a CPU without FMA (its exact products by Dekker's split), with
// the same answers; TryQuickSinCos picks it there.
bool TryQuickSinCosPlain(
    double a, double* pSin, double* pCos, double relativeBound = kQuickSinCosBound);

// TryQuickSinCos on a[0..4) into pSin[0..4) and pCos[0..4), with the same answers: bit i of the
// result tells whether lane i was answered (the other lanes hold anything). Four lanes at once
// on a CPU with AVX2 and FMA.
unsigned TryQuickSinCosFour(
    const double* a, double* pSin, double* pCos, double relativeBound = kQuickSinCosBound);

// TryQuickSinCosFour on each group of four, a[4g .. 4g + 4) into pSin and pCos at the same
// places and its result into pMasks[g], for g < groups: the same answers, in one loop.
void TryQuickSinCosGroups(const double* a, int groups, double* pSin, double* pCos, unsigned* pMasks,
    double relativeBound = kQuickSinCosBound);
