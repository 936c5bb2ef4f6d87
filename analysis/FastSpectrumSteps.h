// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fast spectrum and why its truncations are exact
// ===================================================
//
// Target. out_c[k] is the spectrum's own arithmetic (the direct transform's loop, every
// operation a rounded double, r = fl(1/n), w0 = fl(c r), a_i = fl(i fl(k w0)),
// re += fl(x_i cos(a_i)), im -= fl(sin(a_i) x_i), out = fl(r fl(sqrt(...)))) with sine and
// cosine correctly rounded. The samples are trunc(out_c[k]). Let S_k = sum_i x_i e^(-j i k w0)
// with the double w0 taken as an exact real number, and u = 2^-53. Below, X1 = sum |x_i|,
// X2 = sqrt(sum x_i^2), XI = sum i |x_i|, all over i = 0 .. n-1.
//
// 1. The loop against S_k, per part (re against Re S_k, im against Im S_k):
//    a. angle: fl(k w0) and fl(i .) give a_i = i k w0 (1 + d1)(1 + d2), so
//       |a_i - i k w0| <= (2u + u^2) i k w0, and sin and cos move by no more than their
//       argument: sum |x_i| (2u + u^2) i k w0 = (2u + u^2) k w0 XI;
//    b. correctly rounded sin and cos: at most u |value| <= u, times |x_i|;
//    c. the product x_i cos: at most u (1 + u) |x_i|;
//    d. the running sum, n - 1 rounded additions from 0: at most gamma(n-1) sum |t_i|, with
//       gamma(m) = m u / (1 - m u) and |t_i| <= (1 + u)^2 |x_i| (recursive summation).
//    Together e_k = 2.0001u k w0 XI + X1 (2.0001u + 1.0001 gamma(n-1)), so the pair (re, im)
//    is within sqrt(2) e_k of S_k and M = sqrt(re^2 + im^2) within sqrt(2) e_k of |S_k|.
// 2. The final scaling: two squares, a sum, a square root, fl(1/n) and the product give
//    out_c = (M / n)(1 + t), |t| <= (1 + u)^4 - 1 <= 4.0001u.
// 3. The fast value. With the chirp c_m = e^(-j w0 m^2 / 2) and i k = (i^2 + k^2 - (k-i)^2) / 2,
//    S_k = c_k sum_i (x_i c_i) conj(c_|k-i|), so |S_k| = |y_k| for the convolution y of
//    a_i = x_i c_i with b_m = conj(c_|m|); it is computed as a cyclic convolution of size
//    N >= 2n - 1 (a power of two): A = FFT(a), B = FFT(b), P = A B, y = IFFT(P) / N.
//    Assumption (FFTW): a computed transform of size N has ||y^ - y||_2 <= eta ||y||_2 with
//    eta = 40 log2(N) u. The proved bound for radix-2 Cooley-Tukey with twiddles accurate to
//    about u is log2(N) (5.66u + twiddle error) (Higham, Accuracy and Stability of Numerical
//    Algorithms, section 24.1); FFTW's codelets of other radices, its FMA variants and its
//    accurately computed twiddles stay within that order, but FFTW proves no bound of its own,
//    so the constant is taken about 7 times larger than the proved one, as a margin. FFTW_ESTIMATE
//    picks the algorithm without timing; another machine (another vector width, another FFTW
//    build) may pick other codelets and give other fast values: the bound covers any of them,
//    so the truncations do not change.
//    a. the chirp's parts come from an exact argument, evaluated in long double (or MPFR) and
//       rounded to double (see ChirpTables.cpp): each within 1.05u, so |c^_m - c_m| <= 1.485u;
//       a^_i = fl(x_i c^_i) is within 2.9u |x_i| (two parts of 1.05u + u (1 + 1.05u)), so
//       ||a^ - a||_2 <= 2.9u X2;
//    b. ||A^ - A||_2 <= sqrt(N) X2 lA, lA = eta (1 + 3u) + 2.9u (||A|| = sqrt(N) X2);
//    c. ||B^ - B||_2 <= sqrt(N) sqrt(2n - 1) lB, lB = eta (1 + 1.5u) + 1.485u; the largest
//       |B_j| is at most Bmax = max |B^_j| (measured once per count, with a margin) plus that;
//    d. the product (plain complex multiplication, no fused operations) is within
//       sqrt(5) u |A^_j| |B^_j| of A^_j B^_j (Brent, Percival and Zimmermann 2007), and
//       max |A_j| <= X1, so (1 / sqrt(N)) ||P^ - P||_2 <= Q with
//       Q = X2 lA max|B^| + X1 sqrt(2n - 1) lB + 2.2361u max|B^| X2 (1 + lA);
//    e. the inverse adds eta ||P^||_2 <= eta (sqrt(N) X2 Bmax + ||P^ - P||); the 1/N is folded
//       into the scale below (exact: a power of two). So every |y^_k / N - y_k| <= F with
//       F = eta X2 Bmax + (1 + eta) Q.
//    The fast value f = fl(fl(1/n) / N) fl(sqrt(...)) is (|y^_k| / N / n)(1 + t'), |t'| <=
//    4.0001u as in 2.
// 4. Total: |f - out_c| <= E_k = ((sqrt(2) e_k + F)(1 + 4.0001u) + 8.0002u X1) / n, using
//    |S_k| <= X1. X1, X2 and XI are sums in doubles, a relative n u (< 3e-8 for any count this
//    path takes) off; E_k is widened by a relative 1e-6 for them and for the rounding of the
//    bound's own arithmetic. For 1023 samples of 0 .. 2000, E_k is about 1e-8 at worst.
// 5. Guard: a bin is recomputed with the loop itself (ComputeCorrectlyRoundedBin, whose sines
//    and cosines are correctly rounded: QuickSinCosSteps.h proves its own part) when
//    [f - G, f + G] holds an integer m >= 1, with G = 2 E_k + 4u f (twice the bound, so that a
//    fast value off by its whole bound once more is still safe, plus a margin of 4u f).
//    Otherwise out_c lies in the same [m, m + 1) as f, or both lie in [0, 1) (out_c >= 0, so 0
//    needs no guard), and f is returned. For G < 1/2 and |f| < 2^51 the only integer the
//    interval can hold is m = the integer nearest to f, and f - m is exact (Sterbenz's lemma
//    for m >= 1, f itself for m = 0), so the test |f - m| <= G with m >= 1 is exact as written.
//    A bin whose f or G is outside those ranges or not finite (non-finite or enormous input)
//    is recomputed too, so those follow the loop exactly.

