// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/FastSpectrum.h"

#include "analysis/FastSpectrumSteps.h"
#include "framework/core/CpuFeatures.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace FastSpectrumSteps {

namespace {

// From term first on, the partial sums in parts[0..3][lane].
void ChirpSamplesFrom(
    int n, const double* x, const fftw_complex* c, fftw_complex* a, int first, double parts[3][4])
{
    // Called with first at 0 or at the multiple of four where the vector loop stopped, so that
    // lane is the index mod 4 in both cases. With n = 1023 from 0, the groups cover 0 to 1019 and
    // the last three terms go to lane 0; after the vector loop only those three are left.
    int i = first;
    for (; i + 4 <= n; i += 4) {
        for (int lane = 0; lane < 4; ++lane) {
            const double v = x[i + lane];
            parts[0][lane] += std::fabs(v);
            parts[1][lane] += v * v;
            parts[2][lane] += (i + lane) * std::fabs(v);
            a[i + lane][0] = v * c[i + lane][0];
            a[i + lane][1] = v * c[i + lane][1];
        }
    }
    for (; i < n; ++i) {
        const double v = x[i];
        parts[0][0] += std::fabs(v);
        parts[1][0] += v * v;
        parts[2][0] += i * std::fabs(v);
        a[i][0] = v * c[i][0];
        a[i][1] = v * c[i][1];
    }
}

// Appends after the count bins already in pBins and returns the new total, so that it can either
// do the whole range or finish what the vector loop began.
int FindExactBinsFrom(
    const double* out, int first, int last, const BinBound& bound, int* pBins, int count)
{
    for (int k = first; k < last; ++k) {
        // A NaN or infinite sample makes the sums, and through them the bound, non-finite, so
        // every bin lands in the list.
        if (NeedsExactBin(out[k], 2.0 * bound.At(k) + 4.0 * kU * std::fabs(out[k])))
            pBins[count++] = k;
    }
    return count;
}

void MultiplyComplexFrom(fftw_complex* y, const fftw_complex* b, int first, int count)
{
    // The product replaces y in place, so both parts are computed before either is stored: the
    // imaginary part still needs the old y[j][0].
    for (int j = first; j < count; ++j) {
        const double re = y[j][0] * b[j][0] - y[j][1] * b[j][1];
        const double im = y[j][0] * b[j][1] + y[j][1] * b[j][0];
        y[j][0] = re;
        y[j][1] = im;
    }
}

void ScaledMagnitudesFrom(const fftw_complex* a, double scale, int first, int last, double* out)
{
    // Plain squares may overflow to infinity for huge input. The infinite value then fails the
    // range test of NeedsExactBin, and the bin is recomputed by the loop.
    for (int k = first; k < last; ++k)
        out[k] = scale * std::sqrt(a[k][0] * a[k][0] + a[k][1] * a[k][1]);
}

#if defined(__x86_64__)
// The same operations on vectors: products and sums are rounded one by one as in the plain
// loops (the sums' operands only change places, which leaves every rounding as it is), and
// sqrt is correctly rounded in both.
[[gnu::target("avx2")]] void ChirpSamplesAvx2(
    int n, const double* x, const fftw_complex* c, fftw_complex* a, double parts[3][4])
{
    // -0.0 has the sign bit alone set, so andnot with it clears the sign of each lane, as
    // std::fabs does.
    const __m256d signMask = _mm256_set1_pd(-0.0);
    __m256d x1 = _mm256_setzero_pd();
    __m256d x2 = _mm256_setzero_pd();
    __m256d xi = _mm256_setzero_pd();
    // The indices are kept as doubles and stepped by four; such small integers are exact, so each
    // lane holds what the plain loop gets by converting i + lane.
    __m256d index = _mm256_setr_pd(0.0, 1.0, 2.0, 3.0);
    const __m256d four = _mm256_set1_pd(4.0);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d v = _mm256_loadu_pd(x + i);
        const __m256d magnitude = _mm256_andnot_pd(signMask, v);
        x1 = _mm256_add_pd(x1, magnitude);
        x2 = _mm256_add_pd(x2, _mm256_mul_pd(v, v));
        xi = _mm256_add_pd(xi, _mm256_mul_pd(index, magnitude));
        index = _mm256_add_pd(index, four);
        // v0 v0 v1 v1 and v2 v2 v3 v3 against the chirp's parts.
        const __m256d low = _mm256_permute4x64_pd(v, 0x50);
        // Each two-bit field of the constant, from the low end, names a source lane: 0xFA reads 2,
        // 2, 3, 3. Each sample is thus doubled to meet the real and the imaginary part of its
        // chirp value.
        const __m256d high = _mm256_permute4x64_pd(v, 0xFA);
        _mm256_storeu_pd(&a[i][0], _mm256_mul_pd(low, _mm256_loadu_pd(&c[i][0])));
        _mm256_storeu_pd(&a[i + 2][0], _mm256_mul_pd(high, _mm256_loadu_pd(&c[i + 2][0])));
    }
    // The partial sums must be stored before the call, because the tail adds its terms onto
    // parts[0..2][0].
    _mm256_storeu_pd(parts[0], x1);
    _mm256_storeu_pd(parts[1], x2);
    _mm256_storeu_pd(parts[2], xi);
    ChirpSamplesFrom(n, x, c, a, i, parts);
}

