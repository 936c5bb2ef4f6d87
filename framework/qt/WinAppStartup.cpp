// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/WinAppPrivate.h"

#include "framework/BusyWork.h"
#include "framework/Wnd.h"
#include "framework/core/FileWriter.h"
#include "framework/core/Resources.h"
#include "framework/qt/IconCachingStyle.h"
#include "framework/qt/QtMessageFilter.h"
#include "framework/qt/WindowlessRun.h"

#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::unique_ptr<CCommandLineInfo> CWinApp::CreateCommandLineInfo() const
{
    return std::make_unique<CCommandLineInfo>();
}

CCommandLineInfo& CWinApp::GetCommandLineInfo()
{
    if (!d->pCmdInfo) {
        d->pCmdInfo = CreateCommandLineInfo();
        AfxParseCommandLine(d->args, *d->pCmdInfo);
    }
    return *d->pCmdInfo;
}

BOOL CWinApp::UseOffscreenPlatform(const std::vector<CString>& args) const
{
    const std::unique_ptr<CCommandLineInfo> pInfo = CreateCommandLineInfo();
    AfxParseCommandLine(args, *pInfo);
    return UseOffscreenPlatform(*pInfo);
}

BOOL CWinApp::UseOffscreenPlatform(const CCommandLineInfo& info) const
{
    // A run that only writes a text (help, version, a usage error, or the message for an empty
    // file name) shows no window; printing a file needs none either, and must work where there
    // is no display.
    if (info.WritesOnlyText())
        return TRUE;
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileOpen:
        // An empty name opens nothing: only its message is left to show.
        return info.m_strFileName.empty() ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ? FALSE : TRUE;
    default:
        return FALSE;
    }
}

BOOL CWinApp::DrawsWithFonts(const CCommandLineInfo& info) const
{
    return info.WritesOnlyText() ? FALSE : TRUE;
}

BOOL CWinApp::DrawsPictures(const CCommandLineInfo&) const
{
    // Even a run that writes only a text makes its main frame, which needs widgets.
    return TRUE;
}

BOOL CWinApp::BeforeWindowSystem(CCommandLineInfo&, int*)
{
    return TRUE;
}

namespace {
// Whether the window system can start: a display to connect to, or a platform chosen by the
// environment or by Qt's own -platform option.
bool HasDisplay(const std::vector<CString>& args)
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return std::find(args.begin(), args.end(), CString("-platform")) != args.end();
}
} // namespace

int CWinApp::Run(int argc, char** argv)
{
    // The arguments stay bytes: Qt would decode them as UTF-8, losing names that are not.
    std::vector<CString> all;
    for (int i = 1; i < argc; ++i)
        all.emplace_back(argv[i]);
    auto [windowSystem, program]
        = AfxSplitWindowSystemArguments(all, [this](const CString& name, const CString& value) {
              return TakesOwnOption(name, value) != FALSE;
          });
    SetArguments(std::move(program));
    d->windowSystemArgs = {argc > 0 ? CString(argv[0]) : m_strAppName};
    d->windowSystemArgs.insert(d->windowSystemArgs.end(), windowSystem.begin(), windowSystem.end());
    d->windowSystemArgv.clear();
    for (CString& arg : d->windowSystemArgs)
        d->windowSystemArgv.push_back(arg.data());
    d->windowSystemArgv.push_back(nullptr);
    d->argc = static_cast<int>(d->windowSystemArgs.size());
    ResolveAppName();
    // Before the workers a batch run may fork, so that they keep the same rules.
    AfxInstallWriteSafety();
    // Parsed once, here, before the window system exists: it decides which one to start.
    CCommandLineInfo& cmdInfo = GetCommandLineInfo();
    if (!QCoreApplication::instance()
        && !AfxHasDescriptorsForWindowSystem(UseOffscreenPlatform(cmdInfo), m_strAppName.c_str()))
        return 1;
    if (int nCode = 0; !BeforeWindowSystem(cmdInfo, &nCode))
        return nCode;
    if (!QCoreApplication::instance()) {
        const bool bWindowless = UseOffscreenPlatform(cmdInfo);
        // A run that draws nothing loads no platform plugin, style or font: only Qt's core,
        // which keeps its memory to the libraries' own.
        const bool bDraws = !bWindowless || DrawsPictures(cmdInfo);
        if (bWindowless) {
            if (bDraws)
                qputenv("QT_QPA_PLATFORM", AfxWindowlessPlatform(DrawsWithFonts(cmdInfo) != FALSE));
            // Nothing waits on a GLib source: Qt's own event loop starts faster.
            qputenv("QT_NO_GLIB", "1");
        } else if (!HasDisplay(windowSystem)) {
            // Qt would abort with a note about its plugins; say what is missing instead.
            std::fprintf(stderr,
                "%s: cannot open a window: no display is set (DISPLAY and WAYLAND_DISPLAY "
                "are empty).\nOptions that write files work without one; see --help.\n",
                m_strAppName.c_str());
            return 1;
        } else if (!AfxCanStartWindowSystemThreads(m_strAppName.c_str())) {
            return 1;
        }
        AfxInstallQtMessageFilter(m_strAppName.c_str());
        if (!bDraws) {
            d->pQtApp = std::make_unique<QCoreApplication>(d->argc, d->windowSystemArgv.data());
            AfxSetWindowlessRun(true);
        } else {
            d->pQtApp = std::make_unique<QApplication>(d->argc, d->windowSystemArgv.data());
            // The style chosen (by -style, say) over again, with its icons kept; the
            // application owns it from here on.
            const QString style = QApplication::style()->name();
            AfxSetWindowlessRun(bWindowless);
            if (bWindowless)
                QApplication::setStyle(new CWindowlessStyle(style));
            else
                QApplication::setStyle(new CIconCachingStyle(style));
        }
    }
    QCoreApplication::setApplicationName(QString::fromStdString(m_strAppName));
    QCoreApplication::setApplicationVersion(QString::fromStdString(AfxGetResources().strVersion));
    // Files open and long computations run without stopping the windows (a batch run, with
    // its main window hidden, still computes at once); a program may put another runner in place.
    const AfxBusyRunner previousRunner = AfxSetBusyRunner(AfxWindowBusyRunner());

    if (InitInstance()) {
        const int nCode = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
            ? QGuiApplication::exec()
            : QCoreApplication::exec();
        if (!m_bExitCodeSet)
            m_nExitCode = nCode;
    } else if (!m_bExitCodeSet) {
        SetExitCode(1);
    }
    // Windows and documents go while the window system still exists.
    CWnd* pMainWnd = m_pMainWnd;
    m_pMainWnd = nullptr;
    delete pMainWnd;
    const int nResult = ExitInstance();
    d->templates.clear();
    d->pSettings.reset();
    AfxSetBusyRunner(previousRunner);
    if (d->pQtApp)
        AfxSetWindowlessRun(false);
    d->pQtApp.reset();
    return nResult;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    if (d->recentFiles.HasChanges() || d->bProfileIntsChanged)
        SaveStdProfileSettings();
    return m_nExitCode;
}

void CWinApp::SetArguments(std::vector<CString> args)
{
    d->args = std::move(args);
    d->pCmdInfo.reset();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    AfxParseCommandLine(d->args, rCmdInfo);
}
