// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Batch runs over the frames of a live source (--follow SOURCE --frames N), end to end: each
// frame reads out and exports as a file of the same samples does, a source that ends early
// fails with the frames done kept, usage errors, a growing file, and a pseudo-terminal
// standing in for a serial port. The built program runs as a process in the test's own folder.
#include "PseudoTerminal.h"
#include "RunSorvel.h"
#include "ScratchFolder.h"
#include "ScratchRunTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

constexpr int kFrame = 1023;

// n lines of samples from a fixed sequence, some of them out of range or junk.
std::string Lines(int nFirst, int nCount)
{
    std::string lines;
    for (int i = nFirst; i < nFirst + nCount; ++i) {
        const unsigned value = (static_cast<unsigned>(i) * 2654435761u) >> 20;
        if (i % 97 == 0)
            lines += "junk\r\n";
        else
            lines += std::to_string(value % 2100) + (i % 5 == 0 ? " x\r\n" : "\n");
    }
    return lines;
}

// The warning a file of frame nFrame's lines gives, as the frame of standard input gives it:
// named after the frame, its lines counted from the source's first.
std::string AsFrameWarning(const std::string& fileWarning, const std::string& fileName, int nFrame)
{
    std::string warning = fileWarning;
    const std::string from = "Sorvel: " + fileName + ": ";
    if (warning.compare(0, from.size(), from) == 0)
        warning.replace(0, from.size(), "Sorvel: frame " + std::to_string(nFrame) + ": ");
    const std::regex line("line ([0-9]+)\\)");
    std::string result;
    std::sregex_iterator it(warning.begin(), warning.end(), line);
    std::size_t nDone = 0;
    for (; it != std::sregex_iterator(); ++it) {
        const long nLine = std::stol((*it)[1]) + static_cast<long>(nFrame - 1) * kFrame;
        result += warning.substr(nDone, static_cast<std::size_t>(it->position()) - nDone);
        result += "line " + std::to_string(nLine) + " of \"stdin\")";
        nDone = static_cast<std::size_t>(it->position() + it->length());
    }
    return result + warning.substr(nDone);
}

// Reads one line from nFd, waiting up to ten seconds for it.
std::string ReadLine(int nFd)
{
    std::string line;
    char c = 0;
    pollfd ready {nFd, POLLIN, 0};
    while (::poll(&ready, 1, 10000) > 0 && ::read(nFd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

class BatchFollowTest : public CScratchRunTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsValid());
        ASSERT_EQ(::mkdirat(m_scratch.Fd(), "out", 0755), 0);
    }
};

// Each frame is the next 1023 lines, and its steps give what the same lines in a file give.
TEST_F(BatchFollowTest, EachFrameRunsAsAFileOfItsSamplesDoes)
{
    const std::vector<std::vector<std::string>> stepSets = {
        {"--range", "900:10", "--rms", "--readout", "--export", "out/{stem}-{frame}.csv"},
        {"--fourier", "--single", "37", "--readout", "--export", "out/{frame}.svg"},
    };
    const std::string stream = Lines(0, 3 * kFrame + 100);
    for (const std::vector<std::string>& steps : stepSets) {
        std::vector<std::string> args {"--follow", "-", "--frames", "3"};
        args.insert(args.end(), steps.begin(), steps.end());
        RunOptions options;
        options.stdinBytes = stream;
        const SorvelRun run = Run(args, options);
        ASSERT_EQ(run.nExitCode, 0) << run.strErr;

        std::string expected;
        std::string expectedWarnings;
        for (int k = 1; k <= 3; ++k) {
            const std::string name = "frame" + std::to_string(k) + ".csv";
            m_scratch.Write(name, Lines((k - 1) * kFrame, kFrame));
            std::vector<std::string> fileArgs {name};
            fileArgs.insert(fileArgs.end(), steps.begin(), steps.end() - 1);
            const std::string reference
                = steps.back().find(".svg") != std::string::npos ? "out/ref.svg" : "out/ref.csv";
            fileArgs.push_back(reference);
            const SorvelRun file = Run(fileArgs);
            ASSERT_EQ(file.nExitCode, 0) << file.strErr;
            expected += std::to_string(k) + "\t" + file.strOut;
            // The junk lines of each frame are its own, counted again from its first line.
            ASSERT_THAT(file.strErr, HasSubstr("warning: "));
            expectedWarnings += AsFrameWarning(file.strErr, name, k);
            const std::string exported = steps.back().find(".svg") != std::string::npos
                ? "out/" + std::to_string(k) + ".svg"
                : "out/stdin-" + std::to_string(k) + ".csv";
            EXPECT_EQ(m_scratch.Read(exported), m_scratch.Read(reference)) << exported;
        }
        EXPECT_EQ(run.strOut, expected);
        EXPECT_EQ(run.strErr, expectedWarnings);
    }
}

