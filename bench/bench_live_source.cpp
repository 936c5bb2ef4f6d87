// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How fast lines become samples: the line parser into the ring from memory, the live reader
// over a file (system calls included), and the file reader over an archive, for the same
// lines. Lines per second in each, so that the live window knows its budget.
#include "document/LiveSource.h"
#include "document/SampleLineParser.h"
#include "document/SampleReader.h"
#include "document/SampleRing.h"
#include "framework/core/Archive.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

// Lines as a logger writes them: values of one to four digits, LF or CR LF.
std::string LoggedLines(std::size_t nLines)
{
    std::string text;
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (std::size_t i = 0; i < nLines; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        text += std::to_string((state >> 33) % 2001) + (i % 2 ? "\r\n" : "\n");
    }
    return text;
}

constexpr std::size_t kLines = 1 << 20;

void BM_ParseIntoRing(benchmark::State& state)
{
    const std::string text = LoggedLines(kLines);
    for (auto _ : state) {
        CSampleLineParser parser;
        CSampleRing ring;
        std::uint16_t sample = 0;
        for (const char c : text) {
            if (parser.Feed(static_cast<unsigned char>(c), &sample))
                ring.Push(sample);
        }
        benchmark::DoNotOptimize(ring.At(0));
    }
    state.counters["lines/s"] = benchmark::Counter(
        static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/s"] = benchmark::Counter(
        static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseIntoRing)->Unit(benchmark::kMillisecond);

// The live reader over a file in the temporary folder: read(2) in its buffer's pieces, the
// file's checks at its end, the rate's readings.
void BM_LiveSourceFile(benchmark::State& state)
{
    const std::string text = LoggedLines(kLines);
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")
        + "/sorvel-bench-XXXXXX";
    const int nFd = ::mkstemp(path.data());
    if (nFd < 0 || ::write(nFd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        state.SkipWithError("cannot write the lines to a temporary file");
        return;
    }
    ::close(nFd);
    for (auto _ : state) {
        LiveOpenError error;
        const auto pSource = CLiveSource::Open(path, {}, &error);
        while (pSource && pSource->LinesRead() < kLines)
            pSource->Read();
        benchmark::DoNotOptimize(pSource->Samples().At(0));
    }
    ::unlink(path.c_str());
    state.counters["lines/s"] = benchmark::Counter(
        static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LiveSourceFile)->Unit(benchmark::kMillisecond);

// A file's 1023 lines through an archive, as File > Open reads them.
void BM_ReadSamplesArchive(benchmark::State& state)
{
    const std::string text = LoggedLines(kMaxFileSamples);
    std::uint16_t samples[kFileSampleArrayLength];
    for (auto _ : state) {
        std::istringstream in(text);
        CArchive ar(in);
        benchmark::DoNotOptimize(ReadSamples(ar, samples));
    }
    state.counters["lines/s"] = benchmark::Counter(
        static_cast<double>(kMaxFileSamples), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadSamplesArchive)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
