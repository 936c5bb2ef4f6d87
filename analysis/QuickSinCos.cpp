// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The quick correctly rounded sine and cosine and why it is right when it answers
// ==============================================================================
//
// u = 2^-53; every operation below is a rounded double (no fused operations: the library is
// built with -ffp-contract=off). TwoSum and TwoProduct (Dekker's split, or one fused
// multiply-add for its error where the CPU has FMA) are exact: no value here comes near
// overflow or underflow. The four-lane form does the same operations in the same order, so
// what follows holds for it lane by lane.
//
// 1. Reduction, |a| <= 2^20: q = rint(a 2/pi), so |a - q pi/2| <= pi/4 + 2^-30. pi/2 is
//    C1 + C2 + C3 + d (from MPFR: C1 is pi/2 to 30 bits, C2 and C3 the nearest doubles to what
//    is left), |C2| <= 2^-30, |C3| <= 2^-83, |d| <= 2^-136.
//    a. q C1 is exact (q < 2^20, C1 has 30 bits). t1 = a - q C1 is exact: for q = 0 it is a;
//       otherwise |a| >= 0.78, both are multiples of ulp(a) (ulp(a) <= 2^-33 divides 2^-29,
//       the last bit of q C1) and |t1| < 1 <= 2^53 ulp(a).
//    b. q C2 = ph + pl exactly (TwoProduct), |ph| <= 2^-10, |pl| <= 2^-63; t1 - ph = sh + sl
//       exactly (TwoSum), |sl| <= u |sh|. lo = (sl - pl) - fl(q C3), |q C3| <= 2^-63, has error
//       <= 2^-114 + 2^-105 |sh| (three roundings), and q d adds 2^-116.
//    c. r = rh + rl (TwoSum of sh and lo) is within 2^-113 + 2^-104 |r| of a - q pi/2.
//       Answers stop here when |rh| < 2^-42; above, that is within 2^-70.9 |r|.
// 2. Table: T = j / 512 with j = rint(512 rh), |j| <= 403, so t = r - T has |t| <= 2^-10, and
//    th = rh - T is exact (for j != 0 both are multiples of ulp(rh) >= 2^-62 and |th| <= 2^-10;
//    for j = 0 it is rh); tl = rl, |tl| <= ulp(rh) / 2 <= 2^-53 |rh|. sin T = Sh + Sl and
//    cos T = Ch + Cl from MPFR, each pair within 2^-106.
// 3. Polynomials in x2 = fl(th^2), Taylor's to t^7 and t^6: sp for sin t - t, cm1 for
//    cos t - 1 (with the term -th tl that the square of th leaves out).
//    |sp| <= 2^-22 |t| with error <= 2^-72 |t|; |cm1| <= 2^-21 with error <= 2^-72 (the terms
//    left out, t^9 / 9! and t^8 / 8!, are below 2^-90 |t| and 2^-95).
// 4. sin r = S cos t + C sin t = Sh + Ch th + [pe + Sl + Sh cm1 + Ch (tl + sp) + Cl th], with
//    Ch th = p + pe exactly and Sh + p = hs + es exactly; cos r = Ch - Sh th + [...] likewise.
//    With M = |Sh| + |th| for the sine (|Ch| + |th| for the cosine), every bracketed term is at
//    most 2^-20.3 M, so its eight roundings cost at most 8 u 2^-20.3 M, the errors of cm1 and
//    sp at most 2 2^-72 M, the neglected Sl cm1 and Cl (tl + sp) below 2^-75 M: 2^-69.3 M.
//    The reduction adds 2^-70.9 |r| (j = 0, where M = |th|) or less than 2^-93 M (j != 0,
//    where |r| >= 2^-10 and M >= |Sh| >= 2^-9.1), the table 2^-106. The last TwoSum is exact.
//    In all at most 2^-68.7 M. M <= 3.4 |sin r| (for j != 0, |t| <= |T| / 2, so M <= 1.5 |T|
//    and |sin r| >= 0.9 |r| >= 0.45 |T|; for j = 0, M <= |r| (1 + u) and sin r >= r (1 - r^2 /
//    6)) and M <= 1.46 |cos r| (|r| <= pi/4 + 2^-10): the relative error is below 2^-66.9, and
//    the quadrant's signs and swaps are exact.
// 5. Decision: the value y = h + l (h = fl(y)) is within E = bound |h| of the true z (the
//    bound, 2^-66, is above 2^-66.9 by enough for |y| <= |h| (1 + u) as well). h is the nearest
//    double to z when |l| + E is less than half the smaller gap around h; the test asks
//    |l| + 2E < gap / 2, the second E covering the rounding of the left side. z is never a
//    midpoint itself (sin and cos of a non-zero double are transcendental), and an undecided
//    value costs only an MPFR call.
#include "analysis/QuickSinCos.h"
#ifdef SORVEL_TEST_HOOKS
#include "analysis/SpectrumTestHooks.h"
#endif

