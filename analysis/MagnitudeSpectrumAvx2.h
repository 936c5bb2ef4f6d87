// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Bins 2 .. n-1 of ComputeMagnitudeSpectrum, four bins a vector with glibc's AVX2 vector sine
// and cosine; out[0] and out[1] are left alone. Only for n >= 3 and a CPU with AVX2: the
// caller checks both. Writes nothing outside out[2..n) and reads nothing outside x[0..n).
void ComputeSpectrumBinsAvx2(int n, const double* x, double* out);
