// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/WindowlessRun.h"

#include <QFont>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Start-up probes and the process-wide flag that separate a windowless run from one with windows.
// CWinApp::Run checks descriptors before it makes the application object, checks threads only for
// a run with windows, and sets the flag once the object exists. Both probes take the real
// resource, give it back at once and print their own message on failure, so the caller only has to
// return 1.
bool g_bWindowless = false;

constexpr int kWindowDescriptors = 12;
constexpr int kWindowlessDescriptors = 6;

// How many more descriptors this process can open, up to nWanted: it opens them to find out
// (the limit alone does not say how many are taken) and closes them again.
int FreeDescriptors(int nWanted)
{
    std::vector<int> opened;
    while (static_cast<int>(opened.size()) < nWanted) {
        // Duplicating standard error needs no file to open; if it is closed, the first call fails
        // and the count is 0.
        const int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            break;
        opened.push_back(fd);
    }
    for (int fd : opened)
        ::close(fd);
    return static_cast<int>(opened.size());
}
} // namespace

bool AfxHasDescriptorsForWindowSystem(bool bWindowless, const char* pszAppName)
{
    const int nWanted = bWindowless ? kWindowlessDescriptors : kWindowDescriptors;
    const int nFree = FreeDescriptors(nWanted);
    // The probe stops at nWanted, so nFree is exact only on failure: a windowless run with 4 left
    // gets 4 < 6 and reports both numbers.
    if (nFree >= nWanted)
        return true;
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // No limit is printed as -1.
    const long long nLimit
        = limit.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long long>(limit.rlim_cur);
    std::fprintf(stderr,
        "%s: too few file descriptors: the limit (ulimit -n) is %lld, which leaves %d free; %s "
        "needs %d. Raise the limit and start again.\n",
        pszAppName, nLimit, nFree, bWindowless ? "a run without windows" : "a run with windows",
        nWanted);
    return false;
}

namespace {
void* EndAtOnce(void*)
{
    return nullptr;
}
} // namespace

bool AfxCanStartWindowSystemThreads(const char* pszAppName)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Only the prefix is compared, so a platform name followed by options, such as
    // "offscreen:...", matches too.
    if (platform
        && (std::strncmp(platform, "offscreen", 9) == 0
            || std::strncmp(platform, "minimal", 7) == 0))
        return true;
    pthread_t thread;
    // Joined at once, so that the probe's thread is gone before Qt starts its own.
    if (::pthread_create(&thread, nullptr, EndAtOnce, nullptr) == 0) {
        ::pthread_join(thread, nullptr);
        return true;
    }
    std::fprintf(stderr,
        "%s: cannot open a window: no thread can be made (the limit on processes, ulimit -u, "
        "is reached), and the window system needs threads of its own.\nOptions that write "
        "files work without one; see --help.\n",
        pszAppName);
    return false;
}

bool AfxIsWindowlessRun()
{
    return g_bWindowless;
}

void AfxSetWindowlessRun(bool bWindowless)
{
    // Clearing the flag leaves the font as it is; a run with only a QCoreApplication fails the
    // cast and sets none.
    g_bWindowless = bWindowless;
    // Qt's own default for a desktop it knows nothing of, which the offscreen platform takes.
    if (bWindowless && qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && QGuiApplication::platformName() == QLatin1String("minimal"))
        QGuiApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
}

const char* AfxWindowlessPlatform(bool bDrawsWithFonts)
{
    return bDrawsWithFonts ? "offscreen" : "minimal";
}

QIcon CWindowlessStyle::standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const
{
    return {};
}
