// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ChirpTables.h"
#include "analysis/CorrectlyRoundedSpectrum.h"
#include "analysis/FastSpectrum.h"
#include "analysis/FastSpectrumSteps.h"
#include "analysis/QuickSinCos.h"
#include "analysis/QuickSinCosSteps.h"
#include "analysis/SpectrumTitle.h"
#include "tests/support/SpectrumReference.h"
#include "tests/support/SpectrumWorstCases.h"

#include <gtest/gtest.h>
#include <mpfr.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every way the spectrum can be computed: the plain loop with the C library's sin and cos (the
// tests' reference), the fast path, and the loop with correctly rounded sin and cos (the
// contract the Fourier command's samples follow).
enum class Path { Reference, Fast, CorrectlyRounded };

const char* PathName(Path path)
{
    switch (path) {
    case Path::Reference:
        return "Reference";
    case Path::Fast:
        return "Fast";
    case Path::CorrectlyRounded:
        return "CorrectlyRounded";
    }
    return "?";
}

const Path kAllPaths[] = {Path::Reference, Path::Fast, Path::CorrectlyRounded};

// The correctly rounded loop takes about 3 us a term: long series are left to the others.
bool TooSlow(Path path, std::size_t n)
{
    return path == Path::CorrectlyRounded && n > 300;
}

void Compute(Path path, int n, const double* x, double* out)
{
    switch (path) {
    case Path::Reference:
        ComputeMagnitudeSpectrumReference(n, x, out);
        return;
    case Path::Fast:
        ComputeFastMagnitudeSpectrum(n, x, out);
        return;
    case Path::CorrectlyRounded:
        ComputeCorrectlyRoundedSpectrum(n, x, out);
        return;
    }
}

// Exactly x.size() doubles, so that AddressSanitizer sees any access past the end.
std::vector<double> Spectrum(Path path, const std::vector<double>& x)
{
    std::vector<double> out(x.size(), -1.0);
    Compute(path, static_cast<int>(x.size()), x.data(), out.data());
    return out;
}

std::vector<long> Truncated(const std::vector<double>& values)
{
    std::vector<long> result;
    for (double v : values)
        result.push_back(static_cast<long>(v));
    return result;
}

// The 800-sample test curve of Load Dummy Data, computed here from its formula.
std::vector<double> TestCurve()
{
    std::vector<double> x;
    for (int i = 0; i < 800; ++i)
        x.push_back(static_cast<int>(static_cast<double>(i * i) * 0.00125 * 0.7));
    return x;
}

// A seeded generator, the same on every platform.
struct Lcg
{
    std::uint64_t state;
    std::uint64_t Next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    }
    int Between(int lo, int hi)
    {
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
};

// A seeded series in lo..hi.
std::vector<double> Noise(int n, std::uint64_t seed, int lo, int hi)
{
    std::vector<double> x(static_cast<std::size_t>(n));
    Lcg random {seed};
    for (double& v : x)
        v = random.Between(lo, hi);
    return x;
}

std::vector<double> Repeat(std::vector<double> pattern, int times)
{
    std::vector<double> x;
    for (int t = 0; t < times; ++t)
        x.insert(x.end(), pattern.begin(), pattern.end());
    return x;
}

// ---- n = 0 .. 3: what is written, and nothing beyond ---------------------------------------

class SpectrumPathTest : public testing::TestWithParam<Path>
{
};

