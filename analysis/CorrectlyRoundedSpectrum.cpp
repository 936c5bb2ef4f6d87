// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CorrectlyRoundedSpectrum.h"

#include "analysis/MpfrThreadCache.h"
#include "analysis/QuickSinCos.h"

#include <mpfr.h>

#include <cmath>

// Two 53-bit MPFR numbers for a sine and a cosine, and the argument they come from; a 53-bit
// MPFR number rounded to nearest is exactly the double nearest to the true value, and no
// argument of the spectrum comes near the double range's ends.
class CMpfrSinCos
{
public:
    CMpfrSinCos()
    {
        ReleaseMpfrCacheAtThreadExit();
        mpfr_inits2(53, m_a, m_sin, m_cos, static_cast<mpfr_ptr>(nullptr));
    }
    ~CMpfrSinCos() { mpfr_clears(m_a, m_sin, m_cos, static_cast<mpfr_ptr>(nullptr)); }
    CMpfrSinCos(const CMpfrSinCos&) = delete;
    CMpfrSinCos& operator=(const CMpfrSinCos&) = delete;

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

namespace {

// Bin k's loop; k is held as a double, as the spectrum's loop holds it.
double Bin(CMpfrSinCos& sinCos, int n, const double* x, double k)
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

CCorrectlyRoundedBins::CCorrectlyRoundedBins(int n, const double* x)
    : m_n(n)
{
    for (int i = 0; i < n; ++i) {
        if (x[i] == 0.0)
            continue; // such a term leaves both sums as they are (see Bin below)
        m_values.push_back(x[i]);
        m_indices.push_back(i);
    }
    const std::size_t padded = (m_values.size() + 3) / 4 * 4;
    m_angles.assign(padded, 0.0);
    m_sin.resize(padded);
    m_cos.resize(padded);
    m_decided.resize(padded / 4);
}

CCorrectlyRoundedBins::~CCorrectlyRoundedBins() = default;

// The loop of Bin below over the terms that count, the angles first, then their sines and
// cosines four at a time from the quick evaluation (from MPFR where it does not decide), then
// the sums in the loop's order.
double CCorrectlyRoundedBins::Bin(int bin)
{
    const double k = bin;
    const double r = 1.0 / m_n;
    const double w = k * (6.28318530718 * r);
    const std::size_t count = m_values.size();
    for (std::size_t t = 0; t < count; ++t)
        m_angles[t] = m_indices[t] * w;
    const int groups = static_cast<int>(m_decided.size());
    TryQuickSinCosGroups(m_angles.data(), groups, m_sin.data(), m_cos.data(), m_decided.data());
    for (int g = 0; g < groups; ++g) {
        if (m_decided[static_cast<std::size_t>(g)] == 0xFu)
            continue;
        for (int lane = 0; lane < 4; ++lane) {
            const auto t = static_cast<std::size_t>(4 * g + lane);
            if (t >= count || (m_decided[static_cast<std::size_t>(g)] >> lane) & 1u)
                continue;
            if (!m_pMpfr)
                m_pMpfr = std::make_unique<CMpfrSinCos>();
            m_pMpfr->Evaluate(m_angles[t], &m_sin[t], &m_cos[t]);
        }
    }
    double re = 0.0;
    double im = 0.0;
    for (std::size_t t = 0; t < count; ++t) {
        const double v = m_values[t];
        re = re + v * m_cos[t];
        im = im - m_sin[t] * v;
    }
    return r * std::sqrt(im * im + re * re);
}

void CorrectlyRoundedSinCos(double a, double* pSin, double* pCos)
{
    CMpfrSinCos sinCos;
    sinCos.Evaluate(a, pSin, pCos);
}

double ComputeCorrectlyRoundedBin(int n, const double* x, int k)
{
    return CCorrectlyRoundedBins(n, x).Bin(k);
}

double ComputeCorrectlyRoundedBinByMpfr(int n, const double* x, int k)
{
    CMpfrSinCos sinCos;
    return Bin(sinCos, n, x, k);
}

void ComputeCorrectlyRoundedSpectrum(int n, const double* x, double* out)
{
    if (n > 0)
        out[0] = 0.0;
    if (n > 1)
        out[1] = 0.0;
    CMpfrSinCos sinCos;
    double k = 2.0;
    for (int bin = 2; bin < n; ++bin, k += 1.0)
        out[bin] = Bin(sinCos, n, x, k);
}