// pBins needs room for last - first entries, since every bin may be listed.
[[gnu::target("avx2")]] int FindExactBinsAvx2(
    const double* out, int first, int last, const BinBound& bound, int* pBins)
{
    const __m256d signMask = _mm256_set1_pd(-0.0);
    // The constant of NearestInteger: doubles from 2^52 to 2^53 are whole numbers, so 7.3 + shift
    // rounds to shift + 7, and taking shift away leaves m = 7 and a distance of about 0.3.
    const __m256d shift = _mm256_set1_pd(0x1.8p52);
    const __m256d perBin = _mm256_set1_pd(bound.perBin);
    const __m256d atBinZero = _mm256_set1_pd(bound.atBinZero);
    const __m256d loopFactor = _mm256_set1_pd(1.4143);
    const __m256d fastError = _mm256_set1_pd(bound.fastError);
    const __m256d rounding = _mm256_set1_pd(1.0 + 4.0001 * kU);
    const __m256d sumsTerm = _mm256_set1_pd(bound.sumsTerm);
    const __m256d r = _mm256_set1_pd(bound.r);
    const __m256d widen = _mm256_set1_pd(bound.widen);
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d fourU = _mm256_set1_pd(4.0 * kU);
    const __m256d largest = _mm256_set1_pd(0x1p51);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d four = _mm256_set1_pd(4.0);
    __m256d k = _mm256_setr_pd(first, first + 1.0, first + 2.0, first + 3.0);
    int count = 0;
    int bin = first;
    for (; bin + 4 <= last; bin += 4) {
        const __m256d f = _mm256_loadu_pd(out + bin);
        const __m256d magnitude = _mm256_andnot_pd(signMask, f);
        // bound.At(k), operation for operation.
        const __m256d loopError = _mm256_add_pd(_mm256_mul_pd(perBin, k), atBinZero);
        __m256d e = _mm256_add_pd(_mm256_mul_pd(loopFactor, loopError), fastError);
        e = _mm256_add_pd(_mm256_mul_pd(e, rounding), sumsTerm);
        // Multiplied by r first and widen second, as At groups them. Another grouping could round
        // differently and list other bins than the plain loop.
        e = _mm256_mul_pd(_mm256_mul_pd(e, r), widen);
        const __m256d guard = _mm256_add_pd(_mm256_mul_pd(two, e), _mm256_mul_pd(fourU, magnitude));
        // NeedsExactBin, lane by lane.
        const __m256d judged = _mm256_and_pd(
            _mm256_cmp_pd(magnitude, largest, _CMP_LT_OQ), _mm256_cmp_pd(guard, half, _CMP_LT_OQ));
        // Meaningless in a lane where f is 2^51 or more, or NaN, but judged already puts such a
        // lane in the list.
        const __m256d m = _mm256_sub_pd(_mm256_add_pd(f, shift), shift);
        const __m256d distance = _mm256_andnot_pd(signMask, _mm256_sub_pd(f, m));
        const __m256d hit = _mm256_and_pd(
            _mm256_cmp_pd(m, one, _CMP_GE_OQ), _mm256_cmp_pd(distance, guard, _CMP_LE_OQ));
        // The ordered comparisons are false for a NaN, so inverting judged selects those lanes,
        // and 0xF drops the upper bits that the inversion set. With judged 1101 and hit 0100 the
        // mask is 0010 | 0100 = 0110: bins bin + 1 and bin + 2.
        unsigned mask = (~static_cast<unsigned>(_mm256_movemask_pd(judged)) & 0xFu)
            | static_cast<unsigned>(_mm256_movemask_pd(hit));
        // Takes the lowest set bit first, which keeps pBins in increasing order, then clears it:
        // 0110 gives lane 1, then 0100 gives lane 2. __builtin_ctz is undefined for 0, which the
        // loop condition rules out.
        while (mask) {
            pBins[count++] = bin + __builtin_ctz(mask);
            mask &= mask - 1;
        }
        k = _mm256_add_pd(k, four);
    }
    return FindExactBinsFrom(out, bin, last, bound, pBins, count);
}

