// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PseudoTerminal.h"
#include "ScratchFolder.h"
#include "document/LineRate.h"
#include "document/LiveSource.h"
#include "document/SampleReader.h"
#include "document/SampleRing.h"
#include "document/SerialSettings.h"
#include "framework/core/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

std::vector<std::uint16_t> RingOf(const CLiveSource& source)
{
    std::vector<std::uint16_t> samples(source.Samples().Count());
    source.Samples().CopyTo(samples.data());
    return samples;
}

std::vector<std::uint16_t> FileSamples(const std::string& bytes)
{
    std::istringstream in(bytes);
    CArchive ar(in);
    std::vector<std::uint16_t> samples(kMaxFileSamples);
    samples.resize(ReadSamples(ar, samples.data()).nCount);
    return samples;
}

// The lines a version of a file gives when read whole, written one a line: so that the samples
// of several versions read one after the other are those of their texts joined.
std::string FileSamplesText(const std::string& bytes)
{
    std::string text;
    for (const std::uint16_t sample : FileSamples(bytes))
        text += std::to_string(sample) + "\n";
    return text;
}

std::unique_ptr<CLiveSource> OpenSource(const std::string& path, unsigned long nBaud = 0)
{
    LiveOpenError error;
    LiveSourceOptions options;
    options.nBaud = nBaud;
    auto pSource = CLiveSource::Open(path, options, &error);
    EXPECT_TRUE(pSource) << path << ": " << error.strReason;
    return pSource;
}

void Append(const std::string& path, const std::string& bytes)
{
    const int nFd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(nFd, 0);
    WriteAll(nFd, bytes);
    ::close(nFd);
}

// Reads until the source gives nothing more for now (a FIFO's writer may still be writing what
// the test wrote: everything it wrote is in the pipe already).
void ReadAll(CLiveSource& source)
{
    while (source.Read() > 0) { }
}

// A FIFO in the test's folder, with the source reading it and the test writing it.
struct Fifo
{
    explicit Fifo(const CScratch& scratch)
        : path(scratch / "fifo")
    {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        pSource = OpenSource(path);
    }
    void OpenWriter()
    {
        nWriter = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(nWriter, 0);
    }
    void CloseWriter()
    {
        ::close(nWriter);
        nWriter = -1;
    }
    ~Fifo()
    {
        if (nWriter >= 0)
            ::close(nWriter);
    }
    std::string path;
    std::unique_ptr<CLiveSource> pSource;
    int nWriter = -1;
};

} // namespace

TEST(SampleRing, KeepsTheNewestOldestFirstAcrossTheWrap)
{
    CSampleRing ring;
    EXPECT_EQ(ring.Count(), 0u);
    const std::size_t nPushed = CSampleRing::kCapacity + 300;
    for (std::size_t i = 0; i < nPushed; ++i)
        ring.Push(static_cast<std::uint16_t>(i % 2001));
    ASSERT_EQ(ring.Count(), CSampleRing::kCapacity);
    std::vector<std::uint16_t> copy(ring.Count());
    ring.CopyTo(copy.data());
    for (std::size_t i = 0; i < copy.size(); ++i) {
        const auto expected = static_cast<std::uint16_t>((i + 300) % 2001);
        ASSERT_EQ(copy[i], expected) << i;
        ASSERT_EQ(ring.At(i), expected) << i;
    }
    ring.Clear();
    EXPECT_EQ(ring.Count(), 0u);
}

// A source at a steady rate, read at the reader's pace (a wake per line, a file check every
// 100 ms, a slow status refresh, an uneven rhythm), asked at any moment between two reads:
// the rate is the true one within 1%, and 0 a second after the lines stop.
TEST(LineRate, IsTheTrueRateWithinOnePercentAtAnyReadingPace)
{
    using namespace std::chrono;
    struct Case
    {
        double linesPerSecond;
        std::vector<microseconds> gaps; // between reads, repeated
    };
    const Case cases[] = {
        {1000.0, {microseconds(1000)}},
        {1000.0, {milliseconds(100)}},
        {1000.0, {milliseconds(250)}},
        {1000.0, {milliseconds(3), milliseconds(97), milliseconds(40)}},
        {100000.0, {microseconds(10)}},
        {100000.0, {milliseconds(1)}},
        {100000.0, {milliseconds(25)}},
        {100000.0, {milliseconds(100)}},
        {100000.0, {milliseconds(7), milliseconds(130)}},
    };
    for (const Case& c : cases) {
        const CLineRate::Clock::time_point t0 {};
        CLineRate rate;
        rate.Record(t0, 0);
        const auto total = [&](CLineRate::Clock::time_point t) {
            return static_cast<std::uint64_t>(c.linesPerSecond * duration<double>(t - t0).count());
        };
        CLineRate::Clock::time_point t = t0;
        std::size_t nGap = 0;
        double worst = 0.0;
        while (t - t0 < seconds(3)) {
            const microseconds gap = c.gaps[nGap++ % c.gaps.size()];
            t += gap;
            rate.Record(t, total(t));
            if (t - t0 < milliseconds(1500))
                continue;
            // Asked just after the read, halfway to the next, and just before it.
            for (const double part : {0.0, 0.5, 0.99}) {
                const auto now = t + duration_cast<microseconds>(gap * part);
                const double error = rate.PerSecond(now) / c.linesPerSecond - 1.0;
                worst = std::max(worst, std::abs(error));
            }
        }
        EXPECT_LT(worst, 0.01) << c.linesPerSecond << " lines/s, first gap " << c.gaps[0].count()
                               << " us: worst error " << worst;
        // The lines stop: within a second and a gap, the rate is 0.
        EXPECT_EQ(rate.PerSecond(t + seconds(1) + c.gaps[0] * 2), 0.0);
    }
}

