// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TavinDocTestSupport.h"
#include "analysis/CorrectlyRoundedSpectrum.h"
#include "document/TavinDoc.h"
#include "document/TestCurve.h"
#include "framework/core/CommandRoute.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <vector>

// Allocation failure on demand: while g_allocationsLeft is not negative, that many more
// allocations succeed and the next one throws std::bad_alloc.
namespace {
std::atomic<long> g_allocationsLeft {-1};
}

__attribute__((noinline)) void* operator new(std::size_t size)
{
    long left = g_allocationsLeft.load();
    while (left >= 0) {
        if (left == 0)
            throw std::bad_alloc();
        if (g_allocationsLeft.compare_exchange_weak(left, left - 1))
            break;
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// All out of line, so that the compiler never sees operator new's result reach free() and
// takes the pair for a mismatch.
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

std::vector<std::uint16_t> SamplesOf(const CTavinDoc& doc)
{
    if (!doc.GetSamples())
        return {};
    return {doc.GetSamples(), doc.GetSamples() + doc.GetCount()};
}

// A source document made by the template, its samples set, and the command run on it.
class FourierCommand : public ::testing::Test
{
protected:
    CTavinDoc* MakeSource(const std::vector<std::uint16_t>& samples, const char* path = nullptr)
    {
        auto* pDoc = dynamic_cast<CTavinDoc*>(m_template.OpenDocumentFile(nullptr));
        if (!pDoc)
            return nullptr;
        if (path)
            pDoc->SetPathName(path);
        pDoc->SetSamples(samples.data(), static_cast<std::uint16_t>(samples.size()));
        return pDoc;
    }

    // Runs the command on pSource; the spectrum document it made, or nullptr.
    CTavinDoc* Run(CTavinDoc* pSource)
    {
        const std::size_t before = m_template.documents.size();
        pSource->OnCmdMsg(ID_CALC_FOURIER, nullptr);
        if (m_template.documents.size() != before + 1)
            return nullptr;
        return dynamic_cast<CTavinDoc*>(m_template.documents.back());
    }

    FakeDocTemplate m_template;
};

struct SpectrumCase
{
    const char* name;
    std::vector<std::uint16_t> source;
    std::vector<std::uint16_t> spectrum;
    std::uint16_t max;
};

const SpectrumCase kSpectrumCases[] = {
    {"Empty", {}, {}, 0},
    {"One", {1234}, {0}, 0},
    {"Two", {2000, 7}, {0, 0}, 0},
    {"Constant", std::vector<std::uint16_t>(8, 100), std::vector<std::uint16_t>(8, 0), 0},
    {"Constant1023", std::vector<std::uint16_t>(1023, 2000), std::vector<std::uint16_t>(1023, 0),
        0},
    // 500.00000000005 and 499.99999999984 before truncation.
    {"Cosine", {2000, 1000, 0, 1000, 2000, 1000, 0, 1000}, {0, 0, 500, 0, 0, 0, 499, 0}, 500},
    {"Impulse", {800, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 100, 100, 100, 100, 100, 100}, 100},
    {"Alternating", {2000, 0, 2000, 0, 2000, 0, 2000, 0}, {0, 0, 0, 0, 1000, 0, 0, 0}, 1000},
};

void PrintTo(const SpectrumCase& c, std::ostream* os)
{
    *os << c.name;
}

class FourierSpectrum : public FourierCommand, public ::testing::WithParamInterface<SpectrumCase>
{
};

TEST_P(FourierSpectrum, Samples)
{
    const SpectrumCase& c = GetParam();
    CTavinDoc* pSource = MakeSource(c.source);
    ASSERT_NE(pSource, nullptr);
    CTavinDoc* pSpectrum = Run(pSource);
    ASSERT_NE(pSpectrum, nullptr);
    EXPECT_NE(pSpectrum->GetSamples(), nullptr);
    EXPECT_EQ(SamplesOf(*pSpectrum), c.spectrum);
    EXPECT_EQ(pSpectrum->GetMax(), c.max);
    EXPECT_FALSE(pSpectrum->IsSourceData());
}

INSTANTIATE_TEST_SUITE_P(Spectra, FourierSpectrum, ::testing::ValuesIn(kSpectrumCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FourierCommand, TestCurveSpectrum)
{
    std::vector<std::uint16_t> curve(kTestCurveLength);
    FillTestCurve(curve.data());
    CTavinDoc* pSpectrum = Run(MakeSource(curve));
    ASSERT_NE(pSpectrum, nullptr);
    const std::vector<std::uint16_t> samples = SamplesOf(*pSpectrum);
    ASSERT_EQ(samples.size(), 800u);
    EXPECT_EQ(std::vector<std::uint16_t>(samples.begin(), samples.begin() + 12),
        (std::vector<std::uint16_t> {0, 0, 45, 29, 22, 17, 14, 12, 11, 9, 8, 8}));
    EXPECT_EQ(std::vector<std::uint16_t>(samples.end() - 6, samples.end()),
        (std::vector<std::uint16_t> {14, 17, 22, 29, 45, 93}));
    EXPECT_EQ(pSpectrum->GetMax(), 93);
}

// The samples are the truncations of the spectrum's loop with correctly rounded sine and
// cosine, computed here term by term, on series whose bins sit on or next to integers: an
// impulse of 49 in 49 samples gives 0.99999999999999989 after the scaling by 1.0 / 49, so 0,
// where exact arithmetic would give 1; one of 1023 in 1023 gives exactly 1.
TEST_F(FourierCommand, SamplesAreTheCorrectlyRoundedLoopsTruncated)
{
    const auto pattern = [](std::vector<std::uint16_t> period, std::size_t n) {
        std::vector<std::uint16_t> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = period[i % period.size()];
        return x;
    };
    const auto impulse = [](std::size_t n, std::size_t at, std::uint16_t height) {
        std::vector<std::uint16_t> x(n, 0);
        x[at] = height;
        return x;
    };
    std::uint64_t state = 20261218;
    std::vector<std::uint16_t> noise(300);
    std::vector<std::uint16_t> wide(40);
    for (std::uint16_t& v : noise) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        v = static_cast<std::uint16_t>((state >> 33) % 2001);
    }
    for (std::uint16_t& v : wide) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        v = static_cast<std::uint16_t>(state >> 48);
    }
    const std::vector<std::vector<std::uint16_t>> sources = {
        impulse(49, 0, 49),
        impulse(1023, 0, 1023),
        impulse(1023, 100, 2046),
        pattern({2000, 0}, 256),
        pattern({2000, 1000, 0, 1000}, 200),
        pattern({2000, 500, 500}, 201),
        noise,
        wide,
    };
    for (const std::vector<std::uint16_t>& source : sources) {
        const std::size_t n = source.size();
        SCOPED_TRACE(testing::Message() << "n = " << n);
        const std::vector<double> x(source.begin(), source.end());
        std::vector<double> magnitudes(n);
        ComputeCorrectlyRoundedSpectrum(static_cast<int>(n), x.data(), magnitudes.data());
        std::vector<std::uint16_t> expected(n);
        for (std::size_t k = 0; k < n; ++k)
            expected[k] = static_cast<std::uint16_t>(magnitudes[k]);
        CTavinDoc* pSpectrum = Run(MakeSource(source));
        ASSERT_NE(pSpectrum, nullptr);
        EXPECT_EQ(SamplesOf(*pSpectrum), expected);
        EXPECT_EQ(pSpectrum->GetMax(), *std::max_element(expected.begin(), expected.end()));
    }
}

// The new document is filled, titled and marked before its views hear of it, and then they do.
TEST_F(FourierCommand, NewDocumentIsComplete)
{
    CTavinDoc* pSpectrum = Run(MakeSource({800, 0, 0, 0}, "/home/lab/run1.csv"));
    ASSERT_NE(pSpectrum, nullptr);
    EXPECT_EQ(pSpectrum->GetTitle(), "/home/lab/run1 - FFT.csv");
    EXPECT_EQ(pSpectrum->GetPathName(), "");
    EXPECT_EQ(pSpectrum->GetSelectMode(), SelectSingle);
    EXPECT_EQ(pSpectrum->GetStatLabel(), "Average");
    EXPECT_EQ(pSpectrum->GetValueLabel(), "Value");
    const RecordingView* pView = m_template.ViewOf(pSpectrum);
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->updates, 2); // the initial update, then the command's
    EXPECT_EQ(pView->count, 4);
    EXPECT_EQ(pView->samples, pSpectrum->GetSamples());
    EXPECT_EQ(pView->max, 200);
    EXPECT_FALSE(pView->isSource);
}

