// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/MagnitudeSpectrum.h"

#include "analysis/SpectrumKernel.h"

#if SORVEL_HAVE_AVX2_KERNEL
#include "analysis/MagnitudeSpectrumAvx2.h"
#endif

#include <cmath>

namespace {

// Bins 2 .. n-1, one at a time. The angle keeps its grouping i * (k * (c * (1.0 / n))) and the
// magnitude is multiplied by the reciprocal: the results depend on both.
void ComputeBinsScalar(int n, const double* x, double* out)
{
    const double r = 1.0 / n;
    const double w0 = 6.28318530718 * r;
    double k = 2.0;
    for (int bin = 2; bin < n; ++bin, k += 1.0) {
        const double w = k * w0;
        double re = 0.0;
        double im = 0.0;
        for (int i = 0; i < n; ++i) {
            const double a = i * w;
            re = re + x[i] * std::cos(a);
            im = im - std::sin(a) * x[i];
        }
        out[bin] = r * std::sqrt(im * im + re * re);
    }
}

// Bins 0 and 1 are never computed; they exist only as far as n reaches.
void ZeroLowBins(int n, double* out)
{
    if (n > 0)
        out[0] = 0.0;
    if (n > 1)
        out[1] = 0.0;
}

} // namespace

bool IsSpectrumKernelSupported(SpectrumKernel kernel)
{
    switch (kernel) {
    case SpectrumKernel::Scalar:
        return true;
    case SpectrumKernel::Avx2:
#if SORVEL_HAVE_AVX2_KERNEL
        // Also checks that the operating system saves the AVX registers.
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

SpectrumKernel BestSpectrumKernel()
{
    return IsSpectrumKernelSupported(SpectrumKernel::Avx2) ? SpectrumKernel::Avx2
                                                           : SpectrumKernel::Scalar;
}

void ComputeMagnitudeSpectrumWith(SpectrumKernel kernel, int n, const double* x, double* out)
{
    ZeroLowBins(n, out);
    if (n <= 2)
        return;
#if SORVEL_HAVE_AVX2_KERNEL
    if (kernel == SpectrumKernel::Avx2 && IsSpectrumKernelSupported(kernel)) {
        ComputeSpectrumBinsAvx2(n, x, out);
        return;
    }
#else
    (void)kernel;
#endif
    ComputeBinsScalar(n, x, out);
}

void ComputeMagnitudeSpectrum(int n, const double* x, double* out)
{
    ComputeMagnitudeSpectrumWith(BestSpectrumKernel(), n, x, out);
}

void ComputeMagnitudeSpectrumReference(int n, const double* x, double* out)
{
    ZeroLowBins(n, out);
    if (n <= 2)
        return;
    ComputeBinsScalar(n, x, out);
}
