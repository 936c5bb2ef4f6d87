// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/MagnitudeSpectrum.h"
#include "analysis/SpectrumKernel.h"
#include "analysis/SpectrumTitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Every way the spectrum can be computed: the reference loop, the public entry point, and each
// kernel held on its own.
enum class Path { Reference, Default, Scalar, Avx2 };

// The result becomes part of the names of the parameterized tests below, so each one must be
// distinct and made of letters, digits or underscores.
const char* PathName(Path path)
{
    switch (path) {
    case Path::Reference:
        return "Reference";
    case Path::Default:
        return "Default";
    case Path::Scalar:
        return "Scalar";
    case Path::Avx2:
        return "Avx2";
    }
    // Reached only by a value outside the enum; gtest would refuse "?" in a test name.
    return "?";
}

// The reference is listed too, so that the known values further down hold it to account as well as
// the fast paths.
const Path kAllPaths[] = {Path::Reference, Path::Default, Path::Scalar, Path::Avx2};
// The paths that must agree with the reference.
const Path kFastPaths[] = {Path::Default, Path::Scalar, Path::Avx2};

// Only the Avx2 path depends on the CPU. Compute does not ask, so a test has to call this first,
// in its body or in SetUp, and skip when it is false.
bool Runs(Path path)
{
    return path != Path::Avx2 || IsSpectrumKernelSupported(SpectrumKernel::Avx2);
}

// For a positive n both arrays must hold at least n doubles; for n of 0 or less they may be null,
// as NothingIsReadForAnEmptySeries requires.
void Compute(Path path, int n, const double* x, double* out)
{
    switch (path) {
    case Path::Reference:
        ComputeMagnitudeSpectrumReference(n, x, out);
        return;
    case Path::Default:
        ComputeMagnitudeSpectrum(n, x, out);
        return;
    case Path::Scalar:
        ComputeMagnitudeSpectrumWith(SpectrumKernel::Scalar, n, x, out);
        return;
    case Path::Avx2:
        ComputeMagnitudeSpectrumWith(SpectrumKernel::Avx2, n, x, out);
        return;
    }
}

// Exactly x.size() doubles, so that AddressSanitizer sees any access past the end.
std::vector<double> Spectrum(Path path, const std::vector<double>& x)
{
    // A magnitude cannot be negative, so a bin that the computation leaves unwritten keeps its -1
    // and fails the comparisons.
    std::vector<double> out(x.size(), -1.0);
    Compute(path, static_cast<int>(x.size()), x.data(), out.data());
    return out;
}

// The cast drops the fraction toward zero: 500.00000000005 gives 500, but 499.99999999984 gives
// 499. Two doubles that nearly agree can therefore still differ here by one.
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
    // The largest square, 799 * 799 = 638401, fits an int. The inner cast makes whole steps of the
    // curve: i = 100 gives 8.75 and so 8, and i = 799 gives 558.6 and so 558.
    for (int i = 0; i < 800; ++i)
        x.push_back(static_cast<int>(static_cast<double>(i * i) * 0.00125 * 0.7));
    return x;
}

// A seeded series in lo..hi, the same on every platform.
std::vector<double> Noise(int n, std::uint64_t seed, int lo, int hi)
{
    // Needs hi >= lo, and both ends can occur: -2000..2000 has 4001 possible values.
    std::vector<double> x(static_cast<std::size_t>(n));
    std::uint64_t state = seed;
    for (double& v : x) {
        // Unsigned arithmetic wraps modulo 2^64 by definition. The standard library's
        // distributions are avoided because their results may differ between implementations.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 31 bits are taken, since the low bits of such a generator repeat after short
        // periods.
        v = lo + static_cast<int>((state >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
    }
    return x;
}

std::vector<double> Repeat(std::vector<double> pattern, int times)
{
    std::vector<double> x;
    for (int t = 0; t < times; ++t)
        x.insert(x.end(), pattern.begin(), pattern.end());
    return x;
}

// ---- n = 0 .. 3 and short inputs: what is written, and nothing beyond -----------------------

class SpectrumPathTest : public testing::TestWithParam<Path>
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test's body from running, so the tests of this fixture need no
        // check of their own.
        if (!Runs(GetParam()))
            GTEST_SKIP() << "this CPU has no AVX2";
    }
};

