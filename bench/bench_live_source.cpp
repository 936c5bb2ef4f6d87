// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How fast lines become samples: the line parser into the ring from memory, the live reader
// over a file (system calls included), and the file reader over an archive, for the same
// lines. Lines per second in each, so that the live window knows its budget.
#include "app/BatchFrames.h"
#include "document/LiveSource.h"
#include "document/SampleLineParser.h"
#include "document/SampleReader.h"
#include "document/SampleRing.h"
#include "framework/core/Archive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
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

std::string TempPath()
{
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")
        + "/sorvel-bench-XXXXXX";
}

// A file of nMegabytes of logged lines in the temporary folder, *pLines of them; empty when it
// cannot be made.
std::string WriteLog(std::size_t nMegabytes, std::uint64_t* pLines = nullptr)
{
    const std::string chunk = LoggedLines(1 << 18); // about 1 MB
    std::string path = TempPath();
    const int nFd = ::mkstemp(path.data());
    if (nFd < 0)
        return {};
    std::size_t nWritten = 0;
    while (nWritten < nMegabytes << 20) {
        if (::write(nFd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
            ::close(nFd);
            ::unlink(path.c_str());
            return {};
        }
        nWritten += chunk.size();
        if (pLines)
            *pLines += 1 << 18;
    }
    ::close(nFd);
    return path;
}

// Whole frames of a log that is there already, as --follow --frames reads them: side by side
// with BM_FramesFromPipe, the same bytes through a pipe.
void BM_FramesFromFile(benchmark::State& state)
{
    const auto nMegabytes = static_cast<std::size_t>(state.range(0));
    std::uint64_t nLines = 0;
    const std::string path = WriteLog(nMegabytes, &nLines);
    if (path.empty()) {
        state.SkipWithError("cannot write the log to a temporary file");
        return;
    }
    std::uint64_t nBytes = 0;
    for (auto _ : state) {
        LiveOpenError error;
        CBatchFrames frames(CLiveSource::Open(path, {}, &error));
        const std::uint64_t nFrames = nLines / CBatchFrames::kFrameSamples;
        for (std::uint64_t i = 0; i < nFrames && frames.Next(); ++i) { }
        benchmark::DoNotOptimize(frames.Samples()[0]);
        nBytes += nMegabytes << 20;
    }
    ::unlink(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(nBytes));
}
BENCHMARK(BM_FramesFromFile)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FramesFromPipe(benchmark::State& state)
{
    const auto nMegabytes = static_cast<std::size_t>(state.range(0));
    const std::string chunk = LoggedLines(1 << 18);
    std::uint64_t nBytes = 0;
    for (auto _ : state) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        std::thread writer([&] {
            for (std::size_t n = 0; n < nMegabytes << 20; n += chunk.size()) {
                for (std::size_t done = 0; done < chunk.size();) {
                    const ssize_t w = ::write(pipeFds[1], chunk.data() + done, chunk.size() - done);
                    if (w <= 0)
                        break;
                    done += static_cast<std::size_t>(w);
                }
            }
            ::close(pipeFds[1]);
        });
        LiveOpenError error;
        CBatchFrames frames(
            CLiveSource::Open("/proc/self/fd/" + std::to_string(pipeFds[0]), {}, &error));
        while (frames.Next()) { }
        benchmark::DoNotOptimize(frames.Samples()[0]);
        writer.join();
        ::close(pipeFds[0]);
        nBytes += nMegabytes << 20;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(nBytes));
}
BENCHMARK(BM_FramesFromPipe)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// A live window's start on a long log: open it at its tail and read its newest 1023 samples.
void BM_TailOfLog(benchmark::State& state)
{
    const auto nMegabytes = static_cast<std::size_t>(state.range(0));
    const std::string path = WriteLog(nMegabytes);
    if (path.empty()) {
        state.SkipWithError("cannot write the log to a temporary file");
        return;
    }
    LiveSourceOptions options;
    options.bStartAtTail = true;
    for (auto _ : state) {
        LiveOpenError error;
        const auto pSource = CLiveSource::Open(path, options, &error);
        while (pSource->Read() > 0 || pSource->HasMore()) { }
        if (pSource->Samples().Count() != kMaxFileSamples)
            state.SkipWithError("the tail is not 1023 samples");
        benchmark::DoNotOptimize(pSource->Samples().At(0));
    }
    ::unlink(path.c_str());
}
BENCHMARK(BM_TailOfLog)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(20);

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