TEST_F(FourierCommand, Titles)
{
    const std::pair<const char*, const char*> titles[] = {
        {nullptr, " - FFT"},
        {"/home/lab/run1.csv", "/home/lab/run1 - FFT.csv"},
        {"/home/lab.old/run1", "/home/lab.old/run1 - FFT"},
        {"/home/lab/run1.old.csv", "/home/lab/run1.old - FFT.csv"},
    };
    for (const auto& [path, title] : titles) {
        CTavinDoc* pSpectrum = Run(MakeSource({1, 2, 3}, path));
        ASSERT_NE(pSpectrum, nullptr) << title;
        EXPECT_EQ(pSpectrum->GetTitle(), title);
    }
}

// The source keeps everything, its views are not told, and a second run makes a second,
// independent spectrum with the same title.
TEST_F(FourierCommand, SourceUnchangedAndRunsIndependent)
{
    CTavinDoc* pSource = MakeSource({}, "/data/run1.csv");
    ASSERT_NE(pSource, nullptr);
    pSource->OnLoadDummyData(); // a file refilled with the test curve keeps the file's path
    pSource->OnSelectRange();
    pSource->OnCalcRms();
    const std::vector<std::uint16_t> samples = SamplesOf(*pSource);
    const std::uint16_t* pSamples = pSource->GetSamples();
    const int updates = m_template.ViewOf(pSource)->updates;

    CTavinDoc* pFirst = Run(pSource);
    CTavinDoc* pSecond = Run(pSource);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_NE(pFirst->GetSamples(), pSecond->GetSamples());
    EXPECT_EQ(SamplesOf(*pFirst), SamplesOf(*pSecond));
    EXPECT_EQ(pFirst->GetTitle(), "/data/run1 - FFT.csv");
    EXPECT_EQ(pSecond->GetTitle(), pFirst->GetTitle());

    EXPECT_EQ(SamplesOf(*pSource), samples);
    EXPECT_EQ(pSource->GetSamples(), pSamples);
    EXPECT_EQ(pSource->GetMax(), 558);
    EXPECT_TRUE(pSource->IsSourceData());
    EXPECT_EQ(pSource->GetSelectMode(), SelectRange);
    EXPECT_EQ(pSource->GetStatLabel(), "RMS");
    EXPECT_EQ(pSource->GetTitle(), "run1.csv");
    EXPECT_EQ(pSource->GetPathName(), "/data/run1.csv");
    EXPECT_EQ(m_template.ViewOf(pSource)->updates, updates);

    // Closing one spectrum leaves the other and the source alone.
    pFirst->OnCloseDocument();
    EXPECT_EQ(m_template.documents.size(), 2u);
    EXPECT_EQ(SamplesOf(*pSecond).size(), 800u);
}

