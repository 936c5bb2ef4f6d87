// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/WinApp.h"
#include "framework/core/AfxRes.h"

#include "framework/BusyWork.h"
#include "framework/CommandLineInfo.h"
#include "framework/FileDialog.h"
#include "framework/MDIChildWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/ReadProgress.h"
#include "framework/ScrollView.h"
#include "framework/Wnd.h"
#include "framework/core/Document.h"
#include "framework/core/File.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriter.h"
#include "framework/core/PrintInfo.h"
#include "framework/core/Resources.h"
#include "framework/qt/IconCachingStyle.h"
#include "framework/qt/PrintJob.h"
#include "framework/qt/PrinterState.h"
#include "framework/qt/ProfileFile.h"
#include "framework/qt/QtMessageFilter.h"
#include "framework/qt/RecentFileList.h"
#include "framework/qt/WindowlessRun.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cctype>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

BEGIN_COMMAND_TABLE(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND_AND_UPDATE(ID_FILE_MRU_FILE1, OnRecentFile1, OnUpdateRecentFile)
ON_COMMAND_AND_UPDATE(ID_FILE_MRU_FILE2, OnRecentFile2, OnUpdateRecentFile)
ON_COMMAND_AND_UPDATE(ID_FILE_MRU_FILE3, OnRecentFile3, OnUpdateRecentFile)
ON_COMMAND_AND_UPDATE(ID_FILE_MRU_FILE4, OnRecentFile4, OnUpdateRecentFile)
END_COMMAND_TABLE()

namespace {

AfxOpenFileHook& OpenFileHook()
{
    static AfxOpenFileHook hook;
    return hook;
}

// For the length of a print-switch run: messages to standard error, reads on this thread.
class CShellRunScope
{
public:
    CShellRunScope()
        : m_bWasToStandardError(AfxSetMessagesToStandardError(true))
        , m_previousRunner(AfxSetReadRunner({}))
    {
    }
    ~CShellRunScope()
    {
        AfxSetReadRunner(std::move(m_previousRunner));
        AfxSetMessagesToStandardError(m_bWasToStandardError);
    }
    CShellRunScope(const CShellRunScope&) = delete;
    CShellRunScope& operator=(const CShellRunScope&) = delete;

private:
    bool m_bWasToStandardError;
    AfxReadRunner m_previousRunner;
};

} // namespace

struct CWinApp::Private
{
    int argc = 0;
    // What the window system is given: the program's name and its own options only.
    std::vector<CString> windowSystemArgs;
    std::vector<char*> windowSystemArgv;
    std::vector<CString> args;
    std::unique_ptr<CCommandLineInfo> pCmdInfo;
    std::unique_ptr<QApplication> pQtApp;
    CString strRegistryKey;
    std::unique_ptr<QSettings> pSettings;
    std::vector<std::unique_ptr<CDocTemplate>> templates;
    CRecentFileList recentFiles;
    bool bProfileLoaded = false;
};

AfxOpenFileHook AfxSetOpenFileHook(AfxOpenFileHook hook)
{
    std::swap(OpenFileHook(), hook);
    return hook;
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : d(std::make_unique<Private>())
    , m_strAppName(lpszAppName ? lpszAppName : "")
{
    AfxSetCurrentApp(this);
    AfxSetMainMenuSource(this);
}

CMenu* CWinApp::GetCurrentMainMenu() const
{
    return m_pMainWnd ? m_pMainWnd->GetMenu() : nullptr;
}

CWinApp::~CWinApp()
{
    CWnd* pMainWnd = m_pMainWnd;
    m_pMainWnd = nullptr;
    delete pMainWnd;
    d->templates.clear();
    d->pSettings.reset();
    if (AfxGetApp() == this)
        AfxSetCurrentApp(nullptr);
    // Let go of the source only if it is still this object.
    if (CMainMenuSource* pCurrent = AfxSetMainMenuSource(nullptr); pCurrent != this)
        AfxSetMainMenuSource(pCurrent);
}

void CWinApp::ResolveAppName()
{
    if (m_strAppName.empty())
        m_strAppName = AfxLoadString(AFX_IDS_APP_TITLE);
    if (m_strAppName.empty())
        m_strAppName = "Sorvel";
}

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
    // A run that only prints (help, version, a usage error, an empty file name) shows no
    // window; printing a file needs none either, and must work where there is no display.
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::AppHelp:
    case CCommandLineInfo::AppVersion:
    case CCommandLineInfo::AppBadUsage:
        return TRUE;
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
    return info.m_nShellCommand == CCommandLineInfo::AppHelp
            || info.m_nShellCommand == CCommandLineInfo::AppVersion
            || info.m_nShellCommand == CCommandLineInfo::AppBadUsage
        ? FALSE
        : TRUE;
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
    auto [windowSystem, program] = AfxSplitWindowSystemArguments(all);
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
        if (bWindowless) {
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
        }
        AfxInstallQtMessageFilter(m_strAppName.c_str());
        d->pQtApp = std::make_unique<QApplication>(d->argc, d->windowSystemArgv.data());
        // The style chosen (by -style, say) over again, with its icons kept; the application
        // owns it from here on.
        const QString style = QApplication::style()->name();
        AfxSetWindowlessRun(bWindowless);
        if (bWindowless)
            QApplication::setStyle(new CWindowlessStyle(style));
        else
            QApplication::setStyle(new CIconCachingStyle(style));
    }
    QCoreApplication::setApplicationName(QString::fromStdString(m_strAppName));
    QCoreApplication::setApplicationVersion(QString::fromStdString(AfxGetResources().strVersion));
    // Files open without stopping the windows; a program may put another runner in place.
    const AfxReadRunner previousRunner = AfxSetReadRunner(AfxWindowReadRunner());
    // Long computations too (a batch run, with its main window hidden, still computes at once).
    const AfxBusyRunner previousBusyRunner = AfxSetBusyRunner(AfxWindowBusyRunner());

    if (InitInstance()) {
        const int nCode = QApplication::exec();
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
    AfxSetReadRunner(previousRunner);
    AfxSetBusyRunner(previousBusyRunner);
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
    if (d->recentFiles.HasChanges())
        SaveStdProfileSettings();
    return m_nExitCode;
}

void CWinApp::SaveStdProfileSettings()
{
    // The file is checked again: what it is now decides whether it is read and written.
    if (d->bProfileLoaded && d->pSettings
        && AfxIsUsableProfile(d->pSettings->fileName(), nullptr)) {
        // Another instance may have written its list since this one read it: it is read again
        // and this run's openings and removals are merged into it, so that neither instance's
        // openings are lost, whichever quits last. QSettings writes the file whole or not at
        // all (a new file renamed over the old one), under its lock file.
        d->pSettings->sync();
        d->recentFiles.MergeAndSave(*d->pSettings);
        AfxSavePrintPreviewState(*d->pSettings);
        d->pSettings->sync();
    }
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    ResolveAppName();
    d->strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    QCoreApplication::setOrganizationName(QString::fromStdString(d->strRegistryKey));
    d->pSettings.reset();
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    ResolveAppName();
    if (!d->pSettings) {
        const CString organisation = d->strRegistryKey.empty() ? m_strAppName : d->strRegistryKey;
        const QString path = AfxProfilePath(
            QString::fromStdString(organisation), QString::fromStdString(m_strAppName));
        // QSettings reads the file as soon as it exists, so the check comes first; the one file
        // is named, so that no fallback file is read unchecked.
        CString strWhy;
        if (!AfxIsUsableProfile(path, &strWhy)) {
            std::fprintf(stderr,
                "%s: the profile \"%s\" is not used (%s); recent files are not kept.\n",
                m_strAppName.c_str(), QFile::encodeName(path).constData(), strWhy.c_str());
            return;
        }
        d->pSettings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    d->recentFiles.SetMaxSize(static_cast<int>(std::min<UINT>(nMaxMRU, CRecentFileList::kMaxSize)));
    if (!d->recentFiles.Load(*d->pSettings)) {
        // QSettings keeps every value it read; entries no path can be are rewritten away now
        // rather than held in memory for the whole run.
        d->recentFiles.Save(*d->pSettings);
        d->pSettings->sync();
    }
    AfxLoadPrintPreviewState(*d->pSettings);
    d->bProfileLoaded = true;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate)
        d->templates.emplace_back(pTemplate);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const
{
    return d->templates.empty() ? nullptr : d->templates.front().get();
}

const std::vector<CString>& CWinApp::GetArguments() const
{
    return d->args;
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

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The program's own table may map ID_FILE_NEW; the base handler otherwise.
        if (!OnCmdMsg(ID_FILE_NEW, nullptr))
            OnFileNew();
        return m_pMainWnd ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        // Several files each open in a window of their own; start-up fails only if none did.
        if (rCmdInfo.m_files.size() > 1)
            return OpenDocumentFiles(rCmdInfo.m_files) > 0 ? TRUE : FALSE;
        return OpenDocumentFile(rCmdInfo.m_strFileName.c_str()) ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        // A command for a shell or a file manager: whatever it says goes to standard error,
        // and its file is read as a filter reads, with no window to wait on.
        const CShellRunScope shellRun;
        if (AfxIsPdfFileName(rCmdInfo.m_strPrinterName)
            && AfxIsSameFile(rCmdInfo.m_strPrinterName, rCmdInfo.m_strFileName)) {
            AfxMessageBox("Cannot print \"" + rCmdInfo.m_strFileName + "\" on \""
                    + rCmdInfo.m_strPrinterName
                    + "\": it is the input file; it is never overwritten.",
                MB_OK | MB_ICONEXCLAMATION);
            SetExitCode(2);
            return FALSE;
        }
        // Recorded before the read, so that no later name of the file can be printed onto.
        AfxProtectFromWriting(rCmdInfo.m_strFileName);
        auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(GetFirstDocTemplate());
        CDocument* pDoc = pTemplate
            ? pTemplate->OpenDocumentFile(rCmdInfo.m_strFileName.c_str(), FALSE)
            : nullptr;
        if (!pDoc) {
            SetExitCode(1);
            return FALSE;
        }
        BOOL bPrinted = FALSE;
        CPrintInfo info;
        for (CView* pView : pDoc->GetViews()) {
            if (auto* pScrollView = dynamic_cast<CScrollView*>(pView)) {
                info.m_bDirect = TRUE;
                info.m_strPrinterName = rCmdInfo.m_strPrinterName;
                bPrinted = pScrollView->PrintDirect(&info);
                break;
            }
        }
        pDoc->OnCloseDocument();
        if (!bPrinted) {
            CString message = "Cannot print \"" + AfxDisplayName(rCmdInfo.m_strFileName) + "\"";
            if (!rCmdInfo.m_strPrinterName.empty())
                message += " on \"" + rCmdInfo.m_strPrinterName + "\"";
            if (!info.m_strError.empty())
                message += ": " + info.m_strError;
            AfxMessageBox(message + ".", MB_OK | MB_ICONEXCLAMATION);
        }
        SetExitCode(bPrinted ? 0 : 1);
        return FALSE;
    }
    case CCommandLineInfo::FileNothing:
        return TRUE;
    case CCommandLineInfo::AppHelp:
    case CCommandLineInfo::AppVersion:
        if (std::fputs(rCmdInfo.m_strMessage.c_str(), stdout) == EOF
            || std::fflush(stdout) == EOF) {
            std::fprintf(stderr, "%s: cannot write to standard output: %s\n", m_strAppName.c_str(),
                std::strerror(errno));
            SetExitCode(1);
            return FALSE;
        }
        SetExitCode(0);
        return FALSE;
    case CCommandLineInfo::AppBadUsage:
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n",
            m_strAppName.c_str(), rCmdInfo.m_strMessage.c_str(),
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString().c_str());
        SetExitCode(2);
        return FALSE;
    }
    return FALSE;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    CDocTemplate* pFirst = GetFirstDocTemplate();
    if (!pFirst || !lpszFileName)
        return nullptr;
    auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(pFirst);
    if (!pTemplate)
        return pFirst->OpenDocumentFile(lpszFileName);
    // The same regular file, by whatever name, is not opened twice; a FIFO or a device is read
    // again, since it gives new bytes each time.
    const CFileIdentity identity = CString(lpszFileName) == kStandardInputName
        ? CFileIdentity {}
        : AfxFileIdentityOf(lpszFileName);
    for (CDocument* pDoc :
        identity.bRegular ? pTemplate->GetDocuments() : std::vector<CDocument*>()) {
        if (pDoc->GetFileIdentity() != identity)
            continue;
        const std::vector<CMDIChildWnd*> frames = pTemplate->FramesOf(pDoc);
        if (frames.empty())
            break;
        frames.front()->MDIActivate();
        AddToRecentFileList(pDoc->GetPathName().c_str());
        return pDoc;
    }
    // The name as given: a relative name that open() accepts may be too long made absolute.
    return pTemplate->OpenDocumentFile(lpszFileName);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (lpszPathName)
        d->recentFiles.Add(lpszPathName);
}

