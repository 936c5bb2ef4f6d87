// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CorrectlyRoundedSpectrum.h"

#include "analysis/MpfrThreadCache.h"
#include "analysis/QuickSinCos.h"

#include <mpfr.h>

#include <cmath>
#include <optional>

namespace {

// Two 53-bit MPFR numbers for a sine and a cosine, and the argument they come from; a 53-bit
// MPFR number rounded to nearest is exactly the double nearest to the true value, and no
// argument of the spectrum comes near the double range's ends.
class SinCos
{
public:
    SinCos()
    {
        ReleaseMpfrCacheAtThreadExit();
        mpfr_inits2(53, m_a, m_sin, m_cos, static_cast<mpfr_ptr>(nullptr));
    }
    ~SinCos() { mpfr_clears(m_a, m_sin, m_cos, static_cast<mpfr_ptr>(nullptr)); }
    SinCos(const SinCos&) = delete;
    SinCos& operator=(const SinCos&) = delete;

    void Evaluate(double a, double* pSin, double* pCos)
    {
        mpfr_set_d(m_a, a, MPFR_RNDN); // exact: both have 53 bits
        mpfr_sin_cos(m_sin, m_cos, m_a, MPFR_RNDN);
        *pSin = mpfr_get_d(m_sin, MPFR_RNDN);
        *pCos = mpfr_get_d(m_cos, MPFR_RNDN);
    }

private:
    mpfr_t m_a;
    mpfr_t m_sin;
    mpfr_t m_cos;
};

// The loop of one bin, over the terms with x[i] != 0 only, their sines and cosines four at a
// time from the quick evaluation, and from MPFR where it does not decide.
double QuickBin(int n, const double* x, double k)
{
    const double r = 1.0 / n;
    const double w = k * (6.28318530718 * r);
    double re = 0.0;
    double im = 0.0;
    int i = 0;
    std::optional<SinCos> mpfr;
    while (i < n) {
        int index[4];
        double a[4];
        int count = 0;
        for (; i < n && count < 4; ++i) {
            if (x[i] == 0.0)
                continue; // as in Bin: such a term leaves both sums as they are
            index[count] = i;
            a[count] = i * w;
            ++count;
        }
        for (int lane = count; lane < 4; ++lane)
            a[lane] = 0.0;
        double s[4];
        double c[4];
        const unsigned decided = TryQuickSinCosFour(a, s, c);
        for (int lane = 0; lane < count; ++lane) {
            if (!(decided & (1u << lane))) {
                if (!mpfr)
                    mpfr.emplace();
                mpfr->Evaluate(a[lane], &s[lane], &c[lane]);
            }
            const double v = x[index[lane]];
            re = re + v * c[lane];
            im = im - s[lane] * v;
        }
    }
    return r * std::sqrt(im * im + re * re);
}

// Bin k's loop; k is held as a double, as the spectrum's loop holds it.
double Bin(SinCos& sinCos, int n, const double* x, double k)
{
    const double r = 1.0 / n;
    const double w = k * (6.28318530718 * r);
    double re = 0.0;
    double im = 0.0;
    for (int i = 0; i < n; ++i) {
        // x * cos and sin * x are signed zeros here, and re + (+-0) == re, im - (+-0) == im
        // for every re and im the loop can hold (it starts at +0 and never makes -0).
        if (x[i] == 0.0)
            continue;
        const double a = i * w;
        double s;
        double c;
        sinCos.Evaluate(a, &s, &c);
        re = re + x[i] * c;
        im = im - s * x[i];
    }
    return r * std::sqrt(im * im + re * re);
}

} // namespace

void CorrectlyRoundedSinCos(double a, double* pSin, double* pCos)
{
    SinCos sinCos;
    sinCos.Evaluate(a, pSin, pCos);
}

double ComputeCorrectlyRoundedBin(int n, const double* x, int k)
{
    return QuickBin(n, x, k);
}

double ComputeCorrectlyRoundedBinByMpfr(int n, const double* x, int k)
{
    SinCos sinCos;
    return Bin(sinCos, n, x, k);
}

void ComputeCorrectlyRoundedSpectrum(int n, const double* x, double* out)
{
    if (n > 0)
        out[0] = 0.0;
    if (n > 1)
        out[1] = 0.0;
    SinCos sinCos;
    double k = 2.0;
    for (int bin = 2; bin < n; ++bin, k += 1.0)
        out[bin] = Bin(sinCos, n, x, k);
}