TEST_P(SpectrumPathTest, WritesOnlyTheFirstNEntries)
{
    constexpr double kUntouched = -7.0;
    struct Case
    {
        int n;
        std::vector<double> written; // out[0..n) afterwards; the rest stays untouched
    };
    const Case cases[] = {
        {-5, {}}, {0, {}}, {1, {0.0}}, {2, {0.0, 0.0}},
        {3, {0.0, 0.0, 2.0 / 3.0}}, // x = 2, 0, 0: bin 2 alone is computed
    };
    const std::vector<double> x = {2.0, 0.0, 0.0, 5.0, 5.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n = " << c.n);
        std::vector<double> out(5, kUntouched);
        Compute(GetParam(), c.n, x.data(), out.data());
        for (std::size_t k = 0; k < out.size(); ++k) {
            if (k < c.written.size())
                EXPECT_NEAR(out[k], c.written[k], 1e-15) << "bin " << k;
            else
                EXPECT_EQ(out[k], kUntouched) << "bin " << k << " was written";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, SpectrumPathTest, testing::ValuesIn(kAllPaths),
    [](const testing::TestParamInfo<Path>& info) { return PathName(info.param); });

// ---- Known spectra --------------------------------------------------------------------------

struct KnownSpectrum
{
    const char* name;
    std::vector<double> x;
    std::vector<double> expected; // per bin; a shorter list is padded with zeros
    double tolerance; // absolute, for the non-zero bins; 0 asks for exact values
    double zeroBelow; // bound of the bins from 2 on that are listed as 0
};

std::vector<KnownSpectrum> KnownSpectra()
{
    std::vector<KnownSpectrum> cases = {
        {"Impulse", {800, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 100, 100, 100, 100, 100, 100}, 0.0, 0.0},
        {"Alternating", Repeat({2000, 0}, 4), {0, 0, 0, 0, 1000, 0, 0, 0}, 0.0, 1e-9},
        // 1000 + 1000 cos(2 pi 2 i / 8): the constant's excess over 2 pi lifts bin 2 just above
        // 500 and drops its mirror, bin 6, just below, so the two truncate to 500 and 499.
        {"Cosine", Repeat({2000, 1000, 0, 1000}, 2),
            {0, 0, 500.00000000005, 0, 0, 0, 499.99999999984, 0}, 1e-11, 1e-9},
        // Not the sqrt(2)/2 = 0.70710678118655 of an exact 2 pi.
        {"Ramp", {0, 1, 2, 3}, {0, 0, 0.5, 0.70710678118677}, 5e-15, 0.0},
        {"ConstantShort", std::vector<double>(8, 100.0), {}, 0.0, 1e-9},
        {"Constant1023", std::vector<double>(1023, 2000.0), {}, 0.0, 1e-6},
        {"NegativeImpulse", {-800, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 100, 100, 100, 100, 100, 100}, 0.0,
            0.0},
    };
    for (KnownSpectrum& c : cases)
        c.expected.resize(c.x.size(), 0.0);
    return cases;
}

class KnownSpectrumTest : public testing::TestWithParam<std::tuple<Path, KnownSpectrum>>
{
};

TEST_P(KnownSpectrumTest, MatchesAndTruncatesAsExpected)
{
    const auto& [path, c] = GetParam();
    const std::vector<double> out = Spectrum(path, c.x);
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (k < 2 || c.expected[k] != 0.0) {
            if (k < 2 || c.tolerance == 0.0)
                EXPECT_EQ(out[k], c.expected[k]) << "bin " << k;
            else
                EXPECT_NEAR(out[k], c.expected[k], c.tolerance) << "bin " << k;
        } else {
            EXPECT_GE(out[k], 0.0) << "bin " << k;
            EXPECT_LT(out[k], c.zeroBelow) << "bin " << k;
        }
    }
    EXPECT_EQ(Truncated(out), Truncated(c.expected));
}

// Every path on every spectrum, but the long ones on the correctly rounded loop.
std::vector<std::tuple<Path, KnownSpectrum>> KnownSpectrumCases()
{
    std::vector<std::tuple<Path, KnownSpectrum>> cases;
    for (const Path path : kAllPaths) {
        for (const KnownSpectrum& c : KnownSpectra()) {
            if (!TooSlow(path, c.x.size()))
                cases.emplace_back(path, c);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, KnownSpectrumTest, testing::ValuesIn(KnownSpectrumCases()),
    [](const testing::TestParamInfo<std::tuple<Path, KnownSpectrum>>& info) {
        return std::string(PathName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

// Long inputs, on the paths but the correctly rounded loop (TooSlow).
class LongSpectrumTest : public testing::TestWithParam<Path>
{
};

// The constant's excess over 2 pi leaves a constant input with small non-zero bins, the largest
// in bin 1022 for 1023 values of 2000.
TEST_P(LongSpectrumTest, ConstantLeavesItsLargestResidueInTheLastBin)
{
    const std::vector<double> out = Spectrum(GetParam(), std::vector<double>(1023, 2000.0));
    const auto largest = std::max_element(out.begin(), out.end());
    EXPECT_EQ(largest - out.begin(), 1022);
    EXPECT_GT(*largest, 1.0e-7);
    EXPECT_LT(*largest, 1.6e-7);
    EXPECT_GT(*std::min_element(out.begin() + 2, out.end()), 0.0);
}

TEST_P(LongSpectrumTest, TestCurveGivesItsKnownSpectrum)
{
    const std::vector<long> spectrum = Truncated(Spectrum(GetParam(), TestCurve()));
    ASSERT_EQ(spectrum.size(), 800u);
    const std::vector<long> head = {0, 0, 45, 29, 22, 17, 14, 12, 11, 9, 8, 8};
    const std::vector<long> tail = {14, 17, 22, 29, 45, 93};
    EXPECT_EQ(std::vector<long>(spectrum.begin(), spectrum.begin() + 12), head);
    EXPECT_EQ(std::vector<long>(spectrum.end() - 6, spectrum.end()), tail);
    EXPECT_EQ(*std::max_element(spectrum.begin(), spectrum.end()), 93);
}

INSTANTIATE_TEST_SUITE_P(FastPaths, LongSpectrumTest, testing::Values(Path::Reference, Path::Fast),
    [](const testing::TestParamInfo<Path>& info) { return PathName(info.param); });

// ---- The contract: the loop with correctly rounded sine and cosine -------------------------

constexpr double kU = 0x1p-53;

bool HoldsIntegerFromOne(double value, double halfWidth)
{
    const double high = value + halfWidth;
    return high >= 1.0 && std::floor(high) >= std::ceil(value - halfWidth);
}

// The contract's truncations of x, cheaply: the plain loop, and the correctly rounded loop for
// the bins the plain loop cannot decide. It computes the very same angles; its sine and cosine
// are taken to be within 4 units in the last place (glibc's sin and cos are within 1; 4 leaves
// room for other C libraries), against the correct rounding's half: at most 9u each, as no
// value exceeds 1. With the two
// products' roundings and both running sums (gamma(n-1) of X1 each), the sums differ by at most
// d = X1 (11.01u + 2.0001 gamma), the magnitudes by (sqrt(2) d + 8.0002u (X1 + sqrt(2) d)) / n;
// twice that is the half-width used here.
std::vector<long> ContractTruncations(const std::vector<double>& x)
{
    const int n = static_cast<int>(x.size());
    std::vector<double> plain(x.size());
    ComputeMagnitudeSpectrumReference(n, x.data(), plain.data());
    double x1 = 0.0;
    for (double v : x)
        x1 += std::fabs(v);
    const double gamma = (n - 1) * kU / (1.0 - (n - 1) * kU);
    const double d = x1 * (11.01 * kU + 2.0001 * gamma);
    const double halfWidth = 2.0 * (1.4143 * d + 8.0002 * kU * (x1 + 1.4143 * d)) / n;
    std::vector<long> result(x.size(), 0);
    for (int k = 2; k < n; ++k) {
        const double v = plain[static_cast<std::size_t>(k)];
        result[static_cast<std::size_t>(k)] = HoldsIntegerFromOne(v, halfWidth)
            ? static_cast<long>(ComputeCorrectlyRoundedBin(n, x.data(), k))
            : static_cast<long>(v);
    }
    return result;
}

// Series that land bins on integers or next to them, by name, for a count n: impulses whose
// height is a multiple of n (every bin the multiple, or a hair below it after the scaling by
// 1.0 / n), alternations, cosines of integer periods and amplitudes (A/2 in bin n/p when p
// divides n), constants, ramps, and with dense = true sums of those (every bin near an integer
// and every term counted: only for short series when a reference checks bins term by term).
std::vector<std::pair<std::string, std::vector<double>>> BuiltSeries(int n, bool dense)
{
    const auto size = static_cast<std::size_t>(n);
    const auto pattern = [&](std::vector<double> period) {
        std::vector<double> x(size);
        for (std::size_t i = 0; i < size; ++i)
            x[i] = period[i % period.size()];
        return x;
    };
    std::vector<std::pair<std::string, std::vector<double>>> series;
    const auto impulse = [&](std::size_t at, double height) {
        std::vector<double> x(size, 0.0);
        if (at < size)
            x[at] = height;
        return x;
    };
    series.emplace_back("ImpulseOfN", impulse(0, n));
    series.emplace_back("ImpulseOf2NInside", impulse(size / 3, 2.0 * n));
    series.emplace_back("ImpulseOf800", impulse(0, 800));
    series.emplace_back("Alternation", pattern({2000, 0}));
    series.emplace_back("CosinePeriod2", pattern({0, 2000}));
    if (n <= 260 || dense) {
        series.emplace_back("CosinePeriod3", pattern({2000, 500, 500}));
        series.emplace_back("CosinePeriod4", pattern({2000, 1000, 0, 1000}));
        series.emplace_back("CosinePeriod6", pattern({2000, 1500, 500, 0, 500, 1500}));
        series.emplace_back("Constant", pattern({2000}));
        std::vector<double> ramp(size);
        for (std::size_t i = 0; i < size; ++i)
            ramp[i] = static_cast<double>(i % 2001);
        series.emplace_back("Ramp", ramp);
    }
    if (dense) {
        std::vector<double> sum = pattern({1000, 500, 0, 500});
        if (n > 0)
            sum[0] += n;
        series.emplace_back("CosinePlusImpulse", sum);
        std::vector<double> raised = pattern({7});
        if (n > 0)
            raised[0] += 2.0 * n;
        series.emplace_back("ConstantPlusImpulse", raised);
        std::vector<double> alternating = pattern({300, 0, 300, 0, 300, 0});
        for (std::size_t i = 0; i < size; i += 3)
            alternating[i] += 200;
        series.emplace_back("AlternationPlusPeriod3", alternating);
    }
    return series;
}

std::vector<int> BuiltCounts()
{
    return {3, 4, 8, 12, 49, 64, 98, 128, 200, 640, 800, 1000, 1020, 1022, 1023};
}

// How many random series the big agreement test draws: 10,000, or a tenth in sanitizer builds
// (whose loops run many times slower); SORVEL_SPECTRUM_SERIES sets another count.
int RandomSeriesCount()
{
    if (const char* text = std::getenv("SORVEL_SPECTRUM_SERIES"))
        return std::atoi(text);
#if defined(__SANITIZE_ADDRESS__)
    return 1000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return 1000;
#endif
#endif
    return 10000;
}

std::vector<double> FastSpectrum(const std::vector<double>& x, int* pExactBins = nullptr)
{
    std::vector<double> out(x.size(), -1.0);
    const int exact
        = ComputeFastMagnitudeSpectrum(static_cast<int>(x.size()), x.data(), out.data());
    if (pExactBins)
        *pExactBins = exact;
    return out;
}

// A seam of the spectrum's evaluations (analysis/SpectrumSeam.h) that moves every fast value
// by fastFactor times its error bound, and every quick sine and cosine by quickFactor times
// its relative bound, before they are judged.
struct MovedByTheBounds
{
    static constexpr bool kMovesValues = true;
    double fastFactor = 0.0;
    double quickFactor = 0.0;

    double FastValue(double f, double bound) const { return f + fastFactor * bound; }
    void QuickValue(double* pHi, double* pLo, double relativeBound) const
    {
        QuickSinCosSteps::TwoSum(
            *pHi, *pLo + quickFactor * relativeBound * std::fabs(*pHi), pHi, pLo);
    }
};

std::vector<double> FastSpectrumMovedBy(double fastFactor, const std::vector<double>& x)
{
    std::vector<double> out(x.size(), -1.0);
    ComputeFastMagnitudeSpectrumWith(static_cast<int>(x.size()), x.data(), out.data(), nullptr,
        MovedByTheBounds {fastFactor, 0.0});
    return out;
}

// The processors this process may run on (taskset, a container's share), at least 1.
unsigned UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
}

// The chirp's w0 n - 2 pi against MPFR's, rounded once from 256 bits, for every count the
// long double chirp serves: within the 2^-62 its bound allows, relative.
TEST(ChirpTables, ExcessOverTwoPiIsWithinItsBoundOfMpfrs)
{
    if (std::numeric_limits<long double>::digits < 64)
        GTEST_SKIP() << "the long double chirp is not built here";
    mpfr_t exact;
    mpfr_t twoPi;
    mpfr_inits2(256, exact, twoPi, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(twoPi, MPFR_RNDN);
    mpfr_mul_2ui(twoPi, twoPi, 1, MPFR_RNDN);
    long double worst = 0.0L;
    for (int n = 3; n <= 65536; ++n) {
        const double w0 = 6.28318530718 * (1.0 / n);
        mpfr_set_d(exact, w0, MPFR_RNDN);
        mpfr_mul_ui(exact, exact, static_cast<unsigned long>(n), MPFR_RNDN);
        mpfr_sub(exact, exact, twoPi, MPFR_RNDN);
        const long double expected = mpfr_get_ld(exact, MPFR_RNDN);
        const long double error = std::fabs(ChirpExcessOverTwoPi(w0, n) - expected) / expected;
        worst = std::max(worst, error);
        ASSERT_LE(error, std::ldexp(1.0L, -62)) << "n = " << n;
    }
    mpfr_clears(exact, twoPi, static_cast<mpfr_ptr>(nullptr));
    std::cout << "worst relative error " << static_cast<double>(worst) << "\n";
}

TEST(FastSpectrum, EveryCountUpTo64TruncatesLikeTheContract)
{
    for (int n = 0; n <= 64; ++n) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        // Against the whole correctly rounded loop.
        for (const std::vector<double>& x :
            {Noise(n, 64u + n, 0, 2000), Noise(n, 6400u + n, -65535, 65535)}) {
            const std::vector<double> expected = Spectrum(Path::CorrectlyRounded, x);
            const std::vector<double> actual = FastSpectrum(x);
            EXPECT_EQ(Truncated(actual), Truncated(expected));
            for (std::size_t k = 0; k < x.size(); ++k)
                EXPECT_NEAR(actual[k], expected[k], 1e-7) << "bin " << k;
        }
        for (const auto& [name, x] : BuiltSeries(n, true))
            EXPECT_EQ(Truncated(FastSpectrum(x)), ContractTruncations(x)) << name;
    }
}

TEST(FastSpectrum, BuiltSeriesTruncateLikeTheContract)
{
    int exactBins = 0;
    for (int n : BuiltCounts()) {
        for (const auto& [name, x] : BuiltSeries(n, n <= 128)) {
            int exact = 0;
            EXPECT_EQ(Truncated(FastSpectrum(x, &exact)), ContractTruncations(x))
                << name << ", n = " << n;
            exactBins += exact;
        }
    }
    // These are the inputs the term-by-term check exists for.
    EXPECT_GT(exactBins, 0);
}

// Scaling by 1.0 / 49 leaves an impulse of 49 at 0.99999999999999989 in every bin: the
// samples are 0, where exact arithmetic would say 1. 1023 gives exactly 1.
TEST(FastSpectrum, FollowsTheScalingByTheRoundedReciprocal)
{
    struct Case
    {
        int n;
        long expected;
    };
    for (const Case& c : {Case {49, 0}, Case {98, 0}, Case {1023, 1}, Case {8, 1}}) {
        std::vector<double> x(static_cast<std::size_t>(c.n), 0.0);
        x[0] = c.n;
        const std::vector<long> samples = Truncated(FastSpectrum(x));
        for (int k = 2; k < c.n; ++k)
            ASSERT_EQ(samples[static_cast<std::size_t>(k)], c.expected)
                << "n = " << c.n << ", bin " << k;
    }
}

// Many threads at once, as batch workers call it, over counts that keep the shared tables
// changing. Bins checked term by term must stay rare, or the fast path is not fast.
TEST(FastSpectrum, RandomSeriesTruncateLikeTheContract)
{
    const int count = RandomSeriesCount();
    const unsigned threads = std::min(UsableProcessors(), 8u);
    std::atomic<int> next {0};
    std::vector<std::vector<int>> failures(threads);
    std::vector<long> bins(threads, 0);
    std::vector<long> exactBins(threads, 0);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int s = next++; s < count; s = next++) {
                Lcg random {0x5EED0000u + static_cast<std::uint64_t>(s)};
                const int n = random.Between(0, 1023);
                // Mostly the samples of files, every tenth series the whole 16-bit range.
                const int high = s % 10 == 9 ? 65535 : 2000;
                const std::vector<double> x = Noise(n, random.Next(), 0, high);
                int exact = 0;
                if (Truncated(FastSpectrum(x, &exact)) != ContractTruncations(x))
                    failures[t].push_back(s);
                bins[t] += std::max(n - 2, 0);
                exactBins[t] += exact;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    std::vector<int> failed;
    for (const std::vector<int>& f : failures)
        failed.insert(failed.end(), f.begin(), f.end());
    EXPECT_TRUE(failed.empty()) << failed.size() << " series differ, the first " << failed.front();
    long allBins = 0;
    long allExact = 0;
    for (unsigned t = 0; t < threads; ++t) {
        allBins += bins[t];
        allExact += exactBins[t];
    }
    EXPECT_LE(allExact, allBins / 10000 + 10) << "of " << allBins << " bins";
}

TEST(FastSpectrum, NonFiniteAndHugeInputsFollowTheLoopExactly)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<double>> inputs = {
        {1, nan, 3, 4},
        {inf, 0, 0, 0, 0},
        {-inf, 1, 2, 3, 4, 5},
        {1e300, -1e300, 5, 7, 9},
        {1e150, 3e150, 0, 0, 1e150, 2},
        {std::numeric_limits<double>::max(), 1, 1},
    };
    for (const std::vector<double>& x : inputs) {
        const std::vector<double> expected = Spectrum(Path::CorrectlyRounded, x);
        const std::vector<double> actual = FastSpectrum(x);
        for (std::size_t k = 0; k < x.size(); ++k) {
            if (std::isnan(expected[k]))
                EXPECT_TRUE(std::isnan(actual[k])) << "bin " << k << " of " << x.size();
            else
                EXPECT_EQ(actual[k], expected[k]) << "bin " << k << " of " << x.size();
        }
    }
}

// The error bound is what keeps the truncations right: a fast value moved by the bound either
// way still gives the contract's samples; one moved down by ten times the bound no longer does.
// The built series and a few random ones: how many differ from the contract when moved so.
int MismatchesMovedBy(double factor)
{
    int mismatches = 0;
    for (int n : BuiltCounts())
        for (const auto& [name, x] : BuiltSeries(n, n <= 64))
            mismatches += Truncated(FastSpectrumMovedBy(factor, x)) != ContractTruncations(x);
    for (int s = 0; s < 20; ++s) {
        const std::vector<double> x = Noise(50 * s + 3, 77u + s, 0, 2000);
        mismatches += Truncated(FastSpectrumMovedBy(factor, x)) != ContractTruncations(x);
    }
    return mismatches;
}

TEST(PerturbedFastSpectrum, ByItsBoundStillTruncatesLikeTheContract)
{
    for (double factor : {1.0, -1.0})
        EXPECT_EQ(MismatchesMovedBy(factor), 0) << "moved by " << factor << " times the bound";
}

TEST(PerturbedFastSpectrum, ByTenTimesItsBoundIsCaught)
{
    EXPECT_GT(MismatchesMovedBy(-10.0), 0);
    // An impulse of 800 in 8 samples: every bin exactly 100, now taken for 99.
    const std::vector<long> samples
        = Truncated(FastSpectrumMovedBy(-10.0, {800, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(samples, (std::vector<long> {0, 0, 99, 99, 99, 99, 99, 99}));
}

// The seam's evaluations are the program's, built apart: unmoved, they give the program's
// doubles bit for bit, and the moved ones above say something about the program.
TEST(PerturbedFastSpectrum, UnmovedGivesTheProgramsDoubles)
{
    std::vector<std::vector<double>> inputs = {TestCurve(), Noise(1023, 3, 0, 2000)};
    for (const auto& [name, samples] : SpectrumWorstCases())
        if (name == "ConstantPlusImpulseOf2N")
            inputs.emplace_back(samples.begin(), samples.end());
    for (const std::vector<double>& x : inputs) {
        SCOPED_TRACE(testing::Message() << "n = " << x.size());
        EXPECT_EQ(FastSpectrumMovedBy(0.0, x), FastSpectrum(x));
    }
    const double w0 = 6.28318530718 * (1.0 / 1023);
    for (int k = 2; k < 1023; k += 101) {
        for (int i = 0; i < 1023; i += 4) {
            double a[4];
            for (int lane = 0; lane < 4; ++lane)
                a[lane] = (i + lane) * (k * w0);
            double s[2][4];
            double c[2][4];
            const unsigned program = TryQuickSinCosFour(a, s[0], c[0]);
            const unsigned unmoved
                = TryQuickSinCosFourWith(a, s[1], c[1], kQuickSinCosBound, MovedByTheBounds {});
            ASSERT_EQ(program, unmoved) << a[0];
            for (int lane = 0; lane < 4; ++lane) {
                if ((program >> lane) & 1) {
                    EXPECT_EQ(s[0][lane], s[1][lane]) << a[lane];
                    EXPECT_EQ(c[0][lane], c[1][lane]) << a[lane];
                }
            }
        }
    }
}

// The loop with correctly rounded sine and cosine against the plain loop: bit for bit in every
// bin whose sines and cosines glibc rounds correctly; elsewhere apart by last bits only, and
// with the same truncations on these series.
TEST(CorrectlyRoundedSpectrum, DiffersFromThePlainLoopOnlyWhereGlibcDoes)
{
    std::vector<std::vector<double>> series;
    for (const KnownSpectrum& c : KnownSpectra())
        if (c.x.size() <= 300)
            series.push_back(c.x);
    for (int s = 0; s < 6; ++s)
        series.push_back(Noise(17 + 40 * s, 900u + s, 0, 2000));
    int sameBins = 0;
    int explainedBins = 0;
    for (const std::vector<double>& x : series) {
        const int n = static_cast<int>(x.size());
        SCOPED_TRACE(testing::Message() << "n = " << n);
        const std::vector<double> rounded = Spectrum(Path::CorrectlyRounded, x);
        const std::vector<double> plain = Spectrum(Path::Reference, x);
        EXPECT_EQ(Truncated(rounded), Truncated(plain));
        const double w0 = 6.28318530718 * (1.0 / n);
        for (int k = 2; k < n; ++k) {
            const double w = k * w0;
            bool glibcRounds = true;
            for (int i = 0; i < n && glibcRounds; ++i) {
                if (x[static_cast<std::size_t>(i)] == 0.0)
                    continue;
                const double a = i * w;
                double s;
                double c;
                CorrectlyRoundedSinCos(a, &s, &c);
                glibcRounds = s == std::sin(a) && c == std::cos(a);
            }
            const double r = rounded[static_cast<std::size_t>(k)];
            const double p = plain[static_cast<std::size_t>(k)];
            if (glibcRounds) {
                EXPECT_EQ(r, p) << "bin " << k;
                ++sameBins;
            } else {
                EXPECT_NEAR(r, p, 1e-10 * std::max(1.0, p)) << "bin " << k;
                ++explainedBins;
            }
        }
    }
    EXPECT_GT(sameBins, 0);
    std::cout << "[          ] " << sameBins << " bins bit for bit, " << explainedBins
              << " apart where glibc's sine or cosine is not the nearest double\n";
}

TEST(CorrectlyRoundedSinCos, GivesTheNearestDoubles)
{
    struct Case
    {
        double a;
        double sin;
        double cos;
    };
    // The sine of the double nearest to pi is that double's distance to pi, 1.2246e-16.
    const Case cases[] = {
        {0.0, 0.0, 1.0},
        {3.141592653589793, 1.2246467991473531772260659322750e-16, -1.0},
        // Far out, where a careless argument reduction loses every digit.
        {1e22, -0.8522008497671888017727058937530, 0.5232147853951389454975944733847},
    };
    for (const Case& c : cases) {
        double s;
        double co;
        CorrectlyRoundedSinCos(c.a, &s, &co);
        EXPECT_EQ(s, c.sin) << c.a;
        EXPECT_EQ(co, c.cos) << c.a;
    }
}

// ---- The quick correctly rounded sine and cosine, and the worst inputs ----------------------

// Where the quick evaluation answers, MPFR gives the same doubles, from the scalar, the plain
// (no FMA) and the four-lane way alike (which answer the same arguments); it refuses what it cannot
// prove, and that is rare on the spectrum's own angles.
TEST(QuickSinCos, AnswersOnlyWithTheNearestDoubles)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Family
    {
        const char* name;
        std::vector<double> angles;
        double maxRefused; // the share of arguments it may leave to MPFR
    };
    std::vector<Family> families;
    Lcg random {0xC0FFEE};
    const auto uniform = [&](double high) {
        return high * static_cast<double>(random.Next()) / static_cast<double>(1ULL << 31);
    };
    {
        std::vector<double> a;
        for (int i = 0; i < 100000; ++i)
            a.push_back(uniform(0x1p20) * (i % 2 ? 1.0 : -1.0));
        families.push_back({"uniform to 2^20, both signs", a, 0.005});
    }
    {
        std::vector<double> a;
        for (int n : {1023, 800, 97}) {
            const double w0 = 6.28318530718 * (1.0 / n);
            for (int t = 0; t < 40000; ++t) {
                const double w = random.Between(2, n - 1) * w0;
                a.push_back(random.Between(0, n - 1) * w);
            }
        }
        families.push_back({"the spectrum's angles", a, 0.005});
    }
    {
        // Next to multiples of pi/2, where the reduction cancels, and the multiples of 2 pi that
        // the spectrum's constant misses by its excess.
        std::vector<double> a;
        for (int m = 1; m < 4000; m += 7) {
            const double near = m * 1.5707963267948966;
            for (double d = -4; d <= 4; ++d)
                a.push_back(near + d * std::abs(std::nextafter(near, inf) - near));
            a.push_back(m * 6.28318530718);
        }
        families.push_back({"next to multiples of pi/2", a, 1.0});
    }
    families.push_back({"edges",
        {0.0, -0.0, 1e-300, 0x1p-43, 0x1p-42, 0x1p-20, 0.7853981633974483, 0x1p20, -0x1p20,
            std::nextafter(0x1p20, inf), 1e22, inf, -inf, std::numeric_limits<double>::quiet_NaN()},
        1.0});

    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        std::vector<double> angles = family.angles;
        while (angles.size() % 4 != 0)
            angles.push_back(1.0);
        long refused = 0;
        for (std::size_t i = 0; i < angles.size(); i += 4) {
            double four[2][4];
            const unsigned mask = TryQuickSinCosFour(&angles[i], four[0], four[1]);
            for (int lane = 0; lane < 4; ++lane) {
                const double a = angles[i + static_cast<std::size_t>(lane)];
                double s = -7.0;
                double c = -7.0;
                const bool answered = TryQuickSinCos(a, &s, &c);
                ASSERT_EQ(answered, ((mask >> lane) & 1) != 0) << a;
                double plainSin = -7.0;
                double plainCos = -7.0;
                ASSERT_EQ(TryQuickSinCosPlain(a, &plainSin, &plainCos), answered) << a;
                if (!answered) {
                    ++refused;
                    EXPECT_EQ(s, -7.0) << "an answer left behind for " << a;
                    continue;
                }
                double ms;
                double mc;
                CorrectlyRoundedSinCos(a, &ms, &mc);
                ASSERT_EQ(s, ms) << "sin " << a;
                ASSERT_EQ(c, mc) << "cos " << a;
                ASSERT_EQ(std::signbit(s), std::signbit(ms)) << a;
                EXPECT_EQ(four[0][lane], s) << a;
                EXPECT_EQ(four[1][lane], c) << a;
                EXPECT_EQ(plainSin, s) << a;
                EXPECT_EQ(plainCos, c) << a;
            }
        }
        EXPECT_LE(refused, family.maxRefused * static_cast<double>(angles.size()));
    }
    // What it must refuse: beyond its range, and what is not a number.
    double s = 0.0;
    double c = 0.0;
    for (double a :
        {std::nextafter(0x1p20, inf), -1e22, inf, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(TryQuickSinCos(a, &s, &c)) << a;
}

// The error bound is what keeps the quick answers right: values moved by the bound either way
// are still judged rightly; moved by eight times the bound, some answers are wrong doubles
// (about 400 of these angles; by four times, about 130).
// Of the spectrum's angles for 1023 samples, how many answers differ from MPFR's when moved so.
int WrongQuickAnswersMovedBy(double factor)
{
    const MovedByTheBounds seam {0.0, factor};
    int wrong = 0;
    const double w0 = 6.28318530718 * (1.0 / 1023);
    for (int k = 2; k < 1023; k += 3) {
        const double w = k * w0;
        for (int i = 1; i < 1023; i += 4) {
            double a[4];
            double s[4];
            double c[4];
            for (int lane = 0; lane < 4; ++lane)
                a[lane] = (i + lane) * w;
            const unsigned decided = TryQuickSinCosFourWith(a, s, c, kQuickSinCosBound, seam);
            for (int lane = 0; lane < 4; ++lane) {
                if (!(decided & (1u << lane)))
                    continue;
                double ms;
                double mc;
                CorrectlyRoundedSinCos(a[lane], &ms, &mc);
                wrong += s[lane] != ms || c[lane] != mc;
            }
        }
    }
    return wrong;
}

TEST(PerturbedQuickSinCos, ByItsBoundStillAnswersRightly)
{
    for (double factor : {1.0, -1.0})
        EXPECT_EQ(WrongQuickAnswersMovedBy(factor), 0)
            << "moved by " << factor << " times the bound";
}

TEST(PerturbedQuickSinCos, ByEightTimesItsBoundIsCaught)
{
    EXPECT_GT(WrongQuickAnswersMovedBy(-8.0), 0);
}

// Each bin with the quick sines and cosines, bit for bit the bin with MPFR's, over counts whose
// largest angle stays in the quick range and over series whose terms are all counted.
// One CCorrectlyRoundedBins serves bin after bin of a series with the same doubles, also where
// zeros are skipped and the terms that count are no multiple of four.
TEST(CorrectlyRoundedSpectrum, QuickBinsAreTheMpfrBinsBitForBit)
{
    for (int n : {3, 5, 64, 257, 1023}) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        for (const std::vector<double>& x : {Noise(n, 31u + n, 0, 2000),
                 Noise(n, 77u + n, -65535, 65535), Noise(n, 13u + n, -2, 2)}) {
            CCorrectlyRoundedBins bins(n, x.data());
            for (int k = 2; k<n; k += n> 300 ? 37 : 1) {
                const double mpfr = ComputeCorrectlyRoundedBinByMpfr(n, x.data(), k);
                EXPECT_EQ(ComputeCorrectlyRoundedBin(n, x.data(), k), mpfr) << "bin " << k;
                EXPECT_EQ(bins.Bin(k), mpfr) << "bin " << k << " after others";
            }
        }
    }
    // Counts past the quick range (angles above 2^20) take MPFR for those terms.
    const std::vector<double> x = Noise(200000, 5, 1, 2000);
    EXPECT_EQ(ComputeCorrectlyRoundedBin(200000, x.data(), 199999),
        ComputeCorrectlyRoundedBinByMpfr(200000, x.data(), 199999));
}

// The inputs whose every bin lands on an integer: the same samples as the whole loop with MPFR,
// every bin of them computed term by term (so their doubles are that loop's too). The MPFR
// reference takes seconds a series: the series run side by side.
TEST(FastSpectrum, WorstCasesGiveTheReferenceSamples)
{
    const auto cases = SpectrumWorstCases();
    std::vector<std::vector<double>> inputs;
    for (const auto& [name, samples] : cases)
        inputs.emplace_back(samples.begin(), samples.end());
    std::vector<std::vector<double>> references(inputs.size());
    std::vector<std::thread> workers;
    for (std::size_t c = 0; c < inputs.size(); ++c)
        workers.emplace_back(
            [&, c] { references[c] = Spectrum(Path::CorrectlyRounded, inputs[c]); });
    for (std::thread& worker : workers)
        worker.join();
    for (std::size_t c = 0; c < inputs.size(); ++c) {
        SCOPED_TRACE(cases[c].first);
        int exact = 0;
        const std::vector<double> fast = FastSpectrum(inputs[c], &exact);
        EXPECT_EQ(Truncated(fast), Truncated(references[c]));
        int sameDoubles = 0;
        for (std::size_t k = 0; k < fast.size(); ++k)
            sameDoubles += fast[k] == references[c][k];
        EXPECT_GE(sameDoubles, exact + 2); // bins 0 and 1, and every exact bin
    }
}

// Doubles as bits, so that NaNs compare too.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

fftw_complex* AsComplex(std::vector<double>& parts)
{
    return reinterpret_cast<fftw_complex*>(parts.data());
}

// The steps with AVX2 (where this CPU has it) and without give the same doubles bit for bit,
// so a CPU without AVX2 gives the samples this one gives; tails of every length are covered.
TEST(FastSpectrumSteps, VectorAndPlainStepsGiveTheSameDoubles)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int n : {1, 3, 4, 5, 6, 7, 8, 13, 1023}) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        std::vector<double> x = Noise(n, 11u + n, -2000, 2000);
        if (n >= 5) {
            x[1] = nan;
            x[3] = 1e300;
        }
        const int size = 2 * n;
        std::vector<double> chirp = Noise(2 * n, 29u + n, -1000, 1000);
        for (double& part : chirp)
            part /= 1000.0;
        std::vector<double> chirped[2]
            = {std::vector<double>(2 * size, -1.0), std::vector<double>(2 * size, -1.0)};
        std::vector<double> sums[2] = {std::vector<double>(3), std::vector<double>(3)};
        FastSpectrumSteps::ChirpSamples(
            n, x.data(), AsComplex(chirp), AsComplex(chirped[0]), size, sums[0].data());
        FastSpectrumSteps::ChirpSamplesPlain(
            n, x.data(), AsComplex(chirp), AsComplex(chirped[1]), size, sums[1].data());
        EXPECT_TRUE(SameBits(chirped[0], chirped[1]));
        EXPECT_TRUE(SameBits(sums[0], sums[1]));

        std::vector<double> products[2]
            = {Noise(2 * n, 5u + n, -3000, 3000), Noise(2 * n, 5u + n, -3000, 3000)};
        const std::vector<double> kernel = Noise(2 * n, 7u + n, -3000, 3000);
        const auto* b = reinterpret_cast<const fftw_complex*>(kernel.data());
        FastSpectrumSteps::MultiplyComplex(AsComplex(products[0]), b, n);
        FastSpectrumSteps::MultiplyComplexPlain(AsComplex(products[1]), b, n);
        EXPECT_TRUE(SameBits(products[0], products[1]));

        std::vector<double> magnitudes[2]
            = {std::vector<double>(n, -1.0), std::vector<double>(n, -1.0)};
        FastSpectrumSteps::ScaledMagnitudes(
            AsComplex(products[0]), 1.0 / 3, 0, n, magnitudes[0].data());
        FastSpectrumSteps::ScaledMagnitudesPlain(
            AsComplex(products[0]), 1.0 / 3, 0, n, magnitudes[1].data());
        EXPECT_TRUE(SameBits(magnitudes[0], magnitudes[1]));
    }
}

// Which fast values go to the loop: those within the guard of an integer from 1 on, and those
// that cannot be judged; the same bins with AVX2 and without.
TEST(FastSpectrumSteps, FindsTheBinsNextToAnIntegerOrNotJudged)
{
    const double inf = std::numeric_limits<double>::infinity();
    FastSpectrumSteps::BinBound tight;
    tight.fastError = 1e-9; // every guard 2e-9 and a little (and 4u f)
    tight.r = 1.0;
    FastSpectrumSteps::BinBound loose = tight;
    loose.fastError = 0.3; // guards of 0.6: nothing can be judged
    struct Case
    {
        double f;
        bool exact; // with the tight bound
    };
    const Case cases[] = {
        {0.0, false},
        {0.5, false},
        {1.0 - 3e-9, false},
        {1.0 - 1e-9, true},
        {1.0, true},
        {1.0 + 1e-9, true},
        {1.5, false},
        {2.9999999999, true},
        {100.000000004, false},
        {2.0 - 2.1e-9, false}, // just outside the guard
        {3.0 + 1.9e-9, true}, // just inside
        {-1.0, false},
        {0x1p51, true},
        {0x1p51 - 1.0, true},
        {0x1p48 + 0.5, false},
        {0x1p50 + 0.5, true}, // its 4u f alone is 1/2
        {inf, true},
        {std::numeric_limits<double>::quiet_NaN(), true},
        {12345.0, true},
        {12345.25, false},
    };
    std::vector<double> out;
    std::vector<int> expected;
    for (const Case& c : cases) {
        if (c.exact)
            expected.push_back(static_cast<int>(out.size()));
        out.push_back(c.f);
    }
    const int count = static_cast<int>(out.size());
    for (int first : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "from " << first);
        std::vector<int> tightExpected;
        for (int bin : expected)
            if (bin >= first)
                tightExpected.push_back(bin);
        std::vector<int> bins(out.size(), -1);
        bins.resize(static_cast<std::size_t>(
            FastSpectrumSteps::FindExactBins(out.data(), first, count, tight, bins.data())));
        EXPECT_EQ(bins, tightExpected);
        bins.assign(out.size(), -1);
        bins.resize(static_cast<std::size_t>(
            FastSpectrumSteps::FindExactBinsPlain(out.data(), first, count, tight, bins.data())));
        EXPECT_EQ(bins, tightExpected);
        for (const auto find :
            {FastSpectrumSteps::FindExactBins, FastSpectrumSteps::FindExactBinsPlain}) {
            bins.assign(out.size(), -1);
            EXPECT_EQ(find(out.data(), first, count, loose, bins.data()), count - first);
        }
    }
}

// A long exact computation stops at the next bin once asked to, and says so.
TEST(FastSpectrum, StopsWhenCancelled)
{
    const std::vector<std::uint16_t> samples = SpectrumWorstCases().front().second;
    const std::vector<double> x(samples.begin(), samples.end());
    std::vector<double> out(x.size());
    std::atomic<bool> cancel {true};
    EXPECT_EQ(ComputeFastMagnitudeSpectrum(1023, x.data(), out.data(), &cancel), -1);
    cancel = false;
    EXPECT_GT(ComputeFastMagnitudeSpectrum(1023, x.data(), out.data(), &cancel), 1000);
    EXPECT_EQ(Truncated(out), Truncated(FastSpectrum(x)));
}

// ---- The spectrum title --------------------------------------------------------------------

TEST(SpectrumTitle, PutsFftBeforeTheExtension)
{
    struct Case
    {
        std::string path;
        std::string title;
    };
    const Case cases[] = {
        {"C:\\data\\run1.csv", "C:\\data\\run1 - FFT.csv"},
        {"C:\\data\\run1", "C:\\data\\run1 - FFT"},
        {"C:\\data\\run1.old.csv", "C:\\data\\run1.old - FFT.csv"},
        {"C:\\data.old\\run1", "C:\\data.old\\run1 - FFT"},
        {"/home/lab/run1.csv", "/home/lab/run1 - FFT.csv"},
        {"", " - FFT"},
        {"run1.csv", "run1 - FFT.csv"},
        {"C:/data/run1.csv", "C:/data/run1 - FFT.csv"},
        {"C:\\data/mixed\\run1.csv", "C:\\data/mixed\\run1 - FFT.csv"},
        {"/home/lab.v2/run1", "/home/lab.v2/run1 - FFT"},
        {"/home/lab/.hidden", "/home/lab/ - FFT.hidden"},
        {"/home/lab/run1.", "/home/lab/run1 - FFT."},
        {"/home/lab/", "/home/lab/ - FFT"},
        {"C:", "C: - FFT"},
        {"C:run1.csv", "C:run1 - FFT.csv"},
        // A dot in the drive is no extension either.
        {".:run1", ".:run1 - FFT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeSpectrumTitle(c.path), c.title) << "path: " << c.path;
}

TEST(SpectrumTitle, KeepsLongPathsWhole)
{
    const std::string directory
        = "/" + std::string(300, 'd') + ".dir/" + std::string(300, 'e') + "/";
    const std::string base(400, 'b');
    EXPECT_EQ(MakeSpectrumTitle(directory + base + ".csv"), directory + base + " - FFT.csv");
    EXPECT_EQ(MakeSpectrumTitle(directory + base), directory + base + " - FFT");
}

TEST(SpectrumTitle, KeepsBytesAfterANul)
{
    const std::string path("/lab/a\0b.csv", 12);
    EXPECT_EQ(MakeSpectrumTitle(path), std::string("/lab/a\0b - FFT.csv", 18));
}

} // namespace
