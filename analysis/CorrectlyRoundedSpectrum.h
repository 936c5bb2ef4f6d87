// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

// The spectrum's own arithmetic with a correctly rounded sine and cosine (MPFR at 53 bits,
// round to nearest): one result for every input on every machine, whatever the C library.

// The doubles nearest to sin(a) and cos(a), for a finite a that is 0 or not subnormal (a
// subnormal sine would be rounded twice); a NaN or an infinity gives NaNs.
void CorrectlyRoundedSinCos(double a, double* pSin, double* pCos);

// Bin k (2 <= k < n) of the direct transform's loop, operation for operation, with
// CorrectlyRoundedSinCos: r = 1.0 / n, w = k * (6.28318530718 * r), for i = 0 .. n-1
// re += x[i] * cos(i * w), im -= sin(i * w) * x[i], then r * sqrt(im * im + re * re).
// Terms with x[i] == 0 are skipped: they leave both sums exactly as they are. The sines and
// cosines come from TryQuickSinCos where it decides (nearly always) and from MPFR elsewhere: for
// 1023 terms about as long as the plain loop with the C library's sin and cos. For several bins
// of one series, CCorrectlyRoundedBins below is quicker.
double ComputeCorrectlyRoundedBin(int n, const double* x, int k);

class CMpfrSinCos;

// Bins of one series, each exactly what ComputeCorrectlyRoundedBin gives, with what does not
// depend on the bin (the terms that count, the working arrays: 36 bytes a term) made once.
// Throws std::bad_alloc when memory runs out. One thread at a time.
class CCorrectlyRoundedBins
{
public:
    // x[0..n) must stay as it is while the object lives.
    CCorrectlyRoundedBins(int n, const double* x);
    ~CCorrectlyRoundedBins();
    CCorrectlyRoundedBins(const CCorrectlyRoundedBins&) = delete;
    CCorrectlyRoundedBins& operator=(const CCorrectlyRoundedBins&) = delete;

    // Bin k, 2 <= k < n.
    double Bin(int k);

private:
    int m_n;
    std::vector<double> m_values; // the x[i] != 0, in order
    std::vector<double> m_indices; // their i
    std::vector<double> m_angles; // the rest padded with zeros to a multiple of four
    std::vector<double> m_sin;
    std::vector<double> m_cos;
    std::vector<unsigned> m_decided; // a bit a term, four terms an entry
    std::unique_ptr<CMpfrSinCos> m_pMpfr; // made when the quick evaluation first refuses
};

// The same bin with every sine and cosine from MPFR (about 1.5 us a term): the reference.
double ComputeCorrectlyRoundedBinByMpfr(int n, const double* x, int k);

// Every bin that way, all from MPFR: out[0] and out[1] are 0 as far as they exist, n <= 0
// writes nothing. O(n^2) calls of MPFR: the reference the faster ways are tested against.
void ComputeCorrectlyRoundedSpectrum(int n, const double* x, double* out);