#include "analysis/MpfrThreadCache.h"
#include "framework/core/CpuFeatures.h"

#include <mpfr.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#ifdef SORVEL_TEST_HOOKS
std::atomic<double> g_perturbation {0.0};
#endif

constexpr int kTableHalf = 403;
constexpr double kTableStep = 512.0;

struct Entry
{
    double sinHi;
    double sinLo;
    double cosHi;
    double cosLo;
};

struct Tables
{
    double c1 = 0.0;
    double c2 = 0.0;
    double c3 = 0.0;
    Entry entries[2 * kTableHalf + 1] = {};
};

// The nearest double to v, and the nearest double to what is left.
void SplitMpfr(mpfr_t v, mpfr_t rest, double* pHi, double* pLo)
{
    *pHi = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(rest, v, *pHi, MPFR_RNDN); // exact at the working precision
    *pLo = mpfr_get_d(rest, MPFR_RNDN);
}

Tables MakeTables()
{
    ReleaseMpfrCacheAtThreadExit();
    Tables tables;
    mpfr_t pi2;
    mpfr_t part;
    mpfr_t rest;
    mpfr_t sinT;
    mpfr_t cosT;
    mpfr_inits2(300, pi2, part, rest, sinT, cosT, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi2, MPFR_RNDN);
    mpfr_div_2ui(pi2, pi2, 1, MPFR_RNDN);
    mpfr_set_prec(part, 30);
    mpfr_set(part, pi2, MPFR_RNDN);
    tables.c1 = mpfr_get_d(part, MPFR_RNDN); // 30 bits fit
    mpfr_set_prec(part, 300);
    mpfr_sub_d(rest, pi2, tables.c1, MPFR_RNDN);
    tables.c2 = mpfr_get_d(rest, MPFR_RNDN);
    mpfr_sub_d(rest, rest, tables.c2, MPFR_RNDN);
    tables.c3 = mpfr_get_d(rest, MPFR_RNDN);
    for (int j = -kTableHalf; j <= kTableHalf; ++j) {
        mpfr_set_d(part, j / kTableStep, MPFR_RNDN);
        mpfr_sin_cos(sinT, cosT, part, MPFR_RNDN);
        Entry& entry = tables.entries[j + kTableHalf];
        SplitMpfr(sinT, rest, &entry.sinHi, &entry.sinLo);
        SplitMpfr(cosT, rest, &entry.cosHi, &entry.cosLo);
    }
    mpfr_clears(pi2, part, rest, sinT, cosT, static_cast<mpfr_ptr>(nullptr));
    return tables;
}

const Tables& TheTables()
{
    static const Tables tables = MakeTables();
    return tables;
}

// The integer nearest to v (ties to even), for |v| < 2^51: adding 1.5 * 2^52 leaves no fraction
// bits, and the sum is rounded to nearest. No call of the library's rint.
inline double NearestInteger(double v)
{
    constexpr double kShift = 0x1.8p52;
    return (v + kShift) - kShift;
}