TEST(LineRate, IsZeroBeforeTwoReadingsAndOverTheTimeThereIsAtFirst)
{
    using namespace std::chrono_literals;
    const CLineRate::Clock::time_point t0 {};
    CLineRate rate;
    EXPECT_EQ(rate.PerSecond(t0), 0.0);
    rate.Record(t0, 0);
    EXPECT_EQ(rate.PerSecond(t0 + 10ms), 0.0);
    // Half a second in: the rate over the half second there is.
    rate.Record(t0 + 500ms, 250);
    EXPECT_DOUBLE_EQ(rate.PerSecond(t0 + 500ms), 500.0);
    // Readings close together are merged, and change nothing.
    for (int i = 1; i <= 1000; ++i)
        rate.Record(t0 + 500ms + std::chrono::microseconds(i * 10), 250 + i / 200);
    EXPECT_NEAR(rate.PerSecond(t0 + 510ms), 500.0, 5.0);
}

// Bytes that a live source and a file must read alike, fed in pieces of every size so that a
// CR LF, a byte-order mark or a long number split between two reads still reads as one.
TEST(LiveSourceLines, ReadAsAFileReadsThemWhateverThePieces)
{
    const std::string cases[] = {
        "5\r\n7\r\n",
        "1\r2\r3",
        "\r\n\r\n\n\r",
        "\xEF\xBB\xBF"
        "12\n7",
        "\xEF\xBB"
        "12\n7",
        "\xEF\n5",
        "00000001500\r\n+8\n-0\n-5\n2001\n2000",
        "4\0"
        "9\n\x80\xFF\xA0"
        "5\n  \t\v\f42 junk\n"s,
        "18446744073709552616\n" + std::string(5000, '0') + "7\n",
    };
    for (const std::string& bytes : cases) {
        for (const std::size_t nPiece :
            {std::size_t {1}, std::size_t {2}, std::size_t {3}, std::size_t {7}, bytes.size()}) {
            CScratch scratch;
            Fifo fifo(scratch);
            ASSERT_TRUE(fifo.pSource);
            fifo.OpenWriter();
            for (std::size_t nAt = 0; nAt < bytes.size(); nAt += nPiece) {
                WriteAll(fifo.nWriter, bytes.substr(nAt, nPiece));
                fifo.pSource->Read();
            }
            fifo.CloseWriter();
            ReadAll(*fifo.pSource);
            EXPECT_EQ(RingOf(*fifo.pSource), FileSamples(bytes))
                << "pieces of " << nPiece << " of \"" << bytes << "\"";
            EXPECT_EQ(fifo.pSource->State(), LiveState::Ended);
        }
    }
}

TEST(LiveSourceFifo, WaitsForAWriterThenEndsWithItsLastLine)
{
    CScratch scratch;
    Fifo fifo(scratch);
    ASSERT_TRUE(fifo.pSource);
    EXPECT_EQ(fifo.pSource->Kind(), LiveSourceKind::Stream);
    EXPECT_GE(fifo.pSource->PollFd(), 0);
    // No writer yet is not the end of the stream.
    EXPECT_EQ(fifo.pSource->Read(), 0u);
    EXPECT_EQ(fifo.pSource->State(), LiveState::Reading);
    EXPECT_EQ(fifo.pSource->StateText(), "reading");

    fifo.OpenWriter();
    WriteAll(fifo.nWriter, "10\n20\n3");
    ReadAll(*fifo.pSource);
    // The unfinished line waits while the writer may still finish it.
    EXPECT_EQ(RingOf(*fifo.pSource), (std::vector<std::uint16_t> {10, 20}));
    WriteAll(fifo.nWriter, "0\n4");
    fifo.CloseWriter();
    ReadAll(*fifo.pSource);
    EXPECT_EQ(RingOf(*fifo.pSource), (std::vector<std::uint16_t> {10, 20, 30, 4}));
    EXPECT_EQ(fifo.pSource->LinesRead(), 4u);
    EXPECT_EQ(fifo.pSource->State(), LiveState::Ended);
    EXPECT_EQ(fifo.pSource->StateText(), "ended (end of file)");
    EXPECT_EQ(fifo.pSource->LinesPerSecond(CLineRate::Clock::now()), 0.0);
    // The samples stay, and reading on is harmless.
    EXPECT_EQ(fifo.pSource->Read(), 0u);
    EXPECT_EQ(fifo.pSource->Samples().Count(), 4u);
}

