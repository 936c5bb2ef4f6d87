// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Batch runs at the edges of the system: standard input as a file or closed, export targets
// that are one file through links, deaths of the program or a worker, resource limits (file
// size, memory, descriptors), the window system a run starts, names with control bytes in the
// readout table, and the number of workers. The built program runs as a process in the
// test's own folder.
#include "RunSorvel.h"
#include "ScratchFolder.h"
#include "ScratchRunTest.h"

#include "app/BatchCommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kThreeSamples = "1\n2\n3\n";

class BatchEdgesTest : public CScratchRunTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsValid());
        for (const char* folder : {"o", "x", "y"})
            ASSERT_EQ(::mkdirat(m_scratch.Fd(), folder, 0755), 0);
    }
};

// Standard input redirected from a file is that file: no export may replace it, whichever FILE
// would write it and however many workers run, and the run stops before any FILE is read.
TEST_F(BatchEdgesTest, StandardInputFromAFileIsNeverExportedOnto)
{
    m_scratch.Write("b.csv", kThreeSamples);
    struct Case
    {
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {{"-", "--export", "o/b.csv"}},
        {{"b.csv", "-", "--export", "o/{stem}.csv", "-j", "1"}},
        {{"b.csv", "-", "--export", "o/{stem}.csv", "-j", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        m_scratch.Write("o/b.csv", "7\n");
        const int nStdin = ::open((m_scratch / "o/b.csv").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(nStdin, 0);
        RunOptions options;
        options.nStdin = nStdin;
        const SorvelRun result = Run(c.args, options);
        ::close(nStdin);
        EXPECT_EQ(result.nExitCode, 2) << result.strErr;
        EXPECT_THAT(result.strErr, HasSubstr("\"o/b.csv\" is the input file \"stdin\""));
        EXPECT_EQ(m_scratch.Read("o/b.csv"), "7\n");
        EXPECT_EQ(m_scratch.Entries("o"), std::set<std::string>({"b.csv"}));
    }
}

// Export names that differ but reach one file: through a dangling or a live symbolic link, a
// hard link, ".." or a linked folder. Every one is a usage error before any FILE runs; two
// links to one device take both exports in turn.
TEST_F(BatchEdgesTest, ExportTargetsThatAreOneFileAreAUsageError)
{
    m_scratch.Write("x/p.csv", kThreeSamples);
    m_scratch.Write("y/q.csv", "4\n5\n");
    struct Case
    {
        const char* pszName;
        std::vector<std::string> setup; // shell commands run in the folder first
        std::string strExport;
        int nExitCode;
    };
    const std::vector<Case> cases = {
        {"dangling link", {"ln -s q.csv o/p.csv"}, "o/{stem}.csv", 2},
        {"link to a file", {"echo 9 > o/q.csv", "ln -s q.csv o/p.csv"}, "o/{stem}.csv", 2},
        {"hard link", {"echo 9 > o/q.csv", "ln o/q.csv o/p.csv"}, "o/{stem}.csv", 2},
        {"dot dot", {"mkdir o/p o/q"}, "o/{stem}/../r.csv", 2},
        {"linked folder", {"mkdir o/p", "ln -s p o/q"}, "o/{stem}/r.csv", 2},
        {"links to a device", {"ln -s /dev/null o/p.csv", "ln -s /dev/null o/q.csv"},
            "o/{stem}.csv", 0},
    };
    for (const Case& c : cases) {
        for (const char* pszJobs : {"1", "2"}) {
            SCOPED_TRACE(std::string(c.pszName) + ", -j " + pszJobs);
            ASSERT_EQ(std::system((
                          "rm -rf '" + (m_scratch / "o") + "' && mkdir '" + (m_scratch / "o") + "'")
                                      .c_str()),
                0);
            for (const std::string& command : c.setup)
                ASSERT_EQ(std::system(("cd '" + m_scratch.Path() + "' && " + command).c_str()), 0);
            const std::set<std::string> before = m_scratch.Entries("o");
            const SorvelRun result
                = Run({"x/p.csv", "y/q.csv", "--export", c.strExport, "-j", pszJobs});
            EXPECT_EQ(result.nExitCode, c.nExitCode) << result.strErr;
            if (c.nExitCode == 2) {
                EXPECT_THAT(result.strErr, HasSubstr("are the same file"));
                EXPECT_THAT(result.strErr, HasSubstr("\"x/p.csv\" and \"y/q.csv\""));
                EXPECT_EQ(m_scratch.Entries("o"), before);
            }
            if (std::string(c.pszName) == "link to a file") {
                EXPECT_EQ(m_scratch.Read("o/q.csv"), "9\n");
            }
        }
    }
}

// The ids of the processes whose parent is pid.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::ifstream list(
        "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child = 0; list >> child;)
        children.push_back(child);
    return children;
}

// The state letter of process pid ('T' when stopped), or 0 when it is gone.
char StateOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t nClose = line.rfind(')');
    return nClose == std::string::npos || nClose + 2 >= line.size() ? 0 : line[nClose + 2];
}

// Two workers, each stopped with its picture complete and not yet in place; one is killed
// outright. No handler runs, yet nothing of its file is left; its FILE is reported with the
// signal's name, and the other worker's export arrives.
TEST_F(BatchEdgesTest, WorkerKilledOutrightLeavesNothingAndIsNamedWithItsSignal)
{
    // The workers and their states are found in /proc: without it they would wait stopped.
    ASSERT_EQ(::access("/proc/self/task", F_OK), 0) << "no /proc: the workers cannot be found";
    m_scratch.Write("x/a.csv", kThreeSamples);
    m_scratch.Write("x/b.csv", "4\n5\n");
    pid_t killed = 0;
    RunOptions options;
    options.environment.push_back({"SORVEL_TEST_STOP_BEFORE_RENAME", "1"});
    options.whileRunning = [&killed](pid_t pid) {
        std::vector<pid_t> workers;
        const auto bothStopped = [&] {
            workers = ChildrenOf(pid);
            return workers.size() == 2 && StateOf(workers[0]) == 'T' && StateOf(workers[1]) == 'T';
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!bothStopped() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!bothStopped()) {
            ::kill(-pid, SIGKILL); // the program leads the group its workers are in
            FAIL() << "the workers did not both stop before putting their files in place";
        }
        killed = workers[0];
        ::kill(workers[0], SIGKILL);
        ::kill(workers[1], SIGCONT);
    };
    const SorvelRun result
        = Run({"x/a.csv", "x/b.csv", "--export", "o/{stem}.png", "-j", "2"}, options);
    ASSERT_NE(killed, 0);
    EXPECT_EQ(result.nExitCode, 1) << result.strErr;
    EXPECT_THAT(result.strErr, HasSubstr("killed by signal SIGKILL"));
    const std::set<std::string> outputs = m_scratch.Entries("o");
    ASSERT_EQ(outputs.size(), 1u) << ::testing::PrintToString(outputs);
    const std::string survivor = *outputs.begin();
    EXPECT_TRUE(survivor == "a.png" || survivor == "b.png") << survivor;
    // The FILE named in the message is the one whose export is missing.
    EXPECT_THAT(result.strErr,
        HasSubstr(std::string("\"x/") + (survivor == "a.png" ? "b" : "a") + ".csv\": "));
}

// A file-size limit fails the write ("File too large", exit 1) instead of killing the program,
// and leaves nothing.
TEST_F(BatchEdgesTest, FileSizeLimitIsAFailedWrite)
{
    m_scratch.Write("x/a.csv", kThreeSamples);
    RunOptions options;
    options.limits = {{RLIMIT_FSIZE, 4096}};
    const SorvelRun result = Run({"x/a.csv", "--dummy", "--export", "o/a.pdf"}, options);
    EXPECT_EQ(result.nSignal, 0);
    EXPECT_EQ(result.nExitCode, 1) << result.strErr;
    EXPECT_THAT(result.strErr, HasSubstr("cannot write \"o/a.pdf\": File too large"));
    EXPECT_TRUE(m_scratch.Entries("o").empty());
}

// Memory that runs out while a PDF is made (its engine compresses the whole page at the end):
// the FILE gets a message naming it, the run goes on with the next FILE and exits 1, and no
// file is left. Limits are scanned from "the program cannot start" to "it fits"; at none may
// the program abort on the exception. (At the tightest limits Qt's own unchecked allocations
// may still crash it while drawing; those runs only have to leave no file.)
TEST_F(BatchEdgesTest, RunningOutOfMemoryFailsOneFileAndTheOthersGoOn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#else
    m_scratch.Write("x/a.csv", kThreeSamples);
    m_scratch.Write("x/b.csv", "4\n5\n");
    int nBothWentOn = 0;
    for (rlim_t nMegabytes = 64; nMegabytes <= 192; nMegabytes += 4) {
        SCOPED_TRACE(std::to_string(nMegabytes) + " MB");
        ASSERT_EQ(std::system(("rm -f '" + m_scratch.Path() + "'/o/*").c_str()), 0);
        RunOptions options;
        options.limits = {{RLIMIT_AS, nMegabytes << 20}};
        // Below some limits the program never reaches its own code: the loader, or a shared
        // library's initialiser (Qt Gui's throws std::bad_alloc there), runs out first, and
        // where that falls moves with the program's size. --version needs no more than the
        // start, so the limits where it fails are those.
        if (Run({"--version"}, options).nExitCode != 0)
            continue;
        const SorvelRun result = Run(
            {"x/a.csv", "x/b.csv", "--dummy", "--export", "o/{stem}.pdf", "-j", "1"}, options);
        EXPECT_NE(result.nSignal, SIGABRT) << result.strErr;
        EXPECT_THAT(m_scratch.Entries("o"), Not(::testing::Contains(::testing::StartsWith("."))));
        if (result.nSignal != 0 || result.strErr.find("out of memory") == std::string::npos)
            continue; // it could not start, Qt crashed, or everything fitted
        EXPECT_EQ(result.nExitCode, 1);
        if (result.strErr.find("Sorvel: out of memory\n") != std::string::npos)
            continue; // while starting, before any FILE
        int nReported = 0;
        for (const std::string stem : {"a", "b"}) {
            const bool bWritten = m_scratch.Entries("o").count(stem + ".pdf") == 1;
            const bool bReported
                = result.strErr.find("x/" + stem + ".csv: out of memory") != std::string::npos;
            EXPECT_NE(bWritten, bReported) << stem << "\n" << result.strErr;
            nReported += bReported ? 1 : 0;
        }
        nBothWentOn += nReported == 2 ? 1 : 0;
    }
    EXPECT_GT(nBothWentOn, 0) << "no limit made both FILEs run out of memory in turn";
#endif
}

// A closed standard input is not an empty file: "-" fails to open with EBADF, and the other
// FILEs still run.
TEST_F(BatchEdgesTest, ClosedStandardInputCannotBeRead)
{
    m_scratch.Write("x/a.csv", kThreeSamples);
    RunOptions options;
    options.bCloseStdin = true;
    const SorvelRun alone = Run({"-", "--export", "o/out.csv"}, options);
    EXPECT_EQ(alone.nExitCode, 1);
    EXPECT_THAT(alone.strErr, HasSubstr("\"stdin\": Bad file descriptor"));
    EXPECT_TRUE(m_scratch.Entries("o").empty());

    const SorvelRun mixed = Run({"x/a.csv", "-", "--single", "1", "--readout"}, options);
    EXPECT_EQ(mixed.nExitCode, 1);
    EXPECT_EQ(mixed.strOut, "x/a.csv\tValue[1] = 2.00\n");
    EXPECT_THAT(mixed.strErr, HasSubstr("Bad file descriptor"));
}

// Too few descriptors for the window system: a message naming the limit, exit 1, for a run
// with windows and a run without.
TEST_F(BatchEdgesTest, TooFewFileDescriptorsAreNamedBeforeTheWindowSystemStarts)
{
    m_scratch.Write("x/a.csv", kThreeSamples);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks need a few descriptors to work at all.
    constexpr rlim_t kLimit = 6;
#else
    constexpr rlim_t kLimit = 4;
#endif
    RunOptions options;
    options.limits = {{RLIMIT_NOFILE, kLimit}};
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             {"x/a.csv", "--export", "o/a.png"}, {"x/a.csv"}, {"--help"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const SorvelRun result = Run(args, options);
        EXPECT_EQ(result.nExitCode, 1);
        EXPECT_THAT(result.strErr,
            HasSubstr(
                "too few file descriptors: the limit (ulimit -n) is " + std::to_string(kLimit)));
        EXPECT_THAT(result.strErr, Not(HasSubstr("platform plugin")));
    }
    EXPECT_TRUE(m_scratch.Entries("o").empty());
}

// A run that only reads, computes and writes text starts no window system at all, not even
// the offscreen or minimal platform; one that draws a picture starts the platform it draws
// on. The dynamic loader's own log (LD_DEBUG) tells which plugins the process loaded.
TEST_F(BatchEdgesTest, OnlyRunsThatDrawStartAPlatformPlugin)
{
    m_scratch.Write("x/a.csv", "1\n5\n3\n2\n");
    struct Case
    {
        std::vector<std::string> args;
        const char* pszPlatform; // the plugin loaded, or nullptr for none
    };
    const std::vector<Case> cases = {
        {{"x/a.csv", "--range", "0:3", "--rms", "--readout"}, nullptr},
        {{"x/a.csv", "--fourier", "--single", "1", "--readout"}, nullptr},
        {{"x/a.csv", "--export", "o/a.csv"}, nullptr},
        {{"x/a.csv", "--export", "o/a.svg"}, "libqminimal.so"},
        {{"x/a.csv", "--export", "o/a.png"}, "libqoffscreen.so"},
        {{"x/a.csv", "--export", "o/a.pdf"}, "libqoffscreen.so"},
    };
    int nCase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const std::string log = "ld" + std::to_string(nCase++);
        RunOptions options;
        options.environment
            = {{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", m_scratch.Path() + "/" + log}};
        const SorvelRun result = Run(c.args, options);
        ASSERT_EQ(result.nExitCode, 0) << result.strErr;
        std::string loaded;
        for (const std::string& name : m_scratch.Entries())
            if (name.rfind(log + ".", 0) == 0)
                loaded += m_scratch.Read(name);
        ASSERT_THAT(loaded, HasSubstr("libQt6Core.so")); // the log was written
        if (c.pszPlatform)
            EXPECT_THAT(loaded, HasSubstr(std::string("/platforms/") + c.pszPlatform));
        else
            EXPECT_THAT(loaded, Not(HasSubstr("/plugins/")));
    }
}

// The FILE column of the readout table keeps one line per FILE and two columns: a newline,
// TAB, CR, ESC or a C1 control (NEL, CSI) in a name is written \xHH, as in the messages, and a
// backslash \\, so that a name that reads like an escape shows apart from the name it escapes.
TEST_F(BatchEdgesTest, ReadoutTableEscapesControlBytesInNames)
{
    const std::vector<std::pair<std::string, std::string>> names = {
        {"a\nb.csv", "a\\x0Ab.csv"},
        {"a\\x0Ab.csv", "a\\\\x0Ab.csv"},
        {"c\td.csv", "c\\x09d.csv"},
        {"e\rf\x1b[2J.csv", "e\\x0Df\\x1B[2J.csv"},
        {"g\xC2\x85h\xC2\x9B"
         "2J.csv",
            "g\\xC2\\x85h\\xC2\\x9B2J.csv"},
        {"plain.csv", "plain.csv"},
    };
    std::vector<std::string> args;
    std::string expected;
    for (const auto& [name, shown] : names) {
        m_scratch.Write(name, kThreeSamples);
        args.push_back(name);
        expected += shown + "\tValue[2] = 3.00\n";
    }
    args.insert(args.end(), {"--single", "2", "--readout"});
    const SorvelRun result = Run(args);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, expected);

    // The messages write them alike: a FILE that cannot be opened, a warning naming a FILE.
    m_scratch.Write("i\xC2\x85j.csv", "x\n");
    const SorvelRun named = Run({"i\xC2\x85j.csv", "k\\l\xC2\x9B.csv", "--single", "0"});
    EXPECT_EQ(named.nExitCode, 1);
    EXPECT_THAT(named.strErr,
        HasSubstr("Sorvel: i\\xC2\\x85j.csv: warning: 1 line read as 0, not an integer"));
    EXPECT_THAT(named.strErr, HasSubstr("\"k\\\\l\\xC2\\x9B.csv\": No such file"));
    EXPECT_THAT(named.strErr, Not(HasSubstr("\xC2")));
}

// Every message that quotes what was typed escapes it as the names are escaped: an option, a
// value, a file past the one to print, a missing export folder. A raw CSI or ESC would drive
// the terminal the message is read on.
TEST_F(BatchEdgesTest, MessagesEscapeWhatWasTyped)
{
    const std::string odd = "q\xC2\x9B\x1B\\";
    const std::string shown = "q\\xC2\\x9B\\x1B\\\\";
    m_scratch.Write("a.csv", kThreeSamples);
    struct Case
    {
        std::vector<std::string> args;
        std::string strExpected;
    };
    const std::vector<Case> cases = {
        {{"a.csv", "--export", "gone" + odd + "/{stem}.png"},
            "the folder \"gone" + shown + "\" does not exist"},
        {{"a.csv", "--jobs", odd}, "--jobs: \"" + shown + "\" is not a number"},
        {{"--x" + odd}, "unknown option --x" + shown + " ("},
        {{"--print", "a.csv", odd}, "(\"" + shown + "\" is one too many)"},
        {{"a.csv", "--single", "--x" + odd}, ", not --x" + shown},
    };
    for (const Case& c : cases) {
        const SorvelRun result = Run(c.args);
        EXPECT_NE(result.nExitCode, 0) << c.strExpected;
        EXPECT_THAT(result.strErr, HasSubstr(c.strExpected));
        EXPECT_THAT(result.strErr, Not(HasSubstr("\xC2"))) << c.strExpected;
        EXPECT_THAT(result.strErr, Not(HasSubstr("\x1B"))) << c.strExpected;
    }
}

// -j above the processors available runs as many workers as there are processors.
TEST(BatchJobsTest, WorkersAreCappedAtTheProcessorsAvailable)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int nProcessors = CPU_COUNT(&set);
    std::vector<CString> args;
    for (int i = 0; i < 5000; ++i)
        args.push_back("run" + std::to_string(i) + ".csv");
    struct Case
    {
        std::vector<CString> jobs;
        int nExpected;
    };
    const std::vector<Case> cases = {
        {{"-j", "1024"}, nProcessors},
        {{"--jobs", "99999999999"}, nProcessors},
        {{}, nProcessors},
        {{"-j", "1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.jobs));
        std::vector<CString> line = c.jobs;
        line.insert(line.end(), {"--readout"});
        line.insert(line.end(), args.begin(), args.end());
        CBatchCommandLine cmdLine;
        AfxParseCommandLine(line, cmdLine);
        ASSERT_TRUE(cmdLine.IsBatchRun()) << cmdLine.m_strMessage;
        EXPECT_EQ(cmdLine.Jobs(), c.nExpected);
    }
}

} // namespace
