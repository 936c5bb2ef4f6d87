// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tests' runner of the built program: what each run gets whatever this process has, so
// that no test reads or writes another's profile or depends on the shell it was started from.
#include "RunSorvel.h"
#include "ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Sets a variable of this process for the scope, then puts back what was there.
class CEnvironmentVariable
{
public:
    CEnvironmentVariable(const char* pszName, const std::string& value)
        : m_strName(pszName)
    {
        if (const char* pszOld = std::getenv(pszName))
            m_old = pszOld;
        ::setenv(pszName, value.c_str(), 1);
    }
    ~CEnvironmentVariable()
    {
        if (m_old)
            ::setenv(m_strName.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_strName.c_str());
    }

private:
    std::string m_strName;
    std::optional<std::string> m_old;
};

// A windowed run reads the profile and writes back what it kept of a list with an entry too
// long. The profile this process names is never the run's; one the options name is.
TEST(RunSorvelTest, EachRunHasAProfileOfItsOwnUnlessTheOptionsNameOne)
{
    CScratch home;
    ASSERT_TRUE(home.IsValid());
    ASSERT_EQ(::mkdirat(home.Fd(), "Local AppWizard-Generated Applications", 0755), 0);
    const std::string profile = "Local AppWizard-Generated Applications/Sorvel.conf";
    home.Write("a.csv", "1\n2\n");
    // Its first entry is longer than a path may be.
    const std::string stored = "[RecentFiles]\nsize=2\n1\\path=/" + std::string(5000, 'x')
        + "\n2\\path=" + (home / "a.csv") + "\n";
    home.Write(profile, stored);
    const CEnvironmentVariable inherited("XDG_CONFIG_HOME", home.Path());
    const CEnvironmentVariable seam("SORVEL_TEST_STOP_BEFORE_RENAME", "1");
    RunOptions options;
    options.windowSystem = WindowSystem::Offscreen;

    const SorvelRun own = RunSorvel({home / "missing.csv"}, options);
    EXPECT_EQ(own.nExitCode, 1) << own.strErr;
    EXPECT_THAT(own.strErr, HasSubstr("missing.csv"));
    EXPECT_TRUE(home.Read(profile) == stored); // (not printed: it is 5 KB long)

    // Named by the options, or by a variable of theirs: the run reads and writes that one.
    for (const bool bVariable : {false, true}) {
        SCOPED_TRACE(bVariable ? "a variable of the options" : "strConfigHome");
        home.Write(profile, stored);
        RunOptions shared = options;
        if (bVariable)
            shared.environment.push_back({"XDG_CONFIG_HOME", home.Path()});
        else
            shared.strConfigHome = home.Path();
        const SorvelRun run = RunSorvel({home / "missing.csv"}, shared);
        EXPECT_EQ(run.nExitCode, 1) << run.strErr;
        const std::string saved = home.Read(profile);
        EXPECT_LT(saved.size(), 1000u); // the entry too long is gone
        EXPECT_THAT(saved.substr(0, 1000), HasSubstr("size=1\n"));
    }
}

// Standard input as bytes or closed, and a test seam as a variable of the options: each
// reaches the program, and the same seam set in this process does not.
TEST(RunSorvelTest, StreamsAndEnvironmentAreTheOptions)
{
    CScratch scratch;
    ASSERT_TRUE(scratch.IsValid());
    const CEnvironmentVariable seam("SORVEL_TEST_STOP_BEFORE_RENAME", "1");
    RunOptions options;
    options.strWorkingDirectory = scratch.Path();
    options.stdinBytes = "5\n7\n";
    const SorvelRun piped = RunSorvel({"-", "--single", "1", "--export", "out.csv"}, options);
    EXPECT_EQ(piped.nExitCode, 0) << piped.strErr;
    EXPECT_EQ(scratch.Read("out.csv"), "5\n7\n"); // written, not stopped before the rename

    options.stdinBytes.reset();
    options.bCloseStdin = true;
    const SorvelRun closed = RunSorvel({"-", "--readout"}, options);
    EXPECT_NE(closed.nExitCode, 0);
    EXPECT_THAT(closed.strErr, HasSubstr("stdin"));

    options.bCloseStdin = false;
    options.environment.push_back({"SORVEL_TEST_STOP_BEFORE_RENAME", "1"});
    CSorvelProcess stopped({"-", "--export", "stopped.csv"}, options);
    EXPECT_TRUE(stopped.WaitUntilStopped()) << stopped.Finish().strErr;
}

// The window system the options ask for, and a variable of the options over it.
TEST(RunSorvelTest, WindowSystemIsTheOptionsOwn)
{
    CScratch scratch;
    ASSERT_TRUE(scratch.IsValid());
    const CEnvironmentVariable inherited("QT_QPA_PLATFORM", "offscreen");
    struct Case
    {
        const char* pszWhat;
        WindowSystem windowSystem;
        std::vector<std::pair<std::string, std::string>> environment;
        bool bWindow; // whether the run got as far as its window
    };
    const Case cases[] = {
        {"none", WindowSystem::None, {}, false},
        {"offscreen", WindowSystem::Offscreen, {}, true},
        {"none, then named", WindowSystem::None, {{"QT_QPA_PLATFORM", "offscreen"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        RunOptions options;
        options.windowSystem = c.windowSystem;
        options.environment = c.environment;
        const SorvelRun run = RunSorvel({scratch / "missing.csv"}, options);
        EXPECT_EQ(run.nExitCode, 1);
        EXPECT_EQ(run.strErr.find("no display") == std::string::npos, c.bWindow) << run.strErr;
    }
}

// Two workers that stop before putting their files in place (the tests' build stops them) keep
// the run from ever ending, and hold its output pipes open. At the time-out, and when the
// process object goes without Finish, the run ends with every process it started, and the
// reader does not wait on the pipes: no member of its group is left, stopped or as a zombie.
// None of it needs /proc.
TEST(RunSorvelTest, AStuckRunEndsWithEveryProcessItStarted)
{
    CScratch scratch;
    ASSERT_TRUE(scratch.IsValid());
    scratch.Write("a.csv", "1\n2\n");
    scratch.Write("b.csv", "3\n4\n");
    ASSERT_EQ(::mkdirat(scratch.Fd(), "o", 0755), 0);
    RunOptions options;
    options.strWorkingDirectory = scratch.Path();
    options.environment.push_back({"SORVEL_TEST_STOP_BEFORE_RENAME", "1"});
    options.nTimeoutMs = 1000;
    const std::vector<std::string> args {"a.csv", "b.csv", "--export", "o/{stem}.png", "-j", "2"};
    const auto groupIsGone = [](pid_t group) {
        errno = 0;
        return ::kill(-group, 0) == -1 && errno == ESRCH;
    };

    pid_t group = -1;
    SorvelRun run;
    EXPECT_NONFATAL_FAILURE(
        {
            CSorvelProcess process(args, options);
            group = process.Pid();
            run = process.Finish();
        },
        "the program did not end within 1000 ms");
    ASSERT_GT(group, 0);
    EXPECT_TRUE(run.bTimedOut);
    EXPECT_TRUE(groupIsGone(group));

    {
        CSorvelProcess process(args, options);
        group = process.Pid();
        ASSERT_GT(group, 0);
    }
    EXPECT_TRUE(groupIsGone(group));
}

} // namespace