TEST(LiveSourceFifo, ReadStopsAtTheLinesAskedForAndKeepsTheRest)
{
    CScratch scratch;
    Fifo fifo(scratch);
    ASSERT_TRUE(fifo.pSource);
    fifo.OpenWriter();
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += std::to_string(i % 2001) + "\n";
    WriteAll(fifo.nWriter, lines);
    fifo.CloseWriter();
    EXPECT_EQ(fifo.pSource->Read(kMaxFileSamples), kMaxFileSamples);
    EXPECT_EQ(fifo.pSource->Samples().At(0), 0);
    EXPECT_EQ(fifo.pSource->Read(kMaxFileSamples), kMaxFileSamples);
    // Exactly the second run of 1023 lines, none skipped, none repeated.
    EXPECT_EQ(fifo.pSource->Samples().At(0), 1023);
    EXPECT_EQ(fifo.pSource->Samples().At(kMaxFileSamples - 1), 2045 % 2001);
    ReadAll(*fifo.pSource);
    EXPECT_EQ(fifo.pSource->LinesRead(), 3000u);
    EXPECT_EQ(fifo.pSource->Samples().At(kMaxFileSamples - 1), 2999 % 2001);
}

// With bReopenFifo, a FIFO whose writer ended is opened again on the same descriptor number:
// each writer's last line ends with it, the restarts are counted, and the next writer finds a
// reader at once (a writer opened without waiting would fail with ENXIO otherwise).
TEST(LiveSourceFifo, ReopenedForEachNextWriter)
{
    CScratch scratch;
    const std::string path = scratch / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    LiveOpenError error;
    LiveSourceOptions options;
    options.bReopenFifo = true;
    const auto pSource = CLiveSource::Open(path, options, &error);
    ASSERT_TRUE(pSource) << error.strReason;
    const int nFd = pSource->PollFd();
    std::vector<std::uint16_t> expected;
    for (int nWriter = 1; nWriter <= 3; ++nWriter) {
        const int nWrite = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(nWrite, 0) << "writer " << nWriter << ": " << std::strerror(errno);
        WriteAll(nWrite, std::to_string(nWriter) + "\n" + std::to_string(nWriter * 10));
        ::close(nWrite);
        for (int i = 0; i < 1000 && pSource->Restarts() < static_cast<std::uint64_t>(nWriter); ++i)
            pSource->Read();
        expected.push_back(static_cast<std::uint16_t>(nWriter));
        expected.push_back(static_cast<std::uint16_t>(nWriter * 10));
        EXPECT_EQ(pSource->Restarts(), static_cast<std::uint64_t>(nWriter));
        EXPECT_EQ(pSource->State(), LiveState::Reading);
        EXPECT_EQ(pSource->PollFd(), nFd);
        EXPECT_EQ(RingOf(*pSource), expected);
    }
    // Without a writer the reopened FIFO is quiet: nothing to read, and no end.
    pollfd ready {nFd, POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 0), 0);
}

// The reader going away lets its writer know at once, as a pipe's reader does.
TEST(LiveSourceFifo, AReaderThatGoesClosesItsEnd)
{
    ::signal(SIGPIPE, SIG_IGN);
    CScratch scratch;
    Fifo fifo(scratch);
    ASSERT_TRUE(fifo.pSource);
    fifo.OpenWriter();
    WriteAll(fifo.nWriter, "1\n2\n");
    fifo.pSource->Read();
    fifo.pSource.reset();
    EXPECT_EQ(::write(fifo.nWriter, "3\n", 2), -1);
    EXPECT_EQ(errno, EPIPE);
    // No reader is left holding it open.
    EXPECT_EQ(::open(fifo.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC), -1);
    EXPECT_EQ(errno, ENXIO);
}

