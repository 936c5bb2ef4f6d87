// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Fourier command as a whole (BM_FourierCommand): a new document from the template, the
// conversions, the spectrum, the truncation, the maximum, the title and the update of the new
// document's view. Its inputs are those of bench_spectrum's BM_Spectrum, whose time the command
// must stay close to: everything around the spectrum is linear in the count.

#include "document/TavinDoc.h"
#include "framework/DocTemplate.h"
#include "framework/View.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The series of BM_Spectrum: noise in 0..2000, the same on every run and every platform.
std::vector<std::uint16_t> NoisySamples(int n)
{
    std::vector<std::uint16_t> x(static_cast<std::size_t>(n));
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (std::uint16_t& value : x) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        value = static_cast<std::uint16_t>((state >> 33) % 2001);
    }
    return x;
}

// A view without a window: the new document has to have one, as in the program.
class BareView : public CView
{
public:
    void OnDraw(CDC*) override { }
};

// Makes new documents with one bare view each and their initial update, as the program's
// template does with a window; keeps the last one so that it can be closed again.
class BareTemplate : public CDocTemplate
{
public:
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL) override
    {
        if (lpszPathName)
            return nullptr;
        auto pDoc = std::make_unique<CTavinDoc>();
        pDoc->SetDocTemplate(this);
        if (!pDoc->OnNewDocument())
            return nullptr;
        m_pView = std::make_unique<BareView>();
        pDoc->AddView(m_pView.get());
        m_pLast = pDoc.release();
        m_pView->OnInitialUpdate();
        return m_pLast;
    }

    CTavinDoc* Last() const { return dynamic_cast<CTavinDoc*>(m_pLast); }

    // Closes the last document made; it goes with its view.
    void CloseLast()
    {
        if (m_pLast)
            m_pLast->OnCloseDocument();
        m_pLast = nullptr;
        m_pView.reset();
    }

private:
    CDocument* m_pLast = nullptr;
    std::unique_ptr<BareView> m_pView;
};

void BM_FourierCommand(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::uint16_t> samples = NoisySamples(n);
    BareTemplate docTemplate;
    CTavinDoc source;
    source.m_bAutoDelete = FALSE;
    source.SetDocTemplate(&docTemplate);
    source.SetPathName("/home/lab/run1.csv");
    source.SetSamples(samples.data(), static_cast<std::uint16_t>(n));

    bool bMade = true;
    for (auto _ : state) {
        source.OnCalcFourier();
        state.PauseTiming();
        const CTavinDoc* pSpectrum = docTemplate.Last();
        bMade = bMade && pSpectrum && !pSpectrum->IsSourceData() && pSpectrum->GetCount() == n
            && pSpectrum->GetTitle() == "/home/lab/run1 - FFT.csv";
        docTemplate.CloseLast();
        state.ResumeTiming();
    }
    if (!bMade)
        state.SkipWithError("the command made no spectrum document");
    const double terms = n > 2 ? double(n - 2) * n : 0.0;
    state.counters["terms/s"]
        = benchmark::Counter(terms, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_FourierCommand)->Arg(800)->Arg(1023)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