TEST_F(BatchFollowTest, ASourceThatEndsEarlyFailsAndKeepsTheFramesDone)
{
    RunOptions options;
    options.stdinBytes = Lines(0, 2 * kFrame + 500);
    const SorvelRun run = Run({"--follow", "-", "--frames", "4", "--single", "3", "--readout",
                                  "--export", "out/{frame}.png"},
        options);
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_THAT(run.strErr,
        HasSubstr("\"stdin\" ended (end of file) after 2 of 4 frames; the 500 samples read since "
                  "made no whole frame."));
    EXPECT_EQ(std::count(run.strOut.begin(), run.strOut.end(), '\n'), 2) << run.strOut;
    EXPECT_EQ(m_scratch.Listing("out"), "1.png 2.png");

    // Nothing at all: no frame, and the run still says so and fails.
    options.stdinBytes = "";
    const SorvelRun empty = Run({"--follow", "-", "--frames", "1", "--readout"}, options);
    EXPECT_EQ(empty.nExitCode, 1);
    EXPECT_THAT(empty.strErr, HasSubstr("ended (end of file) after 0 of 1 frames."));
    EXPECT_EQ(empty.strOut, "");
}

TEST_F(BatchFollowTest, OptionsThatDoNotFitAreUsageErrorsBeforeAnyRead)
{
    m_scratch.Write("a.csv", "1\n");
    struct Case
    {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--frames", "2", "a.csv"}, "--frames needs --follow SOURCE"},
        {{"--baud", "9600", "a.csv"}, "--baud needs --follow SOURCE"},
        {{"a.csv", "--export", "out/{frame}.csv"}, "{frame} needs --follow SOURCE"},
        {{"--follow", "-", "--readout"}, "--follow needs --frames N"},
        // --strict is for a batch run's frames; a window would not keep it.
        {{"--follow", "-", "--strict"}, "--follow needs --frames N"},
        {{"--follow", "-", "--frames", "2", "a.csv"}, "--follow reads SOURCE instead of FILEs"},
        {{"--follow", "-", "--frames", "0"}, "--frames: \"0\" is not a number of frames"},
        {{"--follow", "-", "--frames", "x"}, "--frames: \"x\" is not a number of frames"},
        {{"--follow", "-", "--frames", "99999999999"},
            "--frames: \"99999999999\" is not a number of frames (a whole number from 1 to "
            "1000000000)"},
        {{"--follow", "-", "--frames", "1", "--baud", "1234"}, "--baud: \"1234\" is not a serial"},
        {{"--follow", "-", "--frames", "1", "--dummy"}, "--dummy cannot be combined with --follow"},
        {{"--follow", "-", "--frames", "1", "-j", "2"}, "--jobs cannot be combined with --follow"},
        {{"--follow", "-", "--frames", "2", "--export", "out/a.png"}, "must contain {frame}"},
        {{"--follow", "-", "--follow", "a.csv", "--frames", "1"},
            "--follow can be given only once"},
        {{"--follow", "a.csv", "--frames", "1", "--export", "a.csv"},
            "is the input file \"a.csv\""},
        {{"--follow", "/dev/null", "--frames", "1", "--baud", "9600"},
            "Cannot follow \"/dev/null\": --baud: it is not a terminal"},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.stdinBytes = Lines(0, kFrame);
        const SorvelRun run = Run(c.args, options);
        EXPECT_EQ(run.nExitCode, 2) << c.message << "\n" << run.strErr;
        EXPECT_THAT(run.strErr, HasSubstr(c.message));
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(m_scratch.Listing("out"), "");
    }
    EXPECT_EQ(m_scratch.Read("a.csv"), "1\n");

    for (const std::string source : {"missing.csv", "out"}) {
        const SorvelRun run = Run({"--follow", source, "--frames", "1", "--readout"});
        EXPECT_EQ(run.nExitCode, 1) << run.strErr;
        EXPECT_THAT(run.strErr, HasSubstr("Cannot follow \"" + source + "\": "));
    }
    RunOptions closed;
    closed.bCloseStdin = true;
    const SorvelRun run = Run({"--follow", "-", "--frames", "1", "--readout"}, closed);
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_THAT(run.strErr, HasSubstr("Cannot follow \"stdin\": Bad file descriptor."));
}

