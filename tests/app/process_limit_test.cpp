// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window where no thread can be made, as under a container's process limit: the program
// runs in a child process of this test, as a user other than root (whose limit the kernel
// ignores) with RLIMIT_NPROC at 1.
#include "ScratchFolder.h"
#include "app/TavinApp.h"
#include "document/TavinDoc.h"
#include "framework/BusyWork.h"
#include "framework/Dialog.h"
#include "framework/MultiDocTemplate.h"
#include "res/Resource.h"
#include "res/SorvelResources.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's exit statuses.
constexpr int kAllWell = 0;
constexpr int kNoLimitHere = 77;
constexpr int kNotStarted = 2;
constexpr int kNotRead = 3;
constexpr int kNoSpectrum = 4;
constexpr int kThrew = 5;

void* Nothing(void*)
{
    return nullptr;
}

// Whether a thread can still be started.
bool ThreadStarts()
{
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, Nothing, nullptr) != 0)
        return false;
    ::pthread_join(thread, nullptr);
    return true;
}

// In a child: becomes a user other than root (whose limit the kernel ignores) and limits the
// processes to 1. kAllWell when no thread can be started any more.
int LimitThreads()
{
    if (::geteuid() == 0
        && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        return kNoLimitHere;
    const rlimit limit {1, 1};
    if (::setrlimit(RLIMIT_NPROC, &limit) != 0 || ThreadStarts())
        return kNoLimitHere;
    return kAllWell;
}

// In the child: opens path in the window and computes its spectrum, with no thread to be had.
int RunWindowWithoutThreads(const std::string& path, const std::string& configHome)
{
    if (const int nCode = LimitThreads(); nCode != kAllWell)
        return nCode;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    char name[] = "sorvel";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QApplication qtApp(argc, argv);
    AfxSetResources(SorvelResources());
    AfxSetMessageBoxHook([](const CString&, UINT) { return IDOK; });
    AfxSetBusyRunner(AfxWindowBusyRunner());
    CTavinApp app;
    app.SetArguments({});
    if (!app.InitInstance())
        return kNotStarted;
    auto* pDoc = dynamic_cast<CTavinDoc*>(app.OpenDocumentFile(path.c_str()));
    if (!pDoc || pDoc->GetCount() != 1000)
        return kNotRead;
    const std::size_t nDocuments = app.m_pDocTemplate->GetDocuments().size();
    pDoc->OnCmdMsg(ID_CALC_FOURIER, nullptr);
    if (app.m_pDocTemplate->GetDocuments().size() != nDocuments + 1)
        return kNoSpectrum;
    return kAllWell;
}

// A scratch folder that the child's user can read, with the samples 1..1000 in in.csv.
class ProcessLimitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsValid());
        std::string samples;
        for (int i = 1; i <= 1000; ++i)
            samples += std::to_string(i) + "\n";
        m_scratch.Write("in.csv", samples);
        ASSERT_EQ(::mkdirat(m_scratch.Fd(), "config", 0777), 0);
        ASSERT_EQ(::fchmod(m_scratch.Fd(), 0755), 0);
        ASSERT_EQ(::fchmodat(m_scratch.Fd(), "in.csv", 0644, 0), 0);
        ASSERT_EQ(::fchmodat(m_scratch.Fd(), "config", 0777, 0), 0);
    }

    // Runs body in a child process, its standard error into m_strErr, and waits for it up to
    // 60 s (then kills it). Its exit status, or -1 when it did not exit by itself.
    int InChild(const std::function<int()>& body)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return -1;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child never returns into the test: its status alone tells.
            ::dup2(fds[1], STDERR_FILENO);
            int nCode = kThrew;
            try {
                nCode = body();
            } catch (...) {
            }
            ::_exit(nCode);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            ADD_FAILURE() << "no child";
            return -1;
        }
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        int nStatus = 0;
        pid_t nDone = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto drain = [&] {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
                m_strErr.append(buffer, static_cast<std::size_t>(n));
        };
        while ((nDone = ::waitpid(pid, &nStatus, WNOHANG)) == 0
            && std::chrono::steady_clock::now() < deadline) {
            drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (nDone == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &nStatus, 0);
            ADD_FAILURE() << "the child did not finish within 60 s";
        }
        drain();
        ::close(fds[0]);
        if (!WIFEXITED(nStatus)) {
            ADD_FAILURE() << "ended by signal " << WTERMSIG(nStatus);
            return -1;
        }
        return nDone == 0 ? -1 : WEXITSTATUS(nStatus);
    }

    CScratch m_scratch;
    std::string m_strErr;
};

constexpr const char* kNoLimitReason
    = "no process limit can be set here (no user to become, or no RLIMIT_NPROC)";

TEST_F(ProcessLimitTest, TheWindowReadsAndComputesOnItsOwnThreadWhenNoThreadCanBeMade)
{
    const int nCode = InChild(
        [this] { return RunWindowWithoutThreads(m_scratch / "in.csv", m_scratch / "config"); });
    if (nCode == kNoLimitHere)
        GTEST_SKIP() << kNoLimitReason;
    EXPECT_EQ(nCode, kAllWell)
        << "2: the window did not start, 3: the file was not read, 4: no spectrum, 5: it threw\n"
        << m_strErr;
}

// A window system of its own (xcb here) starts threads that Qt cannot do without: the program
// says so and fails instead of waiting for ever.
TEST_F(ProcessLimitTest, AWindowOnAWindowSystemSaysThatItNeedsThreads)
{
    const std::string path = m_scratch / "in.csv";
    const int nCode = InChild([&path] {
        if (const int nLimited = LimitThreads(); nLimited != kAllWell)
            return nLimited;
        // LeakSanitizer's check at the end runs in a process of its own, which cannot start.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(asan ? asan : "") + ":detect_leaks=0";
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("DISPLAY", ":4711", 1);
        ::execl(SORVEL_BINARY, "sorvel", path.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    if (nCode == kNoLimitHere)
        GTEST_SKIP() << kNoLimitReason;
    EXPECT_EQ(nCode, 1);
    EXPECT_EQ(m_strErr,
        "Sorvel: cannot open a window: no thread can be made (the limit on processes, ulimit "
        "-u, is reached), and the window system needs threads of its own.\nOptions that write "
        "files work without one; see --help.\n");
}

} // namespace