inline void TwoSum(double a, double b, double* pSum, double* pError)
{
    const double s = a + b;
    const double bb = s - a;
    *pError = (a - (s - bb)) + (b - bb);
    *pSum = s;
}

inline void Split(double a, double* pHi, double* pLo)
{
    const double c = 134217729.0 * a; // 2^27 + 1
    *pHi = c - (c - a);
    *pLo = a - *pHi;
}

// With kFma, the error comes from one fused multiply-add, exact as well; only for callers built
// for FMA, where it is one instruction.
template <bool kFma>
[[gnu::always_inline]] inline void TwoProduct(double a, double b, double* pProduct, double* pError)
{
    const double p = a * b;
    if constexpr (kFma) {
        *pError = __builtin_fma(a, b, -p);
        *pProduct = p;
        return;
    }
    double ah;
    double al;
    double bh;
    double bl;
    Split(a, &ah, &al);
    Split(b, &bh, &bl);
    *pError = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    *pProduct = p;
}

// The smaller distance from |h| to its neighbouring doubles (h finite, non-zero).
inline double SmallerGap(double h)
{
    const double m = std::fabs(h);
    std::uint64_t bits;
    std::memcpy(&bits, &m, sizeof bits);
    const std::uint64_t upBits = bits + 1;
    const std::uint64_t downBits = bits - 1;
    double up;
    double down;
    std::memcpy(&up, &upBits, sizeof up);
    std::memcpy(&down, &downBits, sizeof down);
    const double above = up - m;
    const double below = m - down;
    return below < above ? below : above;
}

// Whether hi is the nearest double to every value within bound |hi| of hi + lo.
inline bool Decides(double hi, double lo, double bound)
{
    return std::fabs(lo) + 2.0 * bound * std::fabs(hi) < 0.5 * SmallerGap(hi);
}

template <bool kFma>
[[gnu::always_inline]] inline bool Evaluate(
    double a, double* pSin, double* pCos, double relativeBound)
{
    if (!(std::fabs(a) <= 0x1p20))
        return false;
    if (a == 0.0) {
        *pSin = a;
        *pCos = 1.0;
        return true;
    }
    const Tables& tables = TheTables();

    const double q = NearestInteger(a * 0.63661977236758134308);
    const double t1 = a - q * tables.c1;
    double ph;
    double pl;
    TwoProduct<kFma>(q, tables.c2, &ph, &pl);
    double sh;
    double sl;
    TwoSum(t1, -ph, &sh, &sl);
    const double lo = (sl - pl) - q * tables.c3;
    double rh;
    double rl;
    TwoSum(sh, lo, &rh, &rl);
    if (!(std::fabs(rh) >= 0x1p-42))
        return false;

    const double jd = NearestInteger(rh * kTableStep);
    if (!(std::fabs(jd) <= kTableHalf))
        return false;
    const Entry& e = tables.entries[static_cast<int>(jd) + kTableHalf];
    const double th = rh - jd / kTableStep;
    const double tl = rl;
    const double x2 = th * th;
    const double sp = th * (x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0))));
    const double cm1 = x2 * (-0.5 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0))) - th * tl;
    const double sinTail = tl + sp;

    double p;
    double pe;
    double hs;
    double es;
    TwoProduct<kFma>(e.cosHi, th, &p, &pe);
    TwoSum(e.sinHi, p, &hs, &es);
    const double sinLow
        = es + (pe + (e.sinLo + (e.sinHi * cm1 + (e.cosHi * sinTail + e.cosLo * th))));
    double sinHi;
    double sinLo;
    TwoSum(hs, sinLow, &sinHi, &sinLo);

    TwoProduct<kFma>(e.sinHi, th, &p, &pe);
    TwoSum(e.cosHi, -p, &hs, &es);
    const double cosLow
        = es + (e.cosLo - (pe + (e.sinHi * sinTail + e.sinLo * th) - e.cosHi * cm1));
    double cosHi;
    double cosLo;
    TwoSum(hs, cosLow, &cosHi, &cosLo);