// The computation itself, for FastSpectrum.cpp and for tests that pass a seam of their own (see
// analysis/SpectrumSeam.h); the program includes FastSpectrum.h.

#include "analysis/ChirpTables.h"
#include "analysis/CorrectlyRoundedSpectrum.h"
#include "analysis/SpectrumSeam.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

namespace FastSpectrumSteps {

constexpr double kU = 0x1p-53;

struct FftwFree
{
    void operator()(fftw_complex* p) const { fftw_free(p); }
};

// The integer nearest to v (ties to even), for |v| < 2^51: adding 1.5 * 2^52 leaves no fraction
// bits, and the sum is rounded to nearest.
inline double NearestInteger(double v)
{
    constexpr double kShift = 0x1.8p52;
    return (v + kShift) - kShift;
}

// Whether [f - guard, f + guard] holds an integer m >= 1, or f cannot be judged at all (see 5.
// above: the nearest integer is the only candidate, and the test is exact).
inline bool NeedsExactBin(double f, double guard)
{
    if (!(std::fabs(f) < 0x1p51 && guard < 0.5)) // NaNs fail too
        return true;
    const double m = NearestInteger(f);
    return m >= 1.0 && std::fabs(f - m) <= guard;
}

// X1, X2^2 and XI of 4. above, each in four partial sums (of the terms i = 0, 1, 2, 3 mod 4, and
// those past the last multiple of four into the first), into pSums[0..3); and the chirped
// samples a[i] = x[i] c[i] for i < n, zeros up to size. Four terms at a time where the CPU has
// AVX2: the same doubles either way.
void ChirpSamples(
    int n, const double* x, const fftw_complex* c, fftw_complex* a, int size, double* pSums);

// E_k of 4. above, widened, from its terms that do not depend on the bin k.
struct BinBound
{
    double perBin = 0.0; // 2.0001u w0 XI
    double atBinZero = 0.0; // X1 (2.0001u + 1.0001 gamma)
    double fastError = 0.0; // F
    double sumsTerm = 0.0; // 8.0002u X1
    double r = 0.0; // fl(1 / n)
    double widen = 1.0 + 1e-6;

