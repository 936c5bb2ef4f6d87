// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a batch run says when the numbers it works on are not what the FILE's or frame's text
// said (lines read as 0 or up to their integer, a file cut at 1023 samples, a selection past
// the last sample), and --strict, which makes that the FILE's failure. The built program runs
// as a process in the test's own folder.
#include "RunSorvel.h"
#include "ScratchFolder.h"
#include "ScratchRunTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// The lines of the first finding in the issue that asked for these warnings.
constexpr const char* kEdge = "1000\n2500\n-300\n12.7\n0.001,512\n1e3\n";

std::string Count(int nFrom, int nTo)
{
    std::string lines;
    for (int i = nFrom; i <= nTo; ++i)
        lines += std::to_string(i % 2001) + "\n";
    return lines;
}

class BatchWarningsTest : public CScratchRunTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsValid());
        ASSERT_EQ(::mkdirat(m_scratch.Fd(), "out", 0755), 0);
        m_scratch.Write("edge.txt", kEdge);
        m_scratch.Write("short.csv", Count(1, 200));
        m_scratch.Write("mid.csv", Count(1, 300));
        m_scratch.Write("long.csv", Count(0, 4999));
        // Clean however it is written: CR LF, a byte-order mark, blanks around, signs, zeros.
        m_scratch.Write("clean.csv", "\xEF\xBB\xBF 7\r\n-0\t\r\n+12  \r\n0002000\n5");
    }
};

struct WarningCase
{
    const char* pszWhat;
    std::vector<std::string> args;
    std::string strOut;
    std::string strErr; // exactly
    std::string stdinBytes = {};
};

// One line per FILE that changed, naming it, with every finding; the readout and the exports
// stay what they were, and the exit status 0.
TEST_F(BatchWarningsTest, EachFileThatChangedSaysHowInOneLine)
{
    const std::vector<WarningCase> cases = {
        {"lines read as 0 and lines read up to their integer",
            {"edge.txt", "--export", "out/e.csv"}, "",
            "Sorvel: edge.txt: warning: 2 lines read as 0, not an integer from 0 to 2000 (the "
            "first: line 2); 3 lines with more than blanks after their integer, which alone was "
            "read (the first: line 4)\n"},
        {"a range past the end of one FILE of two",
            {"short.csv", "mid.csv", "--range", "100:250", "--rms", "--value"},
            "short.csv\t153.24\nmid.csv\t181.32\n",
            "Sorvel: short.csv: warning: --range 100:250 reaches past the last sample: the "
            "readout used samples 100 to 199\n"},
        {"a file past 1023 samples, and a range past them",
            {"long.csv", "--range", "0:4999", "--average", "--readout"},
            "Average[0 to 1022] = 511.00\n",
            "Sorvel: long.csv: warning: only the first 1023 samples were read; --range 0:4999 "
            "reaches past the last sample: the readout used samples 0 to 1022\n"},
        {"one line of each kind, on standard input", {"-", "--single", "9", "--readout"},
            "Value[2] = 5.00\n",
            "Sorvel: stdin: warning: 1 line read as 0, not an integer from 0 to 2000 (line 2); 1 "
            "line with more than blanks after their integer, which alone was read (line 3); "
            "--single 9 reaches past the last sample: the readout used sample 2\n",
            "7\nx\n5;\n"},
        {"a spectrum of changed samples", {"edge.txt", "--fourier"}, "",
            "Sorvel: edge.txt: warning: 2 lines read as 0, not an integer from 0 to 2000 (the "
            "first: line 2); 3 lines with more than blanks after their integer, which alone was "
            "read (the first: line 4)\n"},
        {"the test curve in place of the changed samples",
            {"edge.txt", "--dummy", "--export", "out/d.csv"}, "", ""},
        {"a clean file",
            {"clean.csv", "--range", "0:4", "--average", "--readout", "--export", "out/c.csv"},
            "Average[0 to 4] = 404.80\n", ""},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        RunOptions options;
        if (!c.stdinBytes.empty())
            options.stdinBytes = c.stdinBytes;
        const SorvelRun result = Run(c.args, options);
        EXPECT_EQ(result.nExitCode, 0) << result.strErr;
        EXPECT_EQ(result.strOut, c.strOut);
        EXPECT_EQ(result.strErr, c.strErr);
    }
    // What the reader made of the lines, unchanged: the export holds the samples as read.
    EXPECT_EQ(m_scratch.Read("out/e.csv"), "1000\n0\n0\n12\n0\n1\n");
    EXPECT_EQ(m_scratch.Read("out/c.csv"), "7\n0\n12\n2000\n5\n");
}