#ifdef SORVEL_TEST_HOOKS
    if (const double f = g_perturbation.load(std::memory_order_relaxed); f != 0.0) {
        TwoSum(sinHi, sinLo + f * relativeBound * std::fabs(sinHi), &sinHi, &sinLo);
        TwoSum(cosHi, cosLo + f * relativeBound * std::fabs(cosHi), &cosHi, &cosLo);
    }
#endif
    if (!Decides(sinHi, sinLo, relativeBound) || !Decides(cosHi, cosLo, relativeBound))
        return false;
    // sin(r + q pi/2) and cos(r + q pi/2) by the quadrant, without a branch: the quadrant of
    // consecutive terms is all but random.
    static constexpr double kSinSign[4] = {1.0, 1.0, -1.0, -1.0};
    static constexpr double kCosSign[4] = {1.0, -1.0, -1.0, 1.0};
    const double values[2] = {sinHi, cosHi};
    const auto quadrant = static_cast<unsigned>(static_cast<std::int64_t>(q) & 3);
    *pSin = kSinSign[quadrant] * values[quadrant & 1];
    *pCos = kCosSign[quadrant] * values[(quadrant & 1) ^ 1];
    return true;
}

#if defined(__x86_64__)
[[gnu::target("fma")]] bool EvaluateWithFma(
    double a, double* pSin, double* pCos, double relativeBound)
{
    return Evaluate<true>(a, pSin, pCos, relativeBound);
}

// Everything down to the matching pop is built for AVX2 and FMA, the lambdas too (GCC's
// target pragma; clang's attribute pragma, which GCC's pragma does not reach there); it runs
// only where AfxCpuHasAvx2() && AfxCpuHasFma().
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
// The lambdas below pass vectors by value inside this file only.
#pragma GCC diagnostic ignored "-Wpsabi"

