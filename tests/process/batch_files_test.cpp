// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Batch runs of many FILEs, end to end: order and statuses under -j, {stem}, failures among
// files, standard input, the progress line on a terminal and its absence otherwise, and
// Ctrl+C with worker processes. The built program runs as a process in the test's own folder.
#include "RunSorvel.h"
#include "ScratchFolder.h"
#include "ScratchRunTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class BatchFilesTest : public CScratchRunTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsValid());
        ASSERT_EQ(::mkdirat(m_scratch.Fd(), "out", 0755), 0);
    }

    // File k holds 4 + k % 5 samples, each of value k: its RMS over 0..3 is k.
    std::string WriteRun(int k) const
    {
        const std::string name = "run" + std::to_string(100 + k) + ".csv";
        std::string content;
        for (int i = 0; i < 4 + k % 5; ++i)
            content += std::to_string(k) + "\n";
        m_scratch.Write(name, content);
        return name;
    }

    std::set<std::string> Outputs() const { return m_scratch.Entries("out"); }
};

TEST_F(BatchFilesTest, OutputOrderMessagesAndStatusAreThoseOfOneJobWhateverJobsSay)
{
    std::vector<std::string> args {"--range", "0:3", "--rms", "--readout"};
    std::string expected;
    for (int k = 0; k < 30; ++k) {
        if (k == 10)
            args.push_back("missing.csv"); // cannot be opened: 1
        if (k == 20) {
            m_scratch.Write("empty.csv", ""); // no samples to select: 2
            args.push_back("empty.csv");
        }
        const std::string name = WriteRun(k);
        args.push_back(name);
        expected += name + "\tRMS[0 to 3] = " + std::to_string(k) + ".00\n";
    }
    const SorvelRun one = Run([&] {
        std::vector<std::string> withJobs = args;
        withJobs.insert(withJobs.begin(), {"-j", "1"});
        return withJobs;
    }());
    EXPECT_EQ(one.nExitCode, 2);
    EXPECT_EQ(one.strOut, expected);
    // Each failing FILE's message names it, in the order of the FILEs.
    EXPECT_THAT(one.strErr, StartsWith("Sorvel: Cannot open \"missing.csv\": No such file"));
    EXPECT_THAT(one.strErr,
        HasSubstr("\nSorvel: empty.csv: --range: the Select Range command is disabled: the "
                  "document has no samples"));
    EXPECT_EQ(std::count(one.strErr.begin(), one.strErr.end(), '\n'), 2) << one.strErr;

    for (const char* jobs : {"3", "8", "64"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        std::vector<std::string> withJobs = args;
        withJobs.insert(withJobs.begin(), {"--jobs", jobs});
        const SorvelRun many = Run(withJobs);
        EXPECT_EQ(many.nExitCode, one.nExitCode);
        EXPECT_EQ(many.strOut, one.strOut);
        EXPECT_EQ(many.strErr, one.strErr);
    }
}

struct StemCase
{
    const char* pszWhat;
    std::vector<std::string> args;
    int nExitCode;
    std::set<std::string> outputs;
    const char* pszMessage; // on standard error; empty for none
};

TEST_F(BatchFilesTest, StemNamesEachExportAndUsageErrorsComeBeforeAnyFile)
{
    m_scratch.Write("a.csv", "1\n2\n");
    m_scratch.Write("b.data.csv", "3\n4\n");
    ASSERT_EQ(::mkdirat(m_scratch.Fd(), "sub", 0755), 0);
    m_scratch.Write("sub/a.csv", "5\n6\n");
    const std::vector<StemCase> cases = {
        {"several FILEs, each its own name", {"a.csv", "b.data.csv", "--export", "out/{stem}.csv"},
            0, {"a.csv", "b.data.csv"}, ""},
        {"{stem} with one FILE", {"sub/a.csv", "--export", "out/{stem}.png"}, 0, {"a.png"}, ""},
        {"several FILEs without {stem}", {"a.csv", "b.data.csv", "--export", "out/x.csv"}, 2, {},
            "must contain {stem}"},
        {"two FILEs with one stem",
            {"a.csv", "b.data.csv", "sub/a.csv", "--export", "out/{stem}.csv"}, 2, {},
            "two FILEs would both write \"out/a.csv\""},
        {"the same FILE twice", {"a.csv", "a.csv", "--export", "out/{stem}.csv"}, 2, {},
            "two FILEs would both write"},
        {"{stem} and no FILE", {"--dummy", "--export", "out/{stem}.csv"}, 2, {}, "needs a FILE"},
        {"standard input twice", {"-", "a.csv", "-", "--readout"}, 2, {}, "only once"},
        {"a bad job count", {"a.csv", "b.data.csv", "-j", "0", "--readout"}, 2, {},
            "--jobs: \"0\" is not a number of jobs"},
        {"an export onto a FILE of the run",
            {"b.data.csv", "sub/a.csv", "--export", "sub/{stem}.csv"}, 2, {},
            "\"sub/a.csv\" is the input file \"sub/a.csv\""},
        // The FILE does not exist yet, so only its name can tell; with jobs the outcome would
        // otherwise depend on which file ran first.
        {"an export onto a FILE that does not exist yet",
            {"a.csv", "./out/xa.csv", "--export", "out/x{stem}.csv"}, 2, {},
            "\"out/xa.csv\" is the input file \"./out/xa.csv\""},
    };
    for (const StemCase& stemCase : cases) {
        SCOPED_TRACE(stemCase.pszWhat);
        const SorvelRun result = Run(stemCase.args);
        EXPECT_EQ(result.nExitCode, stemCase.nExitCode) << result.strErr;
        EXPECT_EQ(Outputs(), stemCase.outputs);
        if (*stemCase.pszMessage)
            EXPECT_THAT(result.strErr, HasSubstr(stemCase.pszMessage));
        else
            EXPECT_EQ(result.strErr, "");
        for (const std::string& name : Outputs())
            ::unlinkat(::openat(m_scratch.Fd(), "out", O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                name.c_str(), 0);
    }
    EXPECT_EQ(m_scratch.Read("a.csv"), "1\n2\n");
    EXPECT_EQ(m_scratch.Read("sub/a.csv"), "5\n6\n");
}

// An export into a folder that is not there would fail every FILE alike: it is said once,
// before any FILE is read (a FIFO among them, which no one writes, would hold the run), with
// exit status 1, whatever the number of FILEs or jobs.
TEST_F(BatchFilesTest, AnExportFolderThatIsNotThereIsOneMessageBeforeAnyFile)
{
    ASSERT_EQ(::mkfifoat(m_scratch.Fd(), "fifo.csv", 0600), 0);
    m_scratch.Write("plain", "");
    std::vector<std::string> files {"fifo.csv"};
    for (int k = 0; k < 200; ++k)
        files.push_back(WriteRun(k));
    const struct
    {
        const char* pszExport;
        const char* pszMessage;
    } cases[] = {
        {"none/{stem}.png",
            "Sorvel: --export: cannot write \"none/fifo.png\": the folder \"none\" does not exist; "
            "no FILE was run\n"},
        {"out/none/{stem}.csv",
            "Sorvel: --export: cannot write \"out/none/fifo.csv\": the folder \"out/none\" does "
            "not exist; no FILE was run\n"},
        {"plain/{stem}.svg",
            "Sorvel: --export: cannot write \"plain/fifo.svg\": Not a directory; no FILE was "
            "run\n"},
    };
    for (const auto& c : cases) {
        for (const char* pszJobs : {"1", "4"}) {
            SCOPED_TRACE(std::string(c.pszExport) + " -j " + pszJobs);
            std::vector<std::string> args = files;
            args.insert(args.end(), {"--readout", "--export", c.pszExport, "-j", pszJobs});
            const SorvelRun result = Run(args);
            EXPECT_EQ(result.nExitCode, 1);
            EXPECT_EQ(result.strOut, "");
            EXPECT_EQ(result.strErr, c.pszMessage);
        }
    }
    // A link to a folder that is not there is such a folder too; a single FILE is told alike.
    ASSERT_EQ(::symlinkat("gone/x.csv", m_scratch.Fd(), "link.csv"), 0);
    const SorvelRun result = Run({files[1], "--export", "link.csv"});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strErr,
        "Sorvel: --export: cannot write \"link.csv\": the folder \"gone\" does not exist; no FILE "
        "was run\n");
    EXPECT_TRUE(Outputs().empty());
}

// The help's example for a folder of runs works as printed: a spectrum takes no Select Range,
// so an example with one would fail every FILE.
TEST_F(BatchFilesTest, HelpExampleForAFolderRunsAsPrinted)
{
    ASSERT_EQ(::mkdirat(m_scratch.Fd(), "runs", 0755), 0);
    m_scratch.Write("runs/a.csv", "1\n5\n3\n0\n2\n9\n4\n7\n8\n6\n1\n2\n");
    m_scratch.Write("runs/b.csv", "7\n7\n0\n0\n7\n7\n0\n0\n7\n7\n0\n0\n");
    const SorvelRun help = Run({"--help"});
    const std::string prefix = "  sorvel ";
    const std::size_t nStart = help.strOut.find("\n" + prefix);
    ASSERT_NE(nStart, std::string::npos) << help.strOut;
    const std::size_t nEnd = help.strOut.find('\n', nStart + 1);
    std::istringstream example(
        help.strOut.substr(nStart + 1 + prefix.size(), nEnd - nStart - 1 - prefix.size()));
    SCOPED_TRACE(example.str());
    std::vector<std::string> args;
    for (std::string word; example >> word;) {
        if (word == "runs/*.csv") {
            args.insert(args.end(), {"runs/a.csv", "runs/b.csv"});
            continue;
        }
        if (word.size() > 1 && word.front() == '\'' && word.back() == '\'')
            word = word.substr(1, word.size() - 2);
        args.push_back(word);
    }
    const SorvelRun result = Run(args);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    EXPECT_THAT(result.strOut, StartsWith("runs/a.csv\t"));
    EXPECT_THAT(result.strOut, HasSubstr("\nruns/b.csv\t"));
    EXPECT_EQ(Outputs().size(), 2u);
}

TEST_F(BatchFilesTest, StandardInputIsOneOfTheFilesCalledStdin)
{
    m_scratch.Write("a.csv", "1\n2\n");
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ASSERT_EQ(::write(pipe[1], "3\n4\n", 4), 4);
    ::close(pipe[1]);
    RunOptions options;
    options.nStdin = pipe[0];
    const SorvelRun result
        = Run({"a.csv", "-", "--single", "1", "--readout", "--export", "out/{stem}.csv", "-j", "2"},
            options);
    ::close(pipe[0]);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "a.csv\tValue[1] = 2.00\n-\tValue[1] = 4.00\n");
    EXPECT_EQ(Outputs(), (std::set<std::string> {"a.csv", "stdin.csv"}));
    EXPECT_EQ(m_scratch.Read("out/stdin.csv"), "3\n4\n");

    // An empty standard input is an empty document: nothing to select, named "stdin".
    const SorvelRun empty = Run({"a.csv", "-", "--single", "1", "--readout"});
    EXPECT_EQ(empty.nExitCode, 2);
    EXPECT_EQ(empty.strOut, "a.csv\tValue[1] = 2.00\n");
    EXPECT_THAT(empty.strErr, HasSubstr("stdin: --single: the document has no samples"));
}

