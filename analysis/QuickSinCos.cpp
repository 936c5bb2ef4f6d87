// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The quick correctly rounded sine and cosine: its tables and its four-lane form. The proof and
// the scalar evaluation are in QuickSinCosSteps.h.
#include "analysis/QuickSinCos.h"

#include "analysis/MpfrThreadCache.h"
#include "analysis/QuickSinCosSteps.h"

#include <mpfr.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace QuickSinCosSteps {

namespace {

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

} // namespace

const Tables& TheTables()
{
    static const Tables tables = MakeTables();
    return tables;
}

#if defined(__x86_64__)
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
[[gnu::always_inline]] inline unsigned EvaluateFourWith(
    const Tables& tables, const double* a, double* pSin, double* pCos, double relativeBound)
{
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
    // Each lane's entry is one vector of four doubles: four loads and a transpose, which is
    // quicker than four gathers.
    alignas(16) int lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), index);
    const auto entry
        = [&](int lane) { return _mm256_loadu_pd(&tables.entries[lanes[lane]].sinHi); };
    const __m256d e0 = entry(0);
    const __m256d e1 = entry(1);
    const __m256d e2 = entry(2);
    const __m256d e3 = entry(3);
    const __m256d hi01 = _mm256_unpacklo_pd(e0, e1); // sinHi 0 1, cosHi 0 1
    const __m256d lo01 = _mm256_unpackhi_pd(e0, e1); // sinLo 0 1, cosLo 0 1
    const __m256d hi23 = _mm256_unpacklo_pd(e2, e3);
    const __m256d lo23 = _mm256_unpackhi_pd(e2, e3);
    const __m256d sinHiT = _mm256_permute2f128_pd(hi01, hi23, 0x20);
    const __m256d cosHiT = _mm256_permute2f128_pd(hi01, hi23, 0x31);
    const __m256d sinLoT = _mm256_permute2f128_pd(lo01, lo23, 0x20);
    const __m256d cosLoT = _mm256_permute2f128_pd(lo01, lo23, 0x31);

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

unsigned EvaluateFour(const double* a, double* pSin, double* pCos, double relativeBound)
{
    return EvaluateFourWith(TheTables(), a, pSin, pCos, relativeBound);
}

void EvaluateGroups(
    const double* a, int groups, double* pSin, double* pCos, unsigned* pMasks, double relativeBound)
{
    const Tables& tables = TheTables();
    for (int g = 0; g < groups; ++g)
        pMasks[g] = EvaluateFourWith(tables, a + 4 * g, pSin + 4 * g, pCos + 4 * g, relativeBound);
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

} // namespace QuickSinCosSteps

bool TryQuickSinCos(double a, double* pSin, double* pCos, double relativeBound)
{
    return TryQuickSinCosWith(a, pSin, pCos, relativeBound, SpectrumValuesAsComputed());
}

bool TryQuickSinCosPlain(double a, double* pSin, double* pCos, double relativeBound)
{
    return TryQuickSinCosPlainWith(a, pSin, pCos, relativeBound, SpectrumValuesAsComputed());
}

unsigned TryQuickSinCosFour(const double* a, double* pSin, double* pCos, double relativeBound)
{
    return TryQuickSinCosFourWith(a, pSin, pCos, relativeBound, SpectrumValuesAsComputed());
}

void TryQuickSinCosGroups(
    const double* a, int groups, double* pSin, double* pCos, unsigned* pMasks, double relativeBound)
{
    TryQuickSinCosGroupsWith(
        a, groups, pSin, pCos, pMasks, relativeBound, SpectrumValuesAsComputed());
}
