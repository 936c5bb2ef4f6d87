// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/FastSpectrum.h"
#include "tests/support/SpectrumReference.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// A noisy series in 0..2000, the same on every run and every platform.
std::vector<double> NoisySeries(int n)
{
    std::vector<double> x(static_cast<std::size_t>(n));
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (double& value : x) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        value = static_cast<double>((state >> 33) % 2001);
    }
    return x;
}

template <typename Spectrum> void RunSpectrum(benchmark::State& state, Spectrum spectrum)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> x = NoisySeries(n);
    std::vector<double> out(x.size());
    for (auto _ : state) {
        spectrum(n, x.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // One term is one sine, one cosine and two multiply-and-add steps.
    const double terms = n > 2 ? double(n - 2) * n : 0.0;
    state.counters["terms/s"]
        = benchmark::Counter(terms, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SpectrumReference(benchmark::State& state)
{
    RunSpectrum(state, ComputeMagnitudeSpectrumReference);
}

// The chirp-z path with its tables cached, as for a batch of files of one length.
void BM_FastSpectrum(benchmark::State& state)
{
    RunSpectrum(state,
        [](int n, const double* x, double* out) { ComputeFastMagnitudeSpectrum(n, x, out); });
}

// The same when the count changes every call among more counts than are cached, so that every
// call makes its tables anew: a batch of files of many lengths.
void BM_FastSpectrumNewCount(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<std::vector<double>> series;
    for (int m = n; m > n - 16 && m > 2; --m)
        series.push_back(NoisySeries(m));
    std::vector<double> out(static_cast<std::size_t>(n));
    std::size_t next = 0;
    for (auto _ : state) {
        const std::vector<double>& x = series[next++ % series.size()];
        ComputeFastMagnitudeSpectrum(static_cast<int>(x.size()), x.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_FastSpectrum)->Arg(800)->Arg(1023)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FastSpectrumNewCount)->Arg(1023)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectrumReference)->Arg(800)->Arg(1023)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
