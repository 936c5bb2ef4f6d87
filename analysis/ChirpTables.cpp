// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ChirpTables.h"

#include "analysis/MpfrThreadCache.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace {

// FFTW's planner is not thread-safe, and its plans are kept for good: a handful of sizes.
struct Plans
{
    fftw_plan forward = nullptr;
    fftw_plan backward = nullptr;
};

// The few counts last used, so that a batch of files of many lengths holds little memory:
// about 48 KB an entry for 1023 samples.
constexpr std::size_t kCachedCounts = 8;

struct Cache
{
    std::mutex mutex;
    std::map<int, Plans> plans; // by size
    std::map<int, std::pair<std::shared_ptr<const ChirpTables>, std::uint64_t>> tables; // by n
    std::uint64_t clock = 0;
};

// Never destroyed: the plans must outlive every thread that may still run them.
Cache& TheCache()
{
    static Cache* pCache = new Cache;
    return *pCache;
}

fftw_complex* AllocateComplex(int count)
{
    auto* p = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * std::size_t(count)));
    if (!p)
        throw std::bad_alloc();
    return p;
}

// The plans for size, made under the cache's lock on first use. FFTW_ESTIMATE plans without
// timing anything, so the same machine always makes the same plan; another machine may pick
// other algorithms, which the error bound of the fast spectrum allows for.
Plans PlansFor(Cache& cache, int size)
{
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.plans.find(size);
    if (it != cache.plans.end())
        return it->second;
    fftw_complex* scratch = AllocateComplex(2 * size);
    Plans plans;
    plans.forward = fftw_plan_dft_1d(size, scratch, scratch + size, FFTW_FORWARD, FFTW_ESTIMATE);
    plans.backward = fftw_plan_dft_1d(size, scratch, scratch + size, FFTW_BACKWARD, FFTW_ESTIMATE);
    fftw_free(scratch);
    if (!plans.forward || !plans.backward) {
        if (plans.forward)
            fftw_destroy_plan(plans.forward);
        if (plans.backward)
            fftw_destroy_plan(plans.backward);
        throw std::bad_alloc();
    }
    try {
        cache.plans.emplace(size, plans);
    } catch (...) {
        fftw_destroy_plan(plans.forward);
        fftw_destroy_plan(plans.backward);
        throw;
    }
    return plans;
}

// c[m] = exp(-j w0 m^2 / 2), each part rounded to nearest from MPFR's correctly rounded value:
// w0 m^2 / 2 is exact in 128 bits (53 + 2 * 31 bits at most). About 3 us a value.
void FillChirpWithMpfr(int n, fftw_complex* chirp)
{
    ReleaseMpfrCacheAtThreadExit();
    const double w0 = 6.28318530718 * (1.0 / n);
    mpfr_t angle;
    mpfr_t s;
    mpfr_t c;
    mpfr_init2(angle, 128);
    mpfr_inits2(53, s, c, static_cast<mpfr_ptr>(nullptr));
    for (int m = 0; m < n; ++m) {
        mpfr_set_d(angle, w0, MPFR_RNDN);
        mpfr_mul_ui(angle, angle, static_cast<unsigned long>(m), MPFR_RNDN);
        mpfr_mul_ui(angle, angle, static_cast<unsigned long>(m), MPFR_RNDN);
        mpfr_div_2ui(angle, angle, 1, MPFR_RNDN);
        mpfr_sin_cos(s, c, angle, MPFR_RNDN);
        chirp[m][0] = mpfr_get_d(c, MPFR_RNDN);
        chirp[m][1] = -mpfr_get_d(s, MPFR_RNDN);
    }
    mpfr_clears(angle, s, c, static_cast<mpfr_ptr>(nullptr));
}

// The same in long double, about a hundred times faster, for counts up to 65536 where long
// double has at least 64 bits. With m^2 = 2n t + 64 h + l (0 <= 64 h + l < 2n, l < 64) and
// d = w0 n - 2 pi (about 4e-13), w0 m^2 / 2 = 2 pi t + d t + 32 w0 h + w0 l / 2, so
//     c[m] = exp(-j 32 w0 h) exp(-j w0 l / 2) exp(-j d t).
// 32 w0 h and w0 l / 2 are exact in 64 bits (h < 2^11, l < 2^6) and below 6.3, and their
// factors come from two small tables of sincosl; d comes from ChirpExcessOverTwoPi, within
// 2^-62 of it, and d t is below 1e-4, so exp(-j d t) is three terms of its series, far below
// 2^-64 off. With glibc's sincosl within 8 units in its last place (its manual lists 1 to 3
// for x86's long double; against MPFR we measured at most 3.4) and about 2^-63 for each
// product, c[m] ends within 2^-58 of the true value; rounded to double, each part is within
// u |value| + 2^-58 < 1.05u of it (see the fast spectrum's bound).
constexpr bool kLongDoubleChirp = std::numeric_limits<long double>::digits >= 64;
constexpr int kLongDoubleChirpMaxCount = 65536;

} // namespace