// --strict: a FILE that would warn fails instead, with nothing printed or written for it, and
// the others go on; under any number of jobs alike.
TEST_F(BatchWarningsTest, StrictFailsEachChangedFileAloneAndTheOthersGoOn)
{
    const std::string expectedErr
        = "Sorvel: edge.txt: --strict: 2 lines read as 0, not an integer from 0 to 2000 (the "
          "first: line 2); 3 lines with more than blanks after their integer, which alone was "
          "read (the first: line 4)\n"
          "Sorvel: long.csv: --strict: only the first 1023 samples were read\n";
    for (const char* pszJobs : {"1", "3"}) {
        SCOPED_TRACE(std::string("-j ") + pszJobs);
        const SorvelRun result = Run({"--strict", "edge.txt", "clean.csv", "long.csv", "short.csv",
            "--single", "0", "--readout", "--export", "out/{stem}.csv", "-j", pszJobs});
        EXPECT_EQ(result.nExitCode, 1);
        EXPECT_EQ(result.strOut, "clean.csv\tValue[0] = 7.00\nshort.csv\tValue[0] = 1.00\n");
        EXPECT_EQ(result.strErr, expectedErr);
        EXPECT_EQ(m_scratch.Entries("out"), std::set<std::string>({"clean.csv", "short.csv"}));
        for (const char* pszName : {"out/clean.csv", "out/short.csv"})
            ASSERT_EQ(::unlinkat(m_scratch.Fd(), pszName, 0), 0);
    }

    // A selection past the end is an error of the FILE too; a clean one runs as without.
    SorvelRun result
        = Run({"--strict", "short.csv", "--single", "200", "--value", "--export", "out/s.png"});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut, "");
    EXPECT_EQ(result.strErr,
        "Sorvel: short.csv: --strict: --single 200 reaches past the last sample: the readout "
        "used sample 199\n");
    EXPECT_EQ(m_scratch.Entries("out"), std::set<std::string>());
    result = Run({"--strict", "short.csv", "--single", "199", "--value"});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "200.00\n");
    EXPECT_EQ(result.strErr, "");
}

// The frames of a live source: each frame's own lines, counted along the source; with --strict
// a frame that changed fails alone and the next frames are still read and run.
TEST_F(BatchWarningsTest, EachFrameSaysWhatItChangedAndStrictFailsItAlone)
{
    constexpr int kFrame = 1023;
    std::string stream;
    for (int i = 1; i <= 3 * kFrame; ++i)
        stream += i == kFrame + 7 ? "oops\n" : i == 2 * kFrame + 1 ? "3.5\n" : "4\n";
    const std::vector<std::string> steps
        = {"--follow", "-", "--frames", "3", "--single", "0", "--readout"};
    const std::string frame2 = "1 line read as 0, not an integer from 0 to 2000 (line 1030 of "
                               "\"stdin\")";
    const std::string frame3
        = "1 line with more than blanks after their integer, which alone was read (line 2047 "
          "of \"stdin\")";

    RunOptions options;
    options.stdinBytes = stream;
    SorvelRun result = Run(steps, options);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "1\tValue[0] = 4.00\n2\tValue[0] = 4.00\n3\tValue[0] = 3.00\n");
    EXPECT_EQ(result.strErr,
        "Sorvel: frame 2: warning: " + frame2 + "\nSorvel: frame 3: warning: " + frame3 + "\n");

    std::vector<std::string> strict = steps;
    strict.push_back("--strict");
    result = Run(strict, options);
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut, "1\tValue[0] = 4.00\n");
    EXPECT_EQ(result.strErr,
        "Sorvel: frame 2: --strict: " + frame2 + "\nSorvel: frame 3: --strict: " + frame3 + "\n");
}

} // namespace
