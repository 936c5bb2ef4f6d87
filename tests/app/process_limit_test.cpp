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
#include <string>
#include <thread>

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

// In the child: opens path in the window and computes its spectrum, with no thread to be had.
int RunWindowWithoutThreads(const std::string& path, const std::string& configHome)
{
    if (::geteuid() == 0
        && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        return kNoLimitHere;
    const rlimit limit {1, 1};
    if (::setrlimit(RLIMIT_NPROC, &limit) != 0 || ThreadStarts())
        return kNoLimitHere;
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

TEST(ProcessLimitTest, TheWindowReadsAndComputesOnItsOwnThreadWhenNoThreadCanBeMade)
{
    CScratch scratch;
    ASSERT_TRUE(scratch.IsValid());
    std::string samples;
    for (int i = 1; i <= 1000; ++i)
        samples += std::to_string(i) + "\n";
    scratch.Write("in.csv", samples);
    ASSERT_EQ(::mkdirat(scratch.Fd(), "config", 0777), 0);
    // The child's user reads the file and keeps its profile here.
    ASSERT_EQ(::fchmod(scratch.Fd(), 0755), 0);
    ASSERT_EQ(::fchmodat(scratch.Fd(), "in.csv", 0644, 0), 0);
    ASSERT_EQ(::fchmodat(scratch.Fd(), "config", 0777, 0), 0);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child never returns into the test: its status alone tells.
        int nCode = kThrew;
        try {
            nCode = RunWindowWithoutThreads(scratch / "in.csv", scratch / "config");
        } catch (...) {
        }
        ::_exit(nCode);
    }
    int nStatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t nDone = 0;
    while ((nDone = ::waitpid(pid, &nStatus, WNOHANG)) == 0
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (nDone == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &nStatus, 0);
        FAIL() << "the window did not finish within 60 s";
    }
    ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << WTERMSIG(nStatus);
    if (WEXITSTATUS(nStatus) == kNoLimitHere)
        GTEST_SKIP() << "no process limit can be set here (no user to become, or no RLIMIT_NPROC)";
    EXPECT_EQ(WEXITSTATUS(nStatus), kAllWell)
        << "2: the window did not start, 3: the file was not read, 4: no spectrum, 5: it threw";
}

} // namespace