// w0 n = p + e exactly (n < 2^17 leaves w0 n 70 bits at most, and an FMA gives e), p - hi is
// exact (p and hi are within a factor of two), and 2 pi = hi + lo with lo 2 pi - hi to 64
// bits. Two long double roundings then leave it within 2^-62 of w0 n - 2 pi, relative: its
// error enters the chirp multiplied by t < n / 2, about 1e-27, against 2^-58. No MPFR, whose
// code and tables a batch run's spectrum then never loads.
long double ChirpExcessOverTwoPi(double w0, int n)
{
    constexpr double kTwoPiHigh = 0x1.921fb54442d18p+2;
    constexpr long double kTwoPiLow = 0x8.d313198a2e03707p-55L;
    const double p = w0 * n;
    const double e = std::fma(w0, double(n), -p);
    return (static_cast<long double>(p - kTwoPiHigh) + e) - kTwoPiLow;
}

namespace {

struct LongComplex
{
    long double re;
    long double im; // of exp(+j angle): the chirp's sign is applied at the end
};

LongComplex Times(LongComplex a, LongComplex b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

LongComplex Exp(long double angle)
{
    LongComplex z;
    sincosl(angle, &z.im, &z.re);
    return z;
}

void FillChirpWithLongDouble(int n, fftw_complex* chirp)
{
    const double w0 = 6.28318530718 * (1.0 / n);
    const long double w0Long = w0;
    const long double excess = ChirpExcessOverTwoPi(w0, n);
    const std::uint64_t period = 2 * std::uint64_t(n);
    std::vector<LongComplex> low(64);
    for (int l = 0; l < 64; ++l)
        low[std::size_t(l)] = Exp(w0Long * l * 0.5L);
    std::vector<LongComplex> high(std::size_t(period / 64 + 1));
    for (std::size_t h = 0; h < high.size(); ++h)
        high[h] = Exp(w0Long * static_cast<long double>(32 * h));
    for (int m = 0; m < n; ++m) {
        const std::uint64_t square = std::uint64_t(m) * std::uint64_t(m);
        const std::uint64_t rest = square % period;
        const long double x = excess * static_cast<long double>(square / period);
        const long double x2 = x * x;
        const LongComplex small = {1.0L - x2 * (0.5L - x2 / 24.0L), x * (1.0L - x2 / 6.0L)};
        const LongComplex z = Times(Times(high[rest / 64], low[rest % 64]), small);
        chirp[m][0] = static_cast<double>(z.re);
        chirp[m][1] = static_cast<double>(-z.im);
    }
}

void FillChirp(int n, fftw_complex* chirp)
{
    if (kLongDoubleChirp && n <= kLongDoubleChirpMaxCount)
        FillChirpWithLongDouble(n, chirp);
    else
        FillChirpWithMpfr(n, chirp);
}

std::shared_ptr<const ChirpTables> MakeTables(Cache& cache, int n)
{
    auto tables = std::make_shared<ChirpTables>();
    tables->n = n;
    int size = 1;
    while (size < 2 * n - 1)
        size *= 2;
    tables->size = size;
    const Plans plans = PlansFor(cache, size);
    tables->forward = plans.forward;
    tables->backward = plans.backward;

    tables->chirp = AllocateComplex(n);
    tables->kernelSpectrum = AllocateComplex(size);
    FillChirp(n, tables->chirp);
    std::unique_ptr<fftw_complex[], void (*)(void*)> kernel(AllocateComplex(size), fftw_free);
    fftw_complex* b = kernel.get();
    std::fill(&b[0][0], &b[0][0] + 2 * std::size_t(size), 0.0);
    for (int m = 0; m < n; ++m) {
        const double re = tables->chirp[m][0];
        const double im = -tables->chirp[m][1];
        b[m][0] = re;
        b[m][1] = im;
        if (m > 0) {
            b[size - m][0] = re;
            b[size - m][1] = im;
        }
    }
    fftw_execute_dft(tables->forward, b, tables->kernelSpectrum);
    b = tables->kernelSpectrum;
    double largest = 0.0;
    for (int j = 0; j < size; ++j)
        largest = std::max(largest, std::hypot(b[j][0], b[j][1]));
    // hypot is within an ulp or so: a relative 1e-12 more is a wide margin.
    tables->kernelSpectrumMax = largest * (1.0 + 1e-12);
    return tables;
}

} // namespace

ChirpTables::~ChirpTables()
{
    fftw_free(chirp);
    fftw_free(kernelSpectrum);
}

std::shared_ptr<const ChirpTables> GetChirpTables(int n)
{
    Cache& cache = TheCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto it = cache.tables.find(n);
        if (it != cache.tables.end()) {
            it->second.second = ++cache.clock;
            return it->second.first;
        }
    }
    // Made outside the lock: the MPFR part takes milliseconds, and other counts need not wait.
    std::shared_ptr<const ChirpTables> tables = MakeTables(cache, n);
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto [it, inserted] = cache.tables.try_emplace(n, tables, ++cache.clock);
    if (!inserted)
        return it->second.first; // another thread made them meanwhile: the same values
    while (cache.tables.size() > kCachedCounts) {
        auto oldest = std::min_element(cache.tables.begin(), cache.tables.end(),
            [](const auto& a, const auto& b) { return a.second.second < b.second.second; });
        cache.tables.erase(oldest);
    }
    return tables;
}