TEST(LiveSourceFile, FollowsGrowthTruncationAndReplacement)
{
    CScratch scratch;
    const std::string path = scratch / "log.csv";
    scratch.Write("log.csv", "1\n2\n3");
    const auto pSource = OpenSource(path);
    ASSERT_TRUE(pSource);
    EXPECT_EQ(pSource->Kind(), LiveSourceKind::File);
    ReadAll(*pSource);
    // A file does not end: its last line may still be being written.
    EXPECT_EQ(RingOf(*pSource), (std::vector<std::uint16_t> {1, 2}));
    EXPECT_EQ(pSource->State(), LiveState::Reading);

    Append(path, "3\n4\n");
    ReadAll(*pSource);
    EXPECT_EQ(RingOf(*pSource), (std::vector<std::uint16_t> {1, 2, 33, 4}));

    // Truncated and written anew, shorter: read again from its start.
    scratch.Write("log.csv", "7\n");
    ReadAll(*pSource);
    EXPECT_EQ(RingOf(*pSource), (std::vector<std::uint16_t> {1, 2, 33, 4, 7}));
    EXPECT_EQ(pSource->Restarts(), 1u);

    // Replaced as a log rotation does: the old file's last lines first, then the new file.
    Append(path, "8\n9");
    scratch.Write("next.csv",
        "\xEF\xBB\xBF"
        "100\n200\n");
    ASSERT_EQ(::rename((scratch / "next.csv").c_str(), path.c_str()), 0);
    ReadAll(*pSource);
    EXPECT_EQ(RingOf(*pSource), (std::vector<std::uint16_t> {1, 2, 33, 4, 7, 8, 9, 100, 200}));
    EXPECT_EQ(pSource->Restarts(), 2u);

    // The name gone: the file read last is still followed.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_EQ(pSource->Read(), 0u);
    EXPECT_EQ(pSource->State(), LiveState::Reading);
}

// Every order of four steps on a followed file, each seen by the source before the next: an
// unfinished line added (U), lines added that finish it (F), the file replaced by a new one
// (R, ending alternately unfinished and finished) and the file truncated to a shorter one
// (T). The samples are those of reading each version of the file whole, one after the other,
// the current one up to its last line end; Read's counts add up to them, whatever the lines
// asked for at a time (as a frame asks for what it lacks).
TEST(LiveSourceFile, RotationTruncationAndGrowthGiveExactlyTheSamplesOfTheBytes)
{
    const std::string steps = "UFRT";
    for (const std::size_t nMaxLines : {CLiveSource::kNoLimit, std::size_t {1}, std::size_t {2}}) {
        for (int nCase = 0; nCase < 256; ++nCase) {
            std::string order;
            for (int k = 0, n = nCase; k < 4; ++k, n /= 4)
                order += steps[static_cast<std::size_t>(n % 4)];
            // Two truncations to the same size in a row cannot be told apart from none.
            if (order.find("TT") != std::string::npos)
                continue;
            CScratch scratch;
            const std::string path = scratch / "run.log";
            std::string version = "1\n2\n3";
            scratch.Write("run.log", version);
            std::string done; // the versions before, read whole
            const auto pSource = OpenSource(path);
            ASSERT_TRUE(pSource);
            std::uint64_t nCounted = 0;
            const auto readAll = [&] {
                for (std::size_t n; (n = pSource->Read(nMaxLines)) > 0 || pSource->HasMore();)
                    nCounted += n;
            };
            readAll();
            int nRotations = 0;
            for (const char step : order) {
                if (step == 'U' || step == 'F') {
                    const std::string more = step == 'U' ? "41" : "\n55\n";
                    Append(path, more);
                    version += more;
                } else if (step == 'R') {
                    const std::string next = ++nRotations % 2 ? "100\n20" : "100\n200\n";
                    scratch.Write("next.log", next);
                    ASSERT_EQ(::rename((scratch / "next.log").c_str(), path.c_str()), 0);
                    done += FileSamplesText(version);
                    version = next;
                } else {
                    scratch.Write("run.log", "7\n");
                    done += FileSamplesText(version);
                    version = "7\n";
                }
                readAll();
            }
            // The current version's unfinished line still waits.
            const std::size_t nFinished = version.find_last_of("\r\n");
            const std::string shown = done
                + FileSamplesText(
                    nFinished == std::string::npos ? "" : version.substr(0, nFinished + 1));
            const std::vector<std::uint16_t> expected = FileSamples(shown);
            EXPECT_EQ(RingOf(*pSource), expected) << order << ", " << nMaxLines << " a read";
            EXPECT_EQ(pSource->LinesRead(), expected.size()) << order;
            EXPECT_EQ(nCounted, expected.size()) << order << ", " << nMaxLines << " a read";
            EXPECT_EQ(pSource->State(), LiveState::Reading) << order;
        }
    }
}