TEST_F(BatchFilesTest, ProgressShowsOnATerminalOnlyAndIsClearedAtTheEnd)
{
    std::vector<std::string> args {"--fourier", "--readout"};
    for (int k = 0; k < 40; ++k)
        args.push_back(WriteRun(k));
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        std::vector<std::string> withJobs = args;
        withJobs.insert(withJobs.end(), {"-j", jobs});
        RunOptions options;
        options.bStderrTerminal = true;
        const SorvelRun shown = Run(withJobs, options);
        const std::string& text = shown.strErr;
        EXPECT_EQ(shown.nExitCode, 0);
        EXPECT_EQ(std::count(shown.strOut.begin(), shown.strOut.end(), '\n'), 40);
        // Redrawn in place ("\r", then the line, then erase to its end), never scrolled, and
        // taken away at the end.
        EXPECT_THAT(text, HasSubstr("/40 files ("));
        EXPECT_THAT(text, HasSubstr("%), 0:00 elapsed"));
        EXPECT_THAT(text, Not(HasSubstr("\n")));
        EXPECT_TRUE(text.size() >= 4 && text.substr(text.size() - 4) == "\r\033[K") << text;

        // The same run with standard error a pipe: nothing at all.
        const SorvelRun quiet = Run(withJobs);
        EXPECT_EQ(quiet.nExitCode, 0);
        EXPECT_EQ(quiet.strErr, "");
        EXPECT_EQ(quiet.strOut, shown.strOut);
    }
    // One FILE on a terminal: no progress line either.
    RunOptions options;
    options.bStderrTerminal = true;
    const SorvelRun one = Run({"run100.csv", "--readout"}, options);
    EXPECT_EQ(one.nExitCode, 0);
    EXPECT_EQ(one.strErr, "");
}