// Runs each count on arrays of five doubles, so that writes past n, or any write for a count of 0
// or less, land in memory the test can inspect.
TEST_P(SpectrumPathTest, WritesOnlyTheFirstNEntries)
{
    // Negative, so it cannot be taken for a magnitude or for the 0 of bins 0 and 1.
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
    // The fives lie beyond the largest n: if they were read, bin 2 would no longer be 2 / 3, the
    // impulse of 2 divided by n = 3.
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

// There is nothing to assert: reading or writing through the null pointers would crash the test.
TEST_P(SpectrumPathTest, NothingIsReadForAnEmptySeries)
{
    Compute(GetParam(), 0, nullptr, nullptr);
    Compute(GetParam(), -1, nullptr, nullptr);
}

// Every count from 3 up exercises each size of the SIMD kernel's last group; with arrays of
// exactly n doubles the sanitizer build also catches any access beyond them.
TEST_P(SpectrumPathTest, EveryShortCountMatchesTheReference)
{
    for (int n = 3; n <= 21; ++n) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        // The seed changes with n, so a longer series is not just a shorter one with values
        // appended.
        const std::vector<double> x = Noise(n, 1000u + n, -2000, 2000);
        const std::vector<double> expected = Spectrum(Path::Reference, x);
        const std::vector<double> actual = Spectrum(GetParam(), x);
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(actual[k], expected[k], 1e-9 * std::max(1.0, expected[k])) << "bin " << k;
    }
}

// The instantiation also covers the SpectrumPathTest cases defined further down, because gtest
// combines the two when the program starts.
INSTANTIATE_TEST_SUITE_P(AllPaths, SpectrumPathTest, testing::ValuesIn(kAllPaths),
    [](const testing::TestParamInfo<Path>& info) { return PathName(info.param); });

// ---- Known spectra --------------------------------------------------------------------------

struct KnownSpectrum
{
    // Forms the end of a test name, so it must be unique in the list and free of spaces and
    // punctuation.
    const char* name;
    std::vector<double> x;
    std::vector<double> expected; // per bin; a shorter list is padded with zeros
    double tolerance; // absolute, for the non-zero bins; 0 asks for exact values
    // May stay 0 only where no bin from 2 on is listed as 0, as in Impulse and Ramp; elsewhere it
    // must be positive, since a bin must be at least 0 and below this bound.
    double zeroBelow; // bound of the bins from 2 on that are listed as 0
};