// Evaluate's steps on four arguments at once, operation for operation the same roundings (a
// fused multiply-add gives each TwoProduct's error, as in Evaluate<true>); lanes that Evaluate
// would not answer are left out of the mask.
unsigned EvaluateFour(const double* a, double* pSin, double* pCos, double relativeBound)
{
    const Tables& tables = TheTables();
    const __m256d signMask = _mm256_set1_pd(-0.0);
    const auto abs = [&](__m256d v) { return _mm256_andnot_pd(signMask, v); };
    const auto twoSum = [](__m256d x, __m256d y, __m256d* pS, __m256d* pE) {
        const __m256d s = _mm256_add_pd(x, y);
        const __m256d yy = _mm256_sub_pd(s, x);
        *pE = _mm256_add_pd(_mm256_sub_pd(x, _mm256_sub_pd(s, yy)), _mm256_sub_pd(y, yy));
        *pS = s;
    };
    const auto twoProduct = [](__m256d x, __m256d y, __m256d* pP, __m256d* pE) {
        const __m256d p = _mm256_mul_pd(x, y);
        *pE = _mm256_fmsub_pd(x, y, p);
        *pP = p;
    };
    const __m256d shift = _mm256_set1_pd(0x1.8p52);
    const auto nearest = [&](__m256d v) { return _mm256_sub_pd(_mm256_add_pd(v, shift), shift); };

    const __m256d va = _mm256_loadu_pd(a);
    __m256d ok = _mm256_cmp_pd(abs(va), _mm256_set1_pd(0x1p20), _CMP_LE_OQ);
    const __m256d q = nearest(_mm256_mul_pd(va, _mm256_set1_pd(0.63661977236758134308)));
    const __m256d t1 = _mm256_sub_pd(va, _mm256_mul_pd(q, _mm256_set1_pd(tables.c1)));
    __m256d ph;
    __m256d pl;
    twoProduct(q, _mm256_set1_pd(tables.c2), &ph, &pl);
    __m256d sh;
    __m256d sl;
    twoSum(t1, _mm256_sub_pd(_mm256_setzero_pd(), ph), &sh, &sl);
    const __m256d lo
        = _mm256_sub_pd(_mm256_sub_pd(sl, pl), _mm256_mul_pd(q, _mm256_set1_pd(tables.c3)));
    __m256d rh;
    __m256d rl;
    twoSum(sh, lo, &rh, &rl);
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(abs(rh), _mm256_set1_pd(0x1p-42), _CMP_GE_OQ));

    __m256d jd = nearest(_mm256_mul_pd(rh, _mm256_set1_pd(kTableStep)));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(abs(jd), _mm256_set1_pd(kTableHalf), _CMP_LE_OQ));
    jd = _mm256_blendv_pd(_mm256_setzero_pd(), jd, ok); // a refused lane reads entry 0
    const __m128i index = _mm_add_epi32(
        _mm256_cvtpd_epi32(jd), _mm_set1_epi32(kTableHalf)); // exact: jd is an integer
    const __m128i scaled = _mm_slli_epi32(index, 2); // four doubles an entry
    const double* base = &tables.entries[0].sinHi;
    const __m256d zero = _mm256_setzero_pd();
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    const __m256d sinHiT = _mm256_mask_i32gather_pd(zero, base, scaled, all, 8);
    const __m256d sinLoT = _mm256_mask_i32gather_pd(zero, base + 1, scaled, all, 8);
    const __m256d cosHiT = _mm256_mask_i32gather_pd(zero, base + 2, scaled, all, 8);
    const __m256d cosLoT = _mm256_mask_i32gather_pd(zero, base + 3, scaled, all, 8);

    const __m256d th = _mm256_sub_pd(rh, _mm256_mul_pd(jd, _mm256_set1_pd(1.0 / kTableStep)));
    const __m256d tl = rl;
    const __m256d x2 = _mm256_mul_pd(th, th);
    const auto mul = [](__m256d x, __m256d y) { return _mm256_mul_pd(x, y); };
    const auto add = [](__m256d x, __m256d y) { return _mm256_add_pd(x, y); };
    const auto sub = [](__m256d x, __m256d y) { return _mm256_sub_pd(x, y); };
    const auto c = [](double v) { return _mm256_set1_pd(v); };
    const __m256d sp = mul(
        th, mul(x2, add(c(-1.0 / 6.0), mul(x2, add(c(1.0 / 120.0), mul(x2, c(-1.0 / 5040.0)))))));
    const __m256d cm1 = sub(
        mul(x2, add(c(-0.5), mul(x2, add(c(1.0 / 24.0), mul(x2, c(-1.0 / 720.0)))))), mul(th, tl));
    const __m256d sinTail = add(tl, sp);

    __m256d p;
    __m256d pe;
    __m256d hs;
    __m256d es;
    twoProduct(cosHiT, th, &p, &pe);
    twoSum(sinHiT, p, &hs, &es);
    const __m256d sinLow = add(es,
        add(pe, add(sinLoT, add(mul(sinHiT, cm1), add(mul(cosHiT, sinTail), mul(cosLoT, th))))));
    __m256d sinHi;
    __m256d sinLo;
    twoSum(hs, sinLow, &sinHi, &sinLo);

    twoProduct(sinHiT, th, &p, &pe);
    twoSum(cosHiT, sub(_mm256_setzero_pd(), p), &hs, &es);
    const __m256d cosLow = add(es,
        sub(cosLoT, sub(add(pe, add(mul(sinHiT, sinTail), mul(sinLoT, th))), mul(cosHiT, cm1))));
    __m256d cosHi;
    __m256d cosLo;
    twoSum(hs, cosLow, &cosHi, &cosLo);

    const auto decides = [&](__m256d hi, __m256d low) {
        const __m256d m = abs(hi);
        const __m256i bits = _mm256_castpd_si256(m);
        const __m256i one = _mm256_set1_epi64x(1);
        const __m256d up = _mm256_castsi256_pd(_mm256_add_epi64(bits, one));
        const __m256d down = _mm256_castsi256_pd(_mm256_sub_epi64(bits, one));
        const __m256d gap = _mm256_min_pd(sub(up, m), sub(m, down));
        const __m256d left = add(abs(low), mul(mul(c(2.0), c(relativeBound)), m));
        return _mm256_cmp_pd(left, mul(c(0.5), gap), _CMP_LT_OQ);
    };
    ok = _mm256_and_pd(ok, _mm256_and_pd(decides(sinHi, sinLo), decides(cosHi, cosLo)));

    // The quadrant: odd swaps sine and cosine, and the signs follow q mod 4.
    const __m128i quadrant = _mm_and_si128(_mm256_cvtpd_epi32(q), _mm_set1_epi32(3));
    const __m256i q64 = _mm256_cvtepi32_epi64(quadrant);
    const __m256d odd = _mm256_castsi256_pd(
        _mm256_cmpeq_epi64(_mm256_and_si256(q64, _mm256_set1_epi64x(1)), _mm256_set1_epi64x(1)));
    const __m256d sinNegative = _mm256_castsi256_pd(
        _mm256_cmpeq_epi64(_mm256_and_si256(q64, _mm256_set1_epi64x(2)), _mm256_set1_epi64x(2)));
    const __m256i q1 = _mm256_add_epi64(q64, _mm256_set1_epi64x(1));
    const __m256d cosNegative = _mm256_castsi256_pd(
        _mm256_cmpeq_epi64(_mm256_and_si256(q1, _mm256_set1_epi64x(2)), _mm256_set1_epi64x(2)));
    const __m256d sinValue = _mm256_blendv_pd(sinHi, cosHi, odd);
    const __m256d cosValue = _mm256_blendv_pd(cosHi, sinHi, odd);
    _mm256_storeu_pd(pSin, _mm256_xor_pd(sinValue, _mm256_and_pd(sinNegative, signMask)));
    _mm256_storeu_pd(pCos, _mm256_xor_pd(cosValue, _mm256_and_pd(cosNegative, signMask)));
    // a == 0 is Evaluate's own case: sin 0 = 0 (its sign kept), cos 0 = 1.
    unsigned mask = static_cast<unsigned>(_mm256_movemask_pd(ok));
    for (int lane = 0; lane < 4; ++lane) {
        if (a[lane] == 0.0) {
            pSin[lane] = a[lane];
            pCos[lane] = 1.0;
            mask |= 1u << lane;
        }
    }
    return mask;
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

} // namespace

