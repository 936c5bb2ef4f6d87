// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Fourier command as a whole (BM_FourierCommand): a new document from the template, the
// conversions, the fast spectrum, the truncation, the maximum, the title and the update of the
// new document's view. In the same run, for ratios: the plain loop with the C library's sin and
// cos (BM_SpectrumReference), and the bare vector sine and cosine calls at the loop's angles,
// the least any method that evaluates every term's sine and cosine can take (BM_SinCosLimit).
// The inputs are those of bench_spectrum, and (BM_FourierCommandWorst) the 1023-sample inputs
// whose every bin is computed term by term, and the bundled examples.

#include "document/TavinDoc.h"
#include "framework/core/CpuFeatures.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/View.h"
#include "tests/support/SpectrumReference.h"
#include "tests/support/SpectrumWorstCases.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <immintrin.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The series of bench_spectrum: noise in 0..2000, the same on every run and every platform.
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

// A bundled example's samples, one per line.
std::vector<std::uint16_t> ExampleSamples(const char* name)
{
    std::ifstream file(std::string(SORVEL_EXAMPLES_DIR) + "/" + name);
    std::vector<std::uint16_t> samples;
    for (std::string line; std::getline(file, line) && samples.size() < 1023;)
        samples.push_back(static_cast<std::uint16_t>(std::atoi(line.c_str())));
    return samples;
}

void RunFourierCommand(benchmark::State& state, const std::vector<std::uint16_t>& samples)
{
    const int n = static_cast<int>(samples.size());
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

void BM_FourierCommand(benchmark::State& state)
{
    RunFourierCommand(state, NoisySamples(static_cast<int>(state.range(0))));
}

// Every worst case and example as an entry of its own, beside BM_SpectrumReference/1023.
const bool g_bWorstCasesRegistered = [] {
    auto cases = SpectrumWorstCases();
    for (const char* example : {"sweep.csv", "testcurve.csv", "decay.csv", "pulse.csv"})
        cases.emplace_back(example, ExampleSamples(example));
    for (const auto& [name, samples] : cases) {
        benchmark::RegisterBenchmark(("BM_FourierCommandWorst/" + name).c_str(),
            [samples = samples](benchmark::State& state) { RunFourierCommand(state, samples); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

void BM_SpectrumReference(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::uint16_t> samples = NoisySamples(n);
    const std::vector<double> x(samples.begin(), samples.end());
    std::vector<double> out(x.size());
    for (auto _ : state) {
        ComputeMagnitudeSpectrumReference(n, x.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

#if SORVEL_HAVE_MVEC
extern "C" __m256d _ZGVdN4v_sin(__m256d);
extern "C" __m256d _ZGVdN4v_cos(__m256d);

// The angles i * (k * w0) of every term, four bins a vector, through libmvec's AVX2 sine and
// cosine and nothing else: no products with samples, no sums beyond keeping the results live.
__attribute__((target("avx2"))) double SinCosAtEveryAngle(int n)
{
    const __m256d w0 = _mm256_set1_pd(6.28318530718 * (1.0 / n));
    __m256d live = _mm256_setzero_pd();
    for (int first = 2; first < n; first += 4) {
        const double k = first;
        const __m256d w = _mm256_mul_pd(_mm256_set_pd(k + 3.0, k + 2.0, k + 1.0, k), w0);
        for (int i = 0; i < n; ++i) {
            const __m256d a = _mm256_mul_pd(_mm256_set1_pd(static_cast<double>(i)), w);
            live = _mm256_add_pd(live, _mm256_add_pd(_ZGVdN4v_sin(a), _ZGVdN4v_cos(a)));
        }
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, live);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

void BM_SinCosLimit(benchmark::State& state)
{
    if (!AfxCpuHasAvx2()) {
        state.SkipWithError("this CPU has no AVX2");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SinCosAtEveryAngle(n));
}
BENCHMARK(BM_SinCosLimit)->Arg(1023)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK(BM_FourierCommand)->Arg(800)->Arg(1023)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumReference)->Arg(1023)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
