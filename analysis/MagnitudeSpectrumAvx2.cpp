// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/MagnitudeSpectrumAvx2.h"

// This file alone is compiled with -mavx2 (and without -mfma, so that no product can fuse with
// a sum). It includes nothing but the intrinsics, so that no inline function of a shared header
// is emitted here with AVX2 instructions and then picked by the linker for the other files.
#include <immintrin.h>

// glibc's libmvec, AVX2 variants (vector ABI "d", 4 doubles a vector). They pick their own
// FMA or plain code inside; their results lie within a few units in the last place of sin
// and cos.
extern "C" __m256d _ZGVdN4v_sin(__m256d);
extern "C" __m256d _ZGVdN4v_cos(__m256d);

void ComputeSpectrumBinsAvx2(int n, const double* x, double* out)
{
    const double r = 1.0 / n;
    const __m256d scale = _mm256_set1_pd(r);
    const __m256d w0 = _mm256_set1_pd(6.28318530718 * r);

    // Each lane is one bin and sums its terms in ascending i, exactly as the one-bin loop
    // does, so only the sine and cosine can make a lane differ from it. The running sums stay
    // in registers: they are doubles either way, and no working memory can fail.
    int first = 2;
    int left = n - 2;
    while (left > 0) {
        const int lanes = left < 4 ? left : 4;
        const double k = first;
        const __m256d w = _mm256_mul_pd(_mm256_set_pd(k + 3.0, k + 2.0, k + 1.0, k), w0);
        __m256d re = _mm256_setzero_pd();
        __m256d im = _mm256_setzero_pd();
        for (int i = 0; i < n; ++i) {
            const __m256d a = _mm256_mul_pd(_mm256_set1_pd(static_cast<double>(i)), w);
            const __m256d xi = _mm256_set1_pd(x[i]);
            re = _mm256_add_pd(re, _mm256_mul_pd(xi, _ZGVdN4v_cos(a)));
            im = _mm256_sub_pd(im, _mm256_mul_pd(_ZGVdN4v_sin(a), xi));
        }
        const __m256d power = _mm256_add_pd(_mm256_mul_pd(im, im), _mm256_mul_pd(re, re));
        const __m256d magnitude = _mm256_mul_pd(scale, _mm256_sqrt_pd(power));
        if (lanes == 4) {
            _mm256_storeu_pd(out + first, magnitude);
        } else {
            // The last group's spare lanes computed bins beyond n-1: keep only the real ones.
            alignas(32) double lane[4];
            _mm256_store_pd(lane, magnitude);
            for (int j = 0; j < lanes; ++j)
                out[first + j] = lane[j];
        }
        first += lanes;
        left -= lanes;
    }
}