// A followed file's descriptor is quiet while the file is, and wakes the reader when it grows,
// is truncated or is replaced (the new file's growth included), so no check interval is waited.
TEST(LiveSourceFile, ItsDescriptorWakesTheReaderWhenItChanges)
{
    CScratch scratch;
    const std::string path = scratch / "run.log";
    scratch.Write("run.log", "1\n");
    const auto pSource = OpenSource(path);
    ASSERT_TRUE(pSource);
    const int nFd = pSource->PollFd();
    ASSERT_GE(nFd, 0) << "no inotify";
    const auto isWoken = [nFd](int nTimeoutMs) {
        pollfd ready {nFd, POLLIN, 0};
        return ::poll(&ready, 1, nTimeoutMs) == 1;
    };
    ReadAll(*pSource);
    EXPECT_FALSE(isWoken(0));
    const std::function<void()> changes[] = {
        [&] { Append(path, "2\n"); },
        [&] { scratch.Write("run.log", "3\n"); },
        [&] {
            scratch.Write("next.log", "4\n");
            ASSERT_EQ(::rename((scratch / "next.log").c_str(), path.c_str()), 0);
        },
        [&] { Append(path, "5\n"); },
    };
    std::uint16_t nExpected = 2;
    for (const auto& change : changes) {
        change();
        ASSERT_TRUE(isWoken(10000)) << "change " << nExpected - 1;
        ReadAll(*pSource);
        ASSERT_EQ(pSource->Samples().Count(), nExpected);
        EXPECT_EQ(pSource->Samples().At(nExpected - 1), nExpected);
        // Read took the events: quiet again until the next change.
        EXPECT_FALSE(isWoken(0));
        ++nExpected;
    }
}

// Files that report size 0 but give bytes are read once to their end, never again and again.
TEST(LiveSourceFile, AFileOfSizeZeroThatGivesBytesIsReadOnceAsAStream)
{
    for (const char* path : {"/proc/loadavg", "/proc/self/status", "/proc/uptime"}) {
        struct stat status
        {
        };
        if (::stat(path, &status) != 0 || status.st_size != 0)
            continue;
        const auto pSource = OpenSource(path);
        ASSERT_TRUE(pSource);
        EXPECT_EQ(pSource->Kind(), LiveSourceKind::Stream) << path;
        for (int i = 0; i < 100 && pSource->State() == LiveState::Reading; ++i)
            pSource->Read();
        EXPECT_EQ(pSource->State(), LiveState::Ended) << path;
        EXPECT_EQ(pSource->StateText(), "ended (end of file)");
        const std::uint64_t nLines = pSource->LinesRead();
        EXPECT_GT(nLines, 0u) << path;
        EXPECT_LT(nLines, 200u) << path;
        EXPECT_EQ(pSource->Read(), 0u);
    }
    // An empty file is a file still: followed as it grows.
    CScratch scratch;
    scratch.Write("empty.csv", "");
    const auto pEmpty = OpenSource(scratch / "empty.csv");
    ASSERT_TRUE(pEmpty);
    EXPECT_EQ(pEmpty->Kind(), LiveSourceKind::File);
    ReadAll(*pEmpty);
    Append(scratch / "empty.csv", "5\n");
    ReadAll(*pEmpty);
    EXPECT_EQ(RingOf(*pEmpty), (std::vector<std::uint16_t> {5}));
}

// A followed name that comes to reach what is not a regular file: the old file is read to its
// end, its last line included, and the source fails, saying what the name reaches.
TEST(LiveSourceFile, ANameThatComesToReachAFifoAFolderOrALinkLoopFailsInWords)
{
    struct Case
    {
        const char* what;
        std::function<int(const std::string&)> make;
        const char* words;
    };
    const Case cases[] = {
        {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600); },
            "failed: the name now reaches a FIFO"},
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700); },
            "failed: the name now reaches a folder"},
        {"link loop", [](const std::string& p) { return ::symlink(p.c_str(), p.c_str()); },
            "failed: the name now reaches a loop of symbolic links"},
    };
    for (const Case& c : cases) {
        CScratch scratch;
        const std::string path = scratch / "run.log";
        scratch.Write("run.log", "1\n2\n3");
        const auto pSource = OpenSource(path);
        ASSERT_TRUE(pSource);
        ReadAll(*pSource);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(c.make(path), 0) << c.what;
        ReadAll(*pSource);
        EXPECT_EQ(pSource->State(), LiveState::Failed) << c.what;
        EXPECT_EQ(pSource->StateText().rfind(c.words, 0), 0u) << pSource->StateText();
        EXPECT_EQ(RingOf(*pSource), (std::vector<std::uint16_t> {1, 2, 3})) << c.what;
    }
}

