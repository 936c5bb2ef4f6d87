// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

// The magnitude spectrum of x[0..n) in O(n log n), for callers that truncate it: every out[k]
// truncates toward zero to the same integer as the exact result of the direct transform's
// arithmetic with a correctly rounded sine and cosine (ComputeCorrectlyRoundedSpectrum), on
// every machine. The doubles themselves may differ from that result by about 1e-8 of a unit;
// bins near an integer are that result exactly. out[0] and out[1] are 0 as far as they exist;
// n <= 0 writes nothing. Safe to call from several threads at once. Working memory for 1023
// samples: 64 KB a call, and the shared tables of the last few counts (48 KB each).
//
// Returns how many bins were computed exactly, term by term (they are rare outside built
// inputs whose bins land on integers; even when every bin is, the whole costs about as much as
// the direct O(n^2) loop with the C library's sin and cos). When pCancel is set and becomes true,
// stops before the next such bin and returns -1, out then holding anything. Throws std::bad_alloc
// when memory runs out.
int ComputeFastMagnitudeSpectrum(
    int n, const double* x, double* out, const std::atomic<bool>* pCancel = nullptr);