TEST_F(FourierCommand, NoTemplateOrNoDocument)
{
    CTavinDoc orphan;
    const std::uint16_t values[] = {1, 2, 3};
    orphan.SetSamples(values, 3);
    orphan.OnCalcFourier();
    EXPECT_EQ(SamplesOf(orphan), (std::vector<std::uint16_t> {1, 2, 3}));

    CTavinDoc* pSource = MakeSource({2000, 1000, 0, 1000});
    m_template.failOpen = true;
    EXPECT_EQ(Run(pSource), nullptr);
    EXPECT_EQ(m_template.documents.size(), 1u);
    EXPECT_EQ(SamplesOf(*pSource), (std::vector<std::uint16_t> {2000, 1000, 0, 1000}));
    EXPECT_TRUE(pSource->IsSourceData());
}

// A template that made some other kind of document: it is closed again.
TEST_F(FourierCommand, ForeignDocumentIsClosed)
{
    CTavinDoc* pSource = MakeSource({1, 2, 3});
    ASSERT_NE(pSource, nullptr);
    m_template.makeDocument = [] { return std::make_unique<CDocument>(); };
    EXPECT_EQ(Run(pSource), nullptr);
    EXPECT_EQ(m_template.documents.size(), 1u);
    EXPECT_EQ(SamplesOf(*pSource), (std::vector<std::uint16_t> {1, 2, 3}));
}