// With bStartAtTail a log is read from the start of its last 1023 finished lines, whatever
// its line ends and wherever they fall in the blocks read back, and then followed.
TEST(LiveSourceFile, StartAtTheTailReadsTheLastLinesOnly)
{
    struct Case
    {
        std::size_t nLines;
        std::string lineEnd;
        std::string tail; // an unfinished last line
    };
    const Case cases[] = {
        {100, "\n", ""},
        {1023, "\n", ""},
        {1024, "\r\n", "9"},
        {50000, "\r\n", ""},
        {50000, "\r", "12"},
        {70000, "\n", "3"},
    };
    for (const Case& c : cases) {
        std::string text = "\xEF\xBB\xBF";
        for (std::size_t i = 0; i < c.nLines; ++i)
            text += std::to_string(i % 2001) + c.lineEnd;
        text += c.tail;
        CScratch scratch;
        scratch.Write("big.log", text);
        LiveOpenError error;
        LiveSourceOptions options;
        options.bStartAtTail = true;
        const auto pSource = CLiveSource::Open(scratch / "big.log", options, &error);
        ASSERT_TRUE(pSource);
        ReadAll(*pSource);
        std::vector<std::uint16_t> expected;
        for (std::size_t i = c.nLines > kMaxFileSamples ? c.nLines - kMaxFileSamples : 0;
             i < c.nLines; ++i)
            expected.push_back(static_cast<std::uint16_t>(i % 2001));
        EXPECT_EQ(RingOf(*pSource), expected) << c.nLines << " lines";
        EXPECT_EQ(pSource->LinesRead(), expected.size()) << c.nLines << " lines";
        Append(scratch / "big.log", "\n");
        ReadAll(*pSource);
        if (!c.tail.empty()) {
            EXPECT_EQ(pSource->Samples().At(pSource->Samples().Count() - 1), std::stoi(c.tail));
        }
    }
}

TEST(LiveSourceOpen, RefusesWhatItCannotFollowInWords)
{
    CScratch scratch;
    ::mkdir((scratch / "folder").c_str(), 0700);
    scratch.Write("plain.csv", "1\n");
    ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        unsigned long nBaud;
        std::string reason;
        bool bBadUsage;
    };
    const Case cases[] = {
        {scratch / "missing.csv", 0, "No such file or directory", false},
        {scratch / "folder", 0, "it is a folder", false},
        {scratch / "plain.csv", 9600, "it is not a terminal", true},
        {scratch / "fifo", 115200, "it is not a terminal", true},
        {"/dev/null", 9600, "it is not a terminal", true},
    };
    for (const Case& c : cases) {
        LiveOpenError error;
        LiveSourceOptions options;
        options.nBaud = c.nBaud;
        EXPECT_FALSE(CLiveSource::Open(c.path, options, &error)) << c.path;
        EXPECT_EQ(error.strReason.rfind(c.reason, 0), 0u) << c.path << ": " << error.strReason;
        EXPECT_EQ(error.bBadUsage, c.bBadUsage) << c.path;
    }
}

TEST(LiveSourceDevice, EndsAtTheEndOfADeviceAndSurvivesJunk)
{
    const auto pNull = OpenSource("/dev/null");
    ASSERT_TRUE(pNull);
    EXPECT_EQ(pNull->Kind(), LiveSourceKind::Device);
    ReadAll(*pNull);
    EXPECT_EQ(pNull->State(), LiveState::Ended);
    EXPECT_EQ(pNull->LinesRead(), 0u);

    // Random bytes: every line a sample in range, whatever the bytes.
    const auto pRandom = OpenSource("/dev/urandom");
    ASSERT_TRUE(pRandom);
    for (int i = 0; i < 8; ++i)
        pRandom->Read();
    EXPECT_EQ(pRandom->State(), LiveState::Reading);
    EXPECT_GT(pRandom->LinesRead(), 1000u);
    for (const std::uint16_t sample : RingOf(*pRandom))
        ASSERT_LE(sample, kMaxSampleValue);
}

// An endless line (a device of NUL bytes) costs no memory and never holds a Read for long; a
// line of any length still gives its value.
TEST(LiveSourceDevice, AnEndlessLineHoldsNoMemory)
{
    const auto pZero = OpenSource("/dev/zero");
    ASSERT_TRUE(pZero);
    rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    constexpr std::size_t kReads = 256; // 256 MiB of one line
    for (std::size_t i = 0; i < kReads; ++i)
        ASSERT_EQ(pZero->Read(), 0u);
    rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(pZero->State(), LiveState::Reading);
    EXPECT_EQ(pZero->LinesRead(), 0u);
    // ru_maxrss is in KiB: far less than the megabytes read.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024);

    CScratch scratch;
    scratch.Write("long.csv", std::string(3 * CLiveSource::kReadBufferSize, ' ') + "1234\n5\n");
    const auto pFile = OpenSource(scratch / "long.csv");
    ASSERT_TRUE(pFile);
    ReadAll(*pFile);
    EXPECT_EQ(RingOf(*pFile), (std::vector<std::uint16_t> {1234, 5}));
}

