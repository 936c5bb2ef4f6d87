// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ways ComputeMagnitudeSpectrum can evaluate its bins, for tests and benchmarks that need
// to hold one of them.
enum class SpectrumKernel {
    // One bin at a time with the C library's sin and cos; runs everywhere.
    Scalar,
    // Four bins a vector with glibc's AVX2 vector sine and cosine (x86-64 with AVX2 only).
    Avx2,
};

// Whether this build and this CPU can run kernel. Scalar always can.
bool IsSpectrumKernelSupported(SpectrumKernel kernel);

// The kernel ComputeMagnitudeSpectrum uses on this CPU: the fastest supported one.
SpectrumKernel BestSpectrumKernel();

// ComputeMagnitudeSpectrum with the given kernel; an unsupported kernel falls back to Scalar.
void ComputeMagnitudeSpectrumWith(SpectrumKernel kernel, int n, const double* x, double* out);