// The spectrum's views start from the view the command was routed through, whichever of the
// source's views that is; a command offered to the document itself passes on no view.
TEST_F(FourierCommand, SpectrumStartsFromTheViewTheCommandCameThrough)
{
    CTavinDoc* pSource = MakeSource({2000, 1000, 0, 1000});
    ASSERT_NE(pSource, nullptr);
    RecordingView second;
    pSource->AddView(&second);
    CView* pFirst = m_template.ViewOf(pSource);
    for (CView* pFrom : {pFirst, static_cast<CView*>(&second)}) {
        ASSERT_TRUE(AfxRouteCmdMsg({pFrom, nullptr, nullptr, nullptr}, ID_CALC_FOURIER, nullptr));
        const auto* pSpectrum = dynamic_cast<CTavinDoc*>(m_template.documents.back());
        ASSERT_NE(pSpectrum, pSource);
        EXPECT_EQ(m_template.ViewOf(pSpectrum)->takenFrom, pFrom);
    }
    CTavinDoc* pDirect = Run(pSource);
    ASSERT_NE(pDirect, nullptr);
    EXPECT_EQ(m_template.ViewOf(pDirect)->takenFrom, nullptr);
    pSource->RemoveView(&second);
}

// Every allocation of the command, the template's included, fails in turn: each time the
// command stops with no spectrum document left and the source as it was; once nothing fails
// it completes. The sanitizer build also sees that nothing leaks.
TEST_F(FourierCommand, AllocationFailureAnywhereStopsCleanly)
{
    const std::vector<std::uint16_t> values = {2000, 1000, 0, 1000, 2000, 1000, 0, 1000};
    CTavinDoc* pSource = MakeSource(values, "/home/lab/a-rather-long-name-for-a-run.csv");
    ASSERT_NE(pSource, nullptr);
    bool bCompleted = false;
    for (long allowed = 0; allowed < 200 && !bCompleted; ++allowed) {
        g_allocationsLeft = allowed;
        pSource->OnCalcFourier();
        g_allocationsLeft = -1;
        EXPECT_EQ(SamplesOf(*pSource), values) << allowed;
        EXPECT_TRUE(pSource->IsSourceData());
        if (m_template.documents.size() == 1)
            continue;
        ASSERT_EQ(m_template.documents.size(), 2u) << allowed;
        auto* pSpectrum = dynamic_cast<CTavinDoc*>(m_template.documents.back());
        ASSERT_NE(pSpectrum, nullptr);
        EXPECT_EQ(SamplesOf(*pSpectrum), (std::vector<std::uint16_t> {0, 0, 500, 0, 0, 0, 499, 0}));
        EXPECT_EQ(pSpectrum->GetTitle(), "/home/lab/a-rather-long-name-for-a-run - FFT.csv");
        EXPECT_FALSE(pSpectrum->IsSourceData());
        EXPECT_GT(allowed, 0);
        bCompleted = true;
    }
    EXPECT_TRUE(bCompleted);
}

} // namespace