// A file is followed as it grows: the run waits for the lines that complete its frame.
TEST_F(BatchFollowTest, AGrowingFileIsWaitedFor)
{
    const std::string lines = Lines(0, kFrame);
    m_scratch.Write("log.csv", lines.substr(0, lines.size() / 2 + 1));
    m_scratch.Write("whole.csv", lines);
    RunOptions options;
    const std::string path = m_scratch / "log.csv";
    options.whileRunning = [&](pid_t pid) {
        ASSERT_TRUE(WaitUntilOpen(pid, path));
        const int nFd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(nFd, 0);
        WriteAll(nFd, lines.substr(lines.size() / 2 + 1));
        ::close(nFd);
    };
    const SorvelRun run
        = Run({"--follow", "log.csv", "--frames", "1", "--range", "0:1022", "--readout"}, options);
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    const SorvelRun whole = Run({"whole.csv", "--range", "0:1022", "--readout"});
    EXPECT_EQ(run.strOut, whole.strOut);
}

std::string Numbered(int nFirst, int nLast)
{
    std::string lines;
    for (int i = nFirst; i <= nLast; ++i)
        lines += std::to_string(i) + "\n";
    return lines;
}

// A log rotated while its last line was unfinished: that line ends the old file and counts
// toward its frame, so the frames are the bytes' lines 1 to 1023 and 1024 to 2046.
TEST_F(BatchFollowTest, ARotationAfterAnUnfinishedLineShiftsNoFrame)
{
    m_scratch.Write("run.log", Numbered(1, 600) + "601");
    m_scratch.Write("whole1.csv", Numbered(1, 1023));
    m_scratch.Write("whole2.csv", Numbered(1024, 2046));
    RunOptions options;
    const std::string path = m_scratch / "run.log";
    options.whileRunning = [&](pid_t pid) {
        ASSERT_TRUE(WaitUntilOpen(pid, path));
        ASSERT_EQ(::rename(path.c_str(), (m_scratch / "run.log.1").c_str()), 0);
        m_scratch.Write("next.log", Numbered(602, 2099));
        ASSERT_EQ(::rename((m_scratch / "next.log").c_str(), path.c_str()), 0);
    };
    const SorvelRun run
        = Run({"--follow", "run.log", "--frames", "2", "--range", "0:1022", "--rms", "--readout"},
            options);
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    const SorvelRun first = Run({"whole1.csv", "--range", "0:1022", "--rms", "--readout"});
    const SorvelRun second = Run({"whole2.csv", "--range", "0:1022", "--rms", "--readout"});
    EXPECT_EQ(run.strOut, "1\t" + first.strOut + "2\t" + second.strOut);
}

// A followed name that comes to reach a FIFO ends the run in words, not in an endless wait.
TEST_F(BatchFollowTest, ANameThatComesToReachAFifoIsSaid)
{
    m_scratch.Write("run.log", Numbered(1, 1023));
    RunOptions options;
    const std::string path = m_scratch / "run.log";
    options.whileRunning = [&](pid_t pid) {
        ASSERT_TRUE(WaitUntilOpen(pid, path));
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    };
    const SorvelRun run
        = Run({"--follow", "run.log", "--frames", "2", "--single", "0", "--readout"}, options);
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_THAT(run.strErr, HasSubstr("\"run.log\" failed: the name now reaches a FIFO"));
    EXPECT_THAT(run.strErr, HasSubstr("after 1 of 2 frames"));
}