[[gnu::target("avx2")]] void MultiplyComplexAvx2(fftw_complex* y, const fftw_complex* b, int count)
{
    int j = 0;
    for (; j + 2 <= count; j += 2) {
        const __m256d v = _mm256_loadu_pd(&y[j][0]);
        const __m256d w = _mm256_loadu_pd(&b[j][0]);
        // For y = 1 + 2i and b = 3 + 4i, vRe * w is (3, 4) and vIm * wSwapped is (8, 6); addsub
        // subtracts in the even lanes and adds in the odd ones, giving (-5, 10).
        const __m256d vRe = _mm256_movedup_pd(v); // yr yr
        const __m256d vIm = _mm256_permute_pd(v, 0xF); // yi yi
        const __m256d wSwapped = _mm256_permute_pd(w, 0x5); // bi br
        // (yr br - yi bi, yr bi + yi br)
        _mm256_storeu_pd(
            &y[j][0], _mm256_addsub_pd(_mm256_mul_pd(vRe, w), _mm256_mul_pd(vIm, wSwapped)));
    }
    // One entry is left when count is odd. The spectrum passes a power of two of at least 8, which
    // leaves none.
    MultiplyComplexFrom(y, b, j, count);
}

[[gnu::target("avx2")]] void ScaledMagnitudesAvx2(
    const fftw_complex* a, double scale, int first, int last, double* out)
{
    const __m256d s = _mm256_set1_pd(scale);
    int k = first;
    for (; k + 4 <= last; k += 4) {
        const __m256d v0 = _mm256_loadu_pd(&a[k][0]);
        const __m256d v1 = _mm256_loadu_pd(&a[k + 2][0]);
        // re^2 + im^2 of bins k, k + 2, k + 1, k + 3, then in order.
        const __m256d sums = _mm256_hadd_pd(_mm256_mul_pd(v0, v0), _mm256_mul_pd(v1, v1));
        // hadd adds within each 128-bit half, which interleaves the two inputs; 0xD8 selects lanes
        // 0, 2, 1, 3 and so swaps the middle two back.
        const __m256d ordered = _mm256_permute4x64_pd(sums, 0xD8);
        _mm256_storeu_pd(out + k, _mm256_mul_pd(s, _mm256_sqrt_pd(ordered)));
    }
    // With first = 2 and last = 1023 the vectors cover bins 2 to 1021, and bin 1022 is left for
    // the plain loop.
    ScaledMagnitudesFrom(a, scale, k, last, out);
}
#endif