std::vector<KnownSpectrum> KnownSpectra()
{
    // Magnitudes are divided by the number of values: an impulse of 800 over 8 values gives 100 in
    // each bin from 2 on, and so does one of -800. Bins 0 and 1 are listed as 0 because the
    // spectrum leaves them out.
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
    // Gives each list one entry per value, so that the test can index it by bin and compare whole
    // truncated lists. An empty list comes to mean all zeros.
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
    // The path is inside a tuple here and the fixture has no SetUp, so the test checks for itself.
    if (!Runs(path))
        GTEST_SKIP() << "this CPU has no AVX2";
    const std::vector<double> out = Spectrum(path, c.x);
    for (std::size_t k = 0; k < out.size(); ++k) {
        // Bins 0 and 1 must match exactly whatever the tolerance. Other bins listed as non-zero
        // take the case's tolerance, and those listed as 0 may hold a small residue.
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
    // Checks the side of a whole number on which each bin falls: in Cosine, bin 2 must give 500
    // and bin 6 must give 499.
    EXPECT_EQ(Truncated(out), Truncated(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, KnownSpectrumTest,
    testing::Combine(testing::ValuesIn(kAllPaths), testing::ValuesIn(KnownSpectra())),
    [](const testing::TestParamInfo<std::tuple<Path, KnownSpectrum>>& info) {
        // Gives names such as Scalar_Cosine, which can be picked with a test filter.
        return std::string(PathName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

// The constant's excess over 2 pi leaves a constant input with small non-zero bins, the largest
// in bin 1022 for 1023 values of 2000.
TEST_P(SpectrumPathTest, ConstantLeavesItsLargestResidueInTheLastBin)
{
    const std::vector<double> out = Spectrum(GetParam(), std::vector<double>(1023, 2000.0));
    const auto largest = std::max_element(out.begin(), out.end());
    EXPECT_EQ(largest - out.begin(), 1022);
    EXPECT_GT(*largest, 1.0e-7);
    EXPECT_LT(*largest, 1.6e-7);
    // Starts at bin 2, because bins 0 and 1 are exactly 0 and would be the minimum.
    EXPECT_GT(*std::min_element(out.begin() + 2, out.end()), 0.0);
}

TEST_P(SpectrumPathTest, TestCurveGivesItsKnownSpectrum)
{
    const std::vector<long> spectrum = Truncated(Spectrum(GetParam(), TestCurve()));
    ASSERT_EQ(spectrum.size(), 800u);
    const std::vector<long> head = {0, 0, 45, 29, 22, 17, 14, 12, 11, 9, 8, 8};
    // Bins 794 to 799 mirror bins 6 down to 1: 14, 17, 22, 29 and 45 stand in both lists. The 93
    // of bin 799 has no partner, since bin 1 is written as 0, and it is the maximum checked below.
    const std::vector<long> tail = {14, 17, 22, 29, 45, 93};
    EXPECT_EQ(std::vector<long>(spectrum.begin(), spectrum.begin() + 12), head);
    EXPECT_EQ(std::vector<long>(spectrum.end() - 6, spectrum.end()), tail);
    EXPECT_EQ(*std::max_element(spectrum.begin(), spectrum.end()), 93);
}

// ---- The fast paths against the reference --------------------------------------------------

struct Series
{
    const char* name;
    std::vector<double> x;
};

std::vector<Series> AgreementSeries()
{
    // The known inputs are reused for their shapes alone; their expected values play no part, as
    // the reference supplies them here. Copying the name pointers is sound because they point to
    // string literals.
    std::vector<Series> series;
    for (const KnownSpectrum& c : KnownSpectra())
        series.push_back({c.name, c.x});
    series.push_back({"TestCurve", TestCurve()});
    series.push_back({"Noise1023", Noise(1023, 20261218u, 0, 2000)});
    series.push_back({"Noise800", Noise(800, 7u, 0, 2000)});
    return series;
}

class AgreementTest : public testing::TestWithParam<std::tuple<Path, Series>>
{
};

TEST_P(AgreementTest, SameTruncationAndDoublesWithin1e9)
{
    const auto& [path, s] = GetParam();
    if (!Runs(path))
        GTEST_SKIP() << "this CPU has no AVX2";
    const std::vector<double> expected = Spectrum(Path::Reference, s.x);
    const std::vector<double> actual = Spectrum(path, s.x);
    // Needed beside the check of the doubles: values within 1e-9 of each other can lie on either
    // side of a whole number and truncate differently.
    EXPECT_EQ(Truncated(actual), Truncated(expected));
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // Either bound is enough: the absolute one decides below 1, the relative one above, so
        // 1000 may be off by 1e-6. A NaN fails both comparisons and so the test.
        const double difference = std::fabs(actual[k] - expected[k]);
        EXPECT_TRUE(difference <= 1e-9 || difference <= 1e-9 * std::fabs(expected[k]))
            << "bin " << k << ": " << actual[k] << " against " << expected[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Series, AgreementTest,
    testing::Combine(testing::ValuesIn(kFastPaths), testing::ValuesIn(AgreementSeries())),
    [](const testing::TestParamInfo<std::tuple<Path, Series>>& info) {
        return std::string(PathName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

TEST(SpectrumKernel, ScalarIsAlwaysThereAndTheBestIsSupported)
{
    EXPECT_TRUE(IsSpectrumKernelSupported(SpectrumKernel::Scalar));
    EXPECT_TRUE(IsSpectrumKernelSupported(BestSpectrumKernel()));
    // Without AVX2 the name of the best kernel is left open; it only has to be a supported one.
    if (IsSpectrumKernelSupported(SpectrumKernel::Avx2)) {
        EXPECT_EQ(BestSpectrumKernel(), SpectrumKernel::Avx2);
    }
}

// ---- The spectrum title --------------------------------------------------------------------

TEST(SpectrumTitle, PutsFftBeforeTheExtension)
{
    struct Case
    {
        std::string path;
        std::string title;
    };
    // The extension starts at the last dot after the last slash, backslash or drive colon; without
    // such a dot the suffix goes at the end. So "run1.old.csv" is split before ".csv", a dot in a
    // folder's name is ignored, and ".hidden" counts wholly as an extension.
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
    // The dot in the first folder makes sure that the search for an extension stops at the file
    // name in long paths too. With the extension the path is 1011 characters long, and its title
    // 1017.
    const std::string directory
        = "/" + std::string(300, 'd') + ".dir/" + std::string(300, 'e') + "/";
    const std::string base(400, 'b');
    EXPECT_EQ(MakeSpectrumTitle(directory + base + ".csv"), directory + base + " - FFT.csv");
    EXPECT_EQ(MakeSpectrumTitle(directory + base), directory + base + " - FFT");
}

TEST(SpectrumTitle, KeepsBytesAfterANul)
{
    // The explicit length keeps the NUL in the string; built from the literal alone it would end
    // at "/lab/a". The title's length is 12 plus the 6 characters of " - FFT", so both counts must
    // follow any change to the texts.
    const std::string path("/lab/a\0b.csv", 12);
    EXPECT_EQ(MakeSpectrumTitle(path), std::string("/lab/a\0b - FFT.csv", 18));
}

} // namespace
