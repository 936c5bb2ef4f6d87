// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SpectrumReference.h"

#include <cmath>

void ComputeMagnitudeSpectrumReference(int n, const double* x, double* out)
{
    if (n > 0)
        out[0] = 0.0;
    if (n > 1)
        out[1] = 0.0;
    // The angle keeps its grouping i * (k * (c * (1.0 / n))) and the magnitude is multiplied by
    // the reciprocal: the results depend on both.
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