// Each step with vectors where the CPU has AVX2, or without.
template <bool kVector>
void ChirpSamplesAs(
    int n, const double* x, const fftw_complex* c, fftw_complex* a, int size, double* pSums)
{
    // Must start at zero: the plain way adds onto these sums from its first term.
    double parts[3][4] = {};
#if defined(__x86_64__)
    // The AVX2 functions are compiled for that instruction set whatever the rest of the file uses,
    // so they may run only after this check; a CPU without it would stop on an illegal
    // instruction.
    if (kVector && AfxCpuHasAvx2())
        ChirpSamplesAvx2(n, x, c, a, parts);
    else
#endif
        ChirpSamplesFrom(n, x, c, a, 0, parts);
    // The work array comes uninitialised from fftw_malloc, and the convolution needs zeros after
    // the samples. For n = 1023 and size = 2048 this clears 1025 entries, or 2050 doubles.
    std::fill(&a[n][0], &a[size][0], 0.0);
    for (int sum = 0; sum < 3; ++sum)
        pSums[sum] = (parts[sum][0] + parts[sum][1]) + (parts[sum][2] + parts[sum][3]);
}

template <bool kVector>
int FindExactBinsAs(const double* out, int first, int last, const BinBound& bound, int* pBins)
{
#if defined(__x86_64__)
    if (kVector && AfxCpuHasAvx2())
        return FindExactBinsAvx2(out, first, last, bound, pBins);
#endif
    return FindExactBinsFrom(out, first, last, bound, pBins, 0);
}

template <bool kVector> void MultiplyComplexAs(fftw_complex* y, const fftw_complex* b, int count)
{
#if defined(__x86_64__)
    if (kVector && AfxCpuHasAvx2())
        return MultiplyComplexAvx2(y, b, count);
#endif
    MultiplyComplexFrom(y, b, 0, count);
}

template <bool kVector>
void ScaledMagnitudesAs(const fftw_complex* a, double scale, int first, int last, double* out)
{
#if defined(__x86_64__)
    if (kVector && AfxCpuHasAvx2())
        return ScaledMagnitudesAvx2(a, scale, first, last, out);
#endif
    ScaledMagnitudesFrom(a, scale, first, last, out);
}

} // namespace

void ChirpSamples(
    int n, const double* x, const fftw_complex* c, fftw_complex* a, int size, double* pSums)
{
    ChirpSamplesAs<true>(n, x, c, a, size, pSums);
}

int FindExactBins(const double* out, int first, int last, const BinBound& bound, int* pBins)
{
    return FindExactBinsAs<true>(out, first, last, bound, pBins);
}

// The product overwrites y, the transform of the samples, and leaves b alone, since b is the
// kernel spectrum shared between threads.
void MultiplyComplex(fftw_complex* y, const fftw_complex* b, int count)
{
    MultiplyComplexAs<true>(y, b, count);
}

void ScaledMagnitudes(const fftw_complex* a, double scale, int first, int last, double* out)
{
    ScaledMagnitudesAs<true>(a, scale, first, last, out);
}

void ChirpSamplesPlain(
    int n, const double* x, const fftw_complex* c, fftw_complex* a, int size, double* pSums)
{
    ChirpSamplesAs<false>(n, x, c, a, size, pSums);
}

int FindExactBinsPlain(const double* out, int first, int last, const BinBound& bound, int* pBins)
{
    return FindExactBinsAs<false>(out, first, last, bound, pBins);
}

void MultiplyComplexPlain(fftw_complex* y, const fftw_complex* b, int count)
{
    MultiplyComplexAs<false>(y, b, count);
}

void ScaledMagnitudesPlain(const fftw_complex* a, double scale, int first, int last, double* out)
{
    ScaledMagnitudesAs<false>(a, scale, first, last, out);
}

} // namespace FastSpectrumSteps

// Cancelling is looked at only between bins computed exactly. If no bin needs that, a flag already
// set goes unnoticed, out is complete and the result is 0, so callers must test for -1 and not for
// the flag.
int ComputeFastMagnitudeSpectrum(
    int n, const double* x, double* out, const std::atomic<bool>* pCancel)
{
    return ComputeFastMagnitudeSpectrumWith(n, x, out, pCancel, SpectrumValuesAsComputed());
}