    double At(int k) const
    {
        const double loopError = perBin * k + atBinZero;
        return ((1.4143 * loopError + fastError) * (1.0 + 4.0001 * kU) + sumsTerm) * r * widen;
    }
};

// The bins k, first <= k < last, whose fast value out[k] needs the loop (5. above: G =
// 2 bound.At(k) + 4u |out[k]|, NeedsExactBin), in increasing order into pBins; returns how many.
// Four bins at a time where the CPU has AVX2, with the same roundings.
int FindExactBins(const double* out, int first, int last, const BinBound& bound, int* pBins);

// y[j] = y[j] b[j] for 0 <= j < count, each a plain complex product (re = yr br - yi bi,
// im = yr bi + yi br, no fused operations), two at a time where the CPU has AVX2: the same
// doubles either way.
void MultiplyComplex(fftw_complex* y, const fftw_complex* b, int count);

// out[k] = scale * sqrt(re * re + im * im) of a[k] for first <= k < last, four at a time where
// the CPU has AVX2: the same doubles either way.
void ScaledMagnitudes(const fftw_complex* a, double scale, int first, int last, double* out);

// The four steps above without vector instructions, as on a CPU without AVX2, for the tests
// that compare the two ways.
void ChirpSamplesPlain(
    int n, const double* x, const fftw_complex* c, fftw_complex* a, int size, double* pSums);
int FindExactBinsPlain(const double* out, int first, int last, const BinBound& bound, int* pBins);
void MultiplyComplexPlain(fftw_complex* y, const fftw_complex* b, int count);
void ScaledMagnitudesPlain(const fftw_complex* a, double scale, int first, int last, double* out);

inline bool Cancelled(const std::atomic<bool>* pCancel)
{
    return pCancel && pCancel->load(std::memory_order_relaxed);
}

inline int ComputeAllExactly(int n, const double* x, double* out, const std::atomic<bool>* pCancel)
{
    CCorrectlyRoundedBins bins(n, x);
    for (int k = 2; k < n; ++k) {
        if (Cancelled(pCancel))
            return -1;
        out[k] = bins.Bin(k);
    }
    return n - 2;
}

} // namespace FastSpectrumSteps

// ComputeFastMagnitudeSpectrum with every fast value judged through seam; the program's function
// is this with SpectrumValuesAsComputed.
template <class Seam>
int ComputeFastMagnitudeSpectrumWith(int n, const double* x, double* out,
    const std::atomic<bool>* pCancel, [[maybe_unused]] const Seam& seam)
{
    using namespace FastSpectrumSteps;
    if (n > 0)
        out[0] = 0.0;
    if (n > 1)
        out[1] = 0.0;
    if (n <= 2)
        return 0;
    if (n > kMaxChirpCount)
        return ComputeAllExactly(n, x, out, pCancel);

    const std::shared_ptr<const ChirpTables> tables = GetChirpTables(n);
    const int size = tables->size;
    // Two arrays of size entries: the transforms run out of place, which FFTW does without the
    // copies its in-place plans of these sizes make.
    std::unique_ptr<fftw_complex[], FftwFree> work(
        static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * 2 * std::size_t(size))));
    if (!work)
        throw std::bad_alloc();
    fftw_complex* a = work.get();
    fftw_complex* y = a + size;

    // Any order of the additions keeps the bound of 4. above.
    double sums[3];
    ChirpSamples(n, x, tables->chirp, a, size, sums);
    const double x1 = sums[0];
    const double x2 = std::sqrt(sums[1]);
    const double xi = sums[2];

    fftw_execute_dft(tables->forward, a, y);
    MultiplyComplex(y, tables->kernelSpectrum, size);
    fftw_execute_dft(tables->backward, y, a);

    // The terms of the bound that do not depend on the bin (see the top of this file).
    const double r = 1.0 / n;
    const double w0 = 6.28318530718 * r;
    const double gamma = (n - 1) * kU / (1.0 - (n - 1) * kU);
    const double eta = 40.0 * std::log2(static_cast<double>(size)) * kU;
    const double lA = eta * (1.0 + 3.0 * kU) + 2.9 * kU;
    const double lB = eta * (1.0 + 1.5 * kU) + 1.485 * kU;
    const double kernelLength = std::sqrt(2.0 * n - 1.0);
    const double bHat = tables->kernelSpectrumMax;
    const double bMax = bHat + std::sqrt(static_cast<double>(size)) * kernelLength * lB;
    const double q = x2 * lA * bHat + x1 * kernelLength * lB + 2.2361 * kU * bHat * x2 * (1.0 + lA);
    BinBound bound;
    bound.perBin = 2.0001 * kU * w0 * xi;
    bound.atBinZero = x1 * (2.0001 * kU + 1.0001 * gamma);
    bound.fastError = eta * x2 * bMax + (1.0 + eta) * q;
    bound.sumsTerm = 8.0002 * kU * x1;
    bound.r = r;

    // The fast values first, into out; then each judged against its bound.
    ScaledMagnitudes(a, r * (1.0 / size), 2, n, out);
    if constexpr (Seam::kMovesValues) {
        for (int k = 2; k < n; ++k)
            out[k] = seam.FastValue(out[k], bound.At(k));
    }
    // y is free once the inverse has run: it holds the bins to compute, 4 bytes a bin.
    static_assert(sizeof(fftw_complex) >= sizeof(int));
    int* bins = reinterpret_cast<int*>(y);
    const int exactBins = FindExactBins(out, 2, n, bound, bins);
    if (exactBins > 0) {
        CCorrectlyRoundedBins loop(n, x);
        for (int b = 0; b < exactBins; ++b) {
            if (Cancelled(pCancel))
                return -1;
            out[bins[b]] = loop.Bin(bins[b]);
        }
    }
    return exactBins;
}