// Ctrl+C reaches the whole process group, as a terminal sends it; a signal to the starting
// process alone must stop its workers too.
TEST_F(BatchFilesTest, InterruptStopsEveryWorkerAndLeavesNoTemporaryFile)
{
    std::vector<std::string> args {"-j", "4", "--fourier", "--export", "out/{stem}.png"};
    for (int k = 0; k < 400; ++k)
        args.push_back(WriteRun(k));
    for (const bool bWholeGroup : {true, false}) {
        SCOPED_TRACE(bWholeGroup ? "SIGINT to the group" : "SIGTERM to the starting process");
        pid_t group = 0;
        RunOptions options;
        options.whileRunning = [&](pid_t pid) {
            group = pid;
            // Once the workers are busy writing.
            const std::size_t nBefore = Outputs().size();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (Outputs().size() < nBefore + 8 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ::kill(bWholeGroup ? -pid : pid, bWholeGroup ? SIGINT : SIGTERM);
        };
        const SorvelRun result = Run(args, options);
        EXPECT_FALSE(result.bTimedOut);
        EXPECT_EQ(result.nSignal, bWholeGroup ? SIGINT : SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (::kill(-group, 0) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_NE(::kill(-group, 0), 0) << "a worker is still running";
        const std::set<std::string> outputs = Outputs();
        EXPECT_LT(outputs.size(), 400u);
        for (const std::string& name : outputs)
            EXPECT_NE(name.front(), '.') << "temporary file left: " << name;
    }
}

} // namespace