// A pseudo-terminal stands in for the serial port: raw 8N1 while the run reads it, the old
// settings back afterwards, and a port that goes away mid-frame fails the run in words.
class SerialPortTest : public BatchFollowTest
{
protected:
    void SetUp() override
    {
        BatchFollowTest::SetUp();
        m_nMaster = OpenPseudoTerminal(&m_strPort);
        ASSERT_GE(m_nMaster, 0);
        // The test's own descriptor of the port, to look at its settings.
        m_nProbe = ::open(m_strPort.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(m_nProbe, 0);
        ASSERT_EQ(::tcgetattr(m_nProbe, &m_before), 0);
    }
    void TearDown() override
    {
        ::close(m_nProbe);
        if (m_nMaster >= 0)
            ::close(m_nMaster);
    }

    // Runs the program on the port with args, writing bytes to the port once the program has
    // made it raw (as a device would send them from then on) and then calling then with the
    // program's process id and the reading end of its standard output.
    SorvelRun RunOnPort(const std::vector<std::string>& args, const std::string& bytes,
        const std::function<void(pid_t, int)>& then)
    {
        int output[2];
        EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
        RunOptions options;
        options.stdoutMode = Stdout::Descriptor;
        options.nStdout = output[1];
        options.whileRunning = [&](pid_t pid) {
            ::close(output[1]);
            termios now {};
            for (int i = 0; i < 10000; ++i) {
                ASSERT_EQ(::tcgetattr(m_nProbe, &now), 0);
                if ((now.c_lflag & ICANON) == 0)
                    break;
                ::usleep(1000);
            }
            ASSERT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
            EXPECT_EQ(now.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
            EXPECT_EQ(::cfgetispeed(&now), static_cast<speed_t>(B57600));
            WriteAll(m_nMaster, bytes);
            then(pid, output[0]);
        };
        std::vector<std::string> all {"--follow", m_strPort, "--baud", "57600"};
        all.insert(all.end(), args.begin(), args.end());
        const SorvelRun run = Run(all, options);
        ::close(output[0]);
        return run;
    }

    // The port's settings are what they were before the program touched it.
    void ExpectPortAsBefore() const
    {
        termios after {};
        ASSERT_EQ(::tcgetattr(m_nProbe, &after), 0);
        EXPECT_EQ(after.c_lflag, m_before.c_lflag);
        EXPECT_EQ(after.c_iflag, m_before.c_iflag);
        EXPECT_EQ(after.c_cflag, m_before.c_cflag);
        EXPECT_EQ(::cfgetispeed(&after), ::cfgetispeed(&m_before));
    }

    int m_nMaster = -1;
    int m_nProbe = -1;
    std::string m_strPort;
    termios m_before {};
};

TEST_F(SerialPortTest, IsReadRawAndGivenBackAsItWas)
{
    std::string firstLine;
    // Raw: CRs reach the program as they are, and end lines as in a file.
    const SorvelRun run = RunOnPort({"--frames", "1", "--single", "1022", "--readout"},
        std::string(kFrame - 1, '\r') + "1234\n",
        [&](pid_t, int nOutput) { firstLine = ReadLine(nOutput); });
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(firstLine, "Value[1022] = 1234.00");
    ExpectPortAsBefore();
}

TEST_F(SerialPortTest, UnpluggedMidFrameFailsTheRunInWords)
{
    std::string firstLine;
    const SorvelRun run = RunOnPort({"--frames", "2", "--single", "0", "--readout"},
        std::string(kFrame, '\r') + "12\n" + std::string(200, '7'), [&](pid_t, int nOutput) {
            firstLine = ReadLine(nOutput);
            ::close(m_nMaster);
            m_nMaster = -1;
        });
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_EQ(firstLine, "1\tValue[0] = 0.00");
    EXPECT_THAT(run.strErr,
        HasSubstr("\"" + m_strPort
            + "\" failed: the device hung up after 1 of 2 frames; the 1 sample read since made "
              "no whole frame."));
}

// Ctrl+C (or TERM, HUP) in the middle of the run still gives the port back as it was.
TEST_F(SerialPortTest, IsGivenBackWhenASignalEndsTheRun)
{
    for (const int nSignal : {SIGINT, SIGTERM}) {
        const SorvelRun run = RunOnPort({"--frames", "5", "--readout"}, "1\n2\n",
            [&](pid_t pid, int) { ::kill(pid, nSignal); });
        EXPECT_EQ(run.nSignal, nSignal) << run.strErr;
        ExpectPortAsBefore();
    }
}

// A reader of the readout that goes away ends the run rather than leaving it reading on.
TEST_F(BatchFollowTest, AReadoutNobodyReadsEndsTheRun)
{
    RunOptions options;
    options.stdoutMode = Stdout::Closed;
    options.stdinBytes = Lines(0, 5 * kFrame);
    const SorvelRun run
        = Run({"--follow", "-", "--frames", "1000000", "--single", "0", "--readout"}, options);
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_THAT(run.strErr, HasSubstr("frame 1: --readout: cannot write to standard output"));
}

} // namespace