bool TryQuickSinCos(double a, double* pSin, double* pCos, double relativeBound)
{
#if defined(__x86_64__)
    if (AfxCpuHasFma())
        return EvaluateWithFma(a, pSin, pCos, relativeBound);
#endif
    return TryQuickSinCosPlain(a, pSin, pCos, relativeBound);
}

bool TryQuickSinCosPlain(double a, double* pSin, double* pCos, double relativeBound)
{
    return Evaluate<false>(a, pSin, pCos, relativeBound);
}

unsigned TryQuickSinCosFour(const double* a, double* pSin, double* pCos, double relativeBound)
{
#if defined(__x86_64__)
#ifdef SORVEL_TEST_HOOKS
    const bool bPerturbed = g_perturbation.load(std::memory_order_relaxed) != 0.0;
#else
    const bool bPerturbed = false;
#endif
    if (AfxCpuHasAvx2() && AfxCpuHasFma() && !bPerturbed)
        return EvaluateFour(a, pSin, pCos, relativeBound);
#endif
    unsigned mask = 0;
    for (int lane = 0; lane < 4; ++lane) {
        if (TryQuickSinCos(a[lane], &pSin[lane], &pCos[lane], relativeBound))
            mask |= 1u << lane;
    }
    return mask;
}

#ifdef SORVEL_TEST_HOOKS
void SetQuickSinCosPerturbationForTesting(double factor)
{
    g_perturbation = factor;
}
#endif