// A pseudo-terminal stands in for the serial port: the source sets its side raw 8N1 at the
// speed asked for, reads its lines, says so when the other side hangs up, and puts the old
// settings back when it goes.
TEST(LiveSourceTerminal, SetsRaw8N1AndRestoresTheSettings)
{
    std::string slave;
    const int nMaster = OpenPseudoTerminal(&slave);
    ASSERT_GE(nMaster, 0);
    // The test's own descriptor of the port, to look at its settings.
    const int nProbe = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(nProbe, 0);
    termios original {};
    ASSERT_EQ(::tcgetattr(nProbe, &original), 0);
    ASSERT_NE(original.c_lflag & ICANON, 0u);

    {
        const auto pPort = OpenSource(slave, 115200);
        ASSERT_TRUE(pPort);
        EXPECT_EQ(pPort->Kind(), LiveSourceKind::Terminal);
        termios raw {};
        ASSERT_EQ(::tcgetattr(nProbe, &raw), 0);
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(raw.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
        EXPECT_EQ(::cfgetispeed(&raw), static_cast<speed_t>(B115200));

        // Raw: a CR reaches the reader as a CR, which ends a line as in a file.
        WriteAll(nMaster, "11\r22\r\n33\n");
        for (int i = 0; i < 1000 && pPort->LinesRead() < 3; ++i) {
            pPort->Read();
            ::usleep(1000);
        }
        EXPECT_EQ(RingOf(*pPort), (std::vector<std::uint16_t> {11, 22, 33}));
    }
    termios restored {};
    ASSERT_EQ(::tcgetattr(nProbe, &restored), 0);
    EXPECT_EQ(restored.c_lflag, original.c_lflag);
    EXPECT_EQ(restored.c_iflag, original.c_iflag);
    EXPECT_EQ(restored.c_cflag, original.c_cflag);
    EXPECT_EQ(::cfgetispeed(&restored), ::cfgetispeed(&original));

    // Unplugged: the other side goes, and the port fails in words, its samples kept.
    {
        const auto pPort = OpenSource(slave, 9600);
        ASSERT_TRUE(pPort);
        WriteAll(nMaster, "5\n");
        for (int i = 0; i < 1000 && pPort->LinesRead() < 1; ++i) {
            pPort->Read();
            ::usleep(1000);
        }
        ::close(nMaster);
        for (int i = 0; i < 1000 && pPort->State() == LiveState::Reading; ++i) {
            pPort->Read();
            ::usleep(1000);
        }
        EXPECT_EQ(pPort->State(), LiveState::Failed);
        EXPECT_EQ(pPort->StateText(), "failed: the device hung up");
        EXPECT_EQ(RingOf(*pPort), (std::vector<std::uint16_t> {5}));
    }
    ::close(nProbe);
}

TEST(SerialSettings, KnowsTheSpeedsTermiosNames)
{
    for (const unsigned long nBaud : {50ul, 9600ul, 115200ul, 921600ul, 4000000ul})
        EXPECT_TRUE(IsSupportedBaud(nBaud)) << nBaud;
    for (const unsigned long nBaud : {0ul, 1ul, 9601ul, 128000ul, 4000001ul})
        EXPECT_FALSE(IsSupportedBaud(nBaud)) << nBaud;
}

namespace {

// Pseudo-terminals standing in for serial ports, each set to a speed of its own first, and
// the test's own descriptor of each to look at its settings.
struct Ports
{
    explicit Ports(std::size_t nCount)
    {
        const speed_t speeds[] = {B1200, B2400, B4800, B19200, B300, B600, B1800};
        for (std::size_t i = 0; i < nCount; ++i) {
            std::string name;
            const int nMaster = OpenPseudoTerminal(&name);
            EXPECT_GE(nMaster, 0);
            const int nProbe = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_GE(nProbe, 0);
            termios settings {};
            EXPECT_EQ(::tcgetattr(nProbe, &settings), 0);
            ::cfsetspeed(&settings, speeds[i % std::size(speeds)]);
            EXPECT_EQ(::tcsetattr(nProbe, TCSANOW, &settings), 0);
            EXPECT_EQ(::tcgetattr(nProbe, &settings), 0);
            masters.push_back(nMaster);
            probes.push_back(nProbe);
            names.push_back(name);
            originals.push_back(settings);
        }
    }
    ~Ports()
    {
        for (const int nFd : probes)
            ::close(nFd);
        for (const int nFd : masters)
            ::close(nFd);
    }
    termios Now(std::size_t nPort) const
    {
        termios settings {};
        EXPECT_EQ(::tcgetattr(probes[nPort], &settings), 0);
        return settings;
    }
    // Whether port nPort has the settings it had before any source touched it.
    ::testing::AssertionResult AsFound(std::size_t nPort) const
    {
        const termios now = Now(nPort);
        const termios& before = originals[nPort];
        if (now.c_lflag == before.c_lflag && now.c_iflag == before.c_iflag
            && now.c_oflag == before.c_oflag && now.c_cflag == before.c_cflag
            && ::cfgetispeed(&now) == ::cfgetispeed(&before))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << names[nPort] << " is left at speed code " << ::cfgetispeed(&now) << " with lflag "
            << now.c_lflag << " instead of " << ::cfgetispeed(&before) << ", " << before.c_lflag;
    }
    std::vector<int> masters;
    std::vector<int> probes;
    std::vector<std::string> names;
    std::vector<termios> originals;
};

speed_t SpeedCode(unsigned long nBaud)
{
    switch (nBaud) {
    case 9600:
        return B9600;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

} // namespace

// Sources on three ports, the first followed twice at two speeds, closed in every order: a
// port still followed keeps the speed of the newest source left on it, and each port goes
// back to what it had before the first source set it, never to what a later source found.
TEST(SerialSettings, EveryPortGoesBackAsFoundWhateverTheOrderOfClosing)
{
    Ports ports(3);
    struct Opened
    {
        std::size_t nPort;
        unsigned long nBaud;
    };
    const Opened opened[] = {{0, 115200}, {1, 9600}, {0, 38400}, {2, 57600}};
    std::vector<std::size_t> order = {0, 1, 2, 3};
    do {
        std::vector<std::unique_ptr<CLiveSource>> sources;
        for (const Opened& o : opened)
            sources.push_back(OpenSource(ports.names[o.nPort], o.nBaud));
        for (const std::size_t nClose : order) {
            sources[nClose].reset();
            for (std::size_t nPort = 0; nPort < 3; ++nPort) {
                // The newest source still open on the port, if any.
                const Opened* pNewest = nullptr;
                for (std::size_t i = 0; i < sources.size(); ++i) {
                    if (sources[i] && opened[i].nPort == nPort)
                        pNewest = &opened[i];
                }
                std::string closed;
                for (const std::size_t n : order)
                    closed += std::to_string(n) + " ";
                if (pNewest) {
                    const termios now = ports.Now(nPort);
                    EXPECT_EQ(::cfgetispeed(&now), SpeedCode(pNewest->nBaud))
                        << "port " << nPort << ", closing " << closed << "at " << nClose;
                    EXPECT_EQ(now.c_lflag & ICANON, 0u);
                } else {
                    EXPECT_TRUE(ports.AsFound(nPort)) << "closing " << closed << "at " << nClose;
                }
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// A signal that ends the program puts every port back, however many there are and however
// often each is followed. The sources live in a child process, which the signal ends.
TEST(SerialSettings, EveryPortGoesBackWhenASignalEndsTheProgram)
{
    constexpr std::size_t kPorts = 6;
    for (const int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        Ports ports(kPorts);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            // Nothing here may return into the test: the child only waits for its end.
            ::alarm(20);
            std::vector<std::unique_ptr<CLiveSource>> sources;
            LiveSourceOptions options;
            LiveOpenError error;
            for (std::size_t i = 0; i < kPorts; ++i) {
                options.nBaud = 115200;
                sources.push_back(CLiveSource::Open(ports.names[i], options, &error));
                options.nBaud = 38400;
                sources.push_back(CLiveSource::Open(ports.names[i], options, &error));
            }
            const bool bAllOpen = std::all_of(sources.begin(), sources.end(),
                [](const std::unique_ptr<CLiveSource>& p) { return p != nullptr; });
            const char status = bAllOpen ? 'y' : 'n';
            if (::write(ready[1], &status, 1) != 1)
                ::_exit(3);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char status = 0;
        ASSERT_EQ(::read(ready[0], &status, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(status, 'y');
        for (std::size_t i = 0; i < kPorts; ++i)
            EXPECT_FALSE(ports.AsFound(i)) << "port " << i << " was not set";
        ::kill(pid, nSignal);
        int nStatus = 0;
        ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(nStatus));
        EXPECT_EQ(WTERMSIG(nStatus), nSignal);
        for (std::size_t i = 0; i < kPorts; ++i)
            EXPECT_TRUE(ports.AsFound(i)) << "signal " << nSignal << ", port " << i;
    }
}