const std::vector<CString>& CWinApp::GetRecentFiles() const
{
    return d->recentFiles.GetFiles();
}

void CWinApp::OnFileNew()
{
    if (CDocTemplate* pTemplate = GetFirstDocTemplate())
        pTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    QString filter;
    if (const auto* pTemplate = dynamic_cast<const CMultiDocTemplate*>(GetFirstDocTemplate())) {
        const CString name = pTemplate->GetDocString(3);
        const CString extension = pTemplate->GetDocString(4);
        if (!name.empty())
            filter = QString::fromStdString(
                         name.find('(') != CString::npos ? name : name + " (*" + extension + ")")
                + QStringLiteral(";;");
    }
    filter += QStringLiteral("All files (*)");
    CString path;
    if (const AfxOpenFileHook& hook = OpenFileHook()) {
        path = hook(filter.toStdString());
    } else {
        QWidget* pParent = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
        path = QFile::encodeName(QFileDialog::getOpenFileName(pParent, QStringLiteral("Open"),
                                     QFile::decodeName(AfxGetLastFolder().c_str()), filter))
                   .toStdString();
    }
    AfxRememberFolderOf(path);
    if (!path.empty())
        OpenDocumentFile(path.c_str());
}

void CWinApp::OnFilePrintSetup()
{
    AfxDoPrintSetup(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->GetSafeHwnd()->close();
}

void CWinApp::OnRecentFile(UINT nIndex)
{
    const std::vector<CString>& files = d->recentFiles.GetFiles();
    if (nIndex >= files.size())
        return;
    const CString path = files[nIndex];
    if (!OpenDocumentFile(path.c_str())) {
        // A file that no longer opens leaves the list; one whose read the user cancelled stays.
        const auto* pTemplate = dynamic_cast<const CMultiDocTemplate*>(GetFirstDocTemplate());
        if (pTemplate && pTemplate->WasLastOpenCancelled())
            return;
        const std::vector<CString>& now = d->recentFiles.GetFiles();
        const auto it = std::find(now.begin(), now.end(), path);
        if (it != now.end())
            d->recentFiles.Remove(static_cast<int>(it - now.begin()));
    }
}

void CWinApp::OnUpdateRecentFile(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(pCmdUI->m_nID - ID_FILE_MRU_FIRST < d->recentFiles.GetFiles().size());
}

CString CWinApp::LoadString(UINT nID) const
{
    return AfxLoadString(nID);
}

int CWinApp::OpenDocumentFiles(const std::vector<CString>& paths)
{
    int nOpened = 0;
    for (const CString& path : paths) {
        if (OpenDocumentFile(path.c_str()))
            ++nOpened;
    }
    return nOpened;
}
