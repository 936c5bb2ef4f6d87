// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The quick correctly rounded sine and cosine and why it is right when it answers
// ==============================================================================
//
// u = 2^-53; every operation below is a rounded double (no fused operations: every file that
// includes this one is built with -ffp-contract=off). TwoSum and TwoProduct (Dekker's split, or one
// fused multiply-add for its error where the CPU has FMA) are exact: no value here comes near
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

// The evaluation itself, for QuickSinCos.cpp and for tests that pass a seam of their own (see
// analysis/SpectrumSeam.h); the program includes QuickSinCos.h.

#include "analysis/QuickSinCos.h"
#include "analysis/SpectrumSeam.h"
#include "framework/core/CpuFeatures.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace QuickSinCosSteps {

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

// pi/2 in three parts and the table of sin T and cos T, made with MPFR on first use.
const Tables& TheTables();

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

template <bool kFma, class Seam>
[[gnu::always_inline]] inline bool Evaluate(
    double a, double* pSin, double* pCos, double relativeBound, [[maybe_unused]] const Seam& seam)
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

    if constexpr (Seam::kMovesValues) {
        seam.QuickValue(&sinHi, &sinLo, relativeBound);
        seam.QuickValue(&cosHi, &cosLo, relativeBound);
    }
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
template <class Seam>
[[gnu::target("fma")]] bool EvaluateWithFma(
    double a, double* pSin, double* pCos, double relativeBound, const Seam& seam)
{
    return Evaluate<true>(a, pSin, pCos, relativeBound, seam);
}

// Evaluate<true> on four arguments at once with AVX2, the same roundings lane by lane (see
// QuickSinCos.cpp); only where AfxCpuHasAvx2() && AfxCpuHasFma().
unsigned EvaluateFour(const double* a, double* pSin, double* pCos, double relativeBound);

// EvaluateFour on a[4g .. 4g + 4) into pMasks[g], g < groups, in one loop.
void EvaluateGroups(const double* a, int groups, double* pSin, double* pCos, unsigned* pMasks,
    double relativeBound);
#endif

} // namespace QuickSinCosSteps

// TryQuickSinCos, TryQuickSinCosPlain and TryQuickSinCosFour with the values judged through
// seam; the functions of QuickSinCos.h are these with SpectrumValuesAsComputed.
template <class Seam>
bool TryQuickSinCosWith(
    double a, double* pSin, double* pCos, double relativeBound, const Seam& seam)
{
#if defined(__x86_64__)
    if (AfxCpuHasFma())
        return QuickSinCosSteps::EvaluateWithFma(a, pSin, pCos, relativeBound, seam);
#endif
    return QuickSinCosSteps::Evaluate<false>(a, pSin, pCos, relativeBound, seam);
}

template <class Seam>
bool TryQuickSinCosPlainWith(
    double a, double* pSin, double* pCos, double relativeBound, const Seam& seam)
{
    return QuickSinCosSteps::Evaluate<false>(a, pSin, pCos, relativeBound, seam);
}

// A seam that moves the values runs lane by lane: the four-lane form has no seam.
template <class Seam>
unsigned TryQuickSinCosFourWith(
    const double* a, double* pSin, double* pCos, double relativeBound, const Seam& seam)
{
#if defined(__x86_64__)
    if constexpr (!Seam::kMovesValues) {
        if (AfxCpuHasAvx2() && AfxCpuHasFma())
            return QuickSinCosSteps::EvaluateFour(a, pSin, pCos, relativeBound);
    }
#endif
    unsigned mask = 0;
    for (int lane = 0; lane < 4; ++lane) {
        if (TryQuickSinCosWith(a[lane], &pSin[lane], &pCos[lane], relativeBound, seam))
            mask |= 1u << lane;
    }
    return mask;
}

template <class Seam>
void TryQuickSinCosGroupsWith(const double* a, int groups, double* pSin, double* pCos,
    unsigned* pMasks, double relativeBound, const Seam& seam)
{
#if defined(__x86_64__)
    if constexpr (!Seam::kMovesValues) {
        if (AfxCpuHasAvx2() && AfxCpuHasFma())
            return QuickSinCosSteps::EvaluateGroups(a, groups, pSin, pCos, pMasks, relativeBound);
    }
#endif
    for (int g = 0; g < groups; ++g) {
        pMasks[g]
            = TryQuickSinCosFourWith(a + 4 * g, pSin + 4 * g, pCos + 4 * g, relativeBound, seam);
    }
}
