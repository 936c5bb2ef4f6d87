// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TavinApp.h"

#include "app/AboutDlg.h"
#include "app/BatchCommandLine.h"
#include "app/BatchConsole.h"
#include "app/BatchFigureOptions.h"
#include "app/BatchJobs.h"
#include "app/BatchRun.h"
#include "app/LiveWindow.h"
#include "document/TavinDoc.h"
#include "frames/ChildFrame.h"
#include "frames/MainFrame.h"
#include "framework/CommandLineInfo.h"
#include "framework/MultiDocTemplate.h"
#include "framework/core/AfxRes.h"
#include "framework/core/BusyWork.h"
#include "framework/core/FileName.h"
#include "framework/core/Menu.h"
#include "res/Resource.h"
#include "view/TavinView.h"

#include "document/SerialSettings.h"
#include "framework/Dialog.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <vector>

BEGIN_COMMAND_TABLE(CTavinApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
ON_COMMAND(ID_FILE_FOLLOW, OnFileFollow)
ON_COMMAND_AND_UPDATE(ID_FILE_EXPORT_FIGURE, OnFileExportFigure, OnUpdateNeedsPlot)
ON_COMMAND_AND_UPDATE(ID_VIEW_SAMPLE_RATE, OnViewSampleRate, OnUpdateNeedsPlot)
END_COMMAND_TABLE()

namespace {

// Save and Save As leave the File popup and the Edit popup leaves the bar. The popup is only
// detached; the menu keeps it alive.
void TrimDocumentMenu(CMenu* pMenu)
{
    if (!pMenu)
        return;
    if (CMenu* pFile = pMenu->GetSubMenu(0)) {
        pFile->DeleteMenu(ID_FILE_SAVE, MF_BYCOMMAND);
        pFile->DeleteMenu(ID_FILE_SAVE_AS, MF_BYCOMMAND);
    }
    pMenu->RemoveMenu(1, MF_BYPOSITION);
}

} // namespace

CTavinApp::CTavinApp()
    : CWinApp(nullptr)
{
}

CTavinApp::~CTavinApp() = default;

std::unique_ptr<CCommandLineInfo> CTavinApp::CreateCommandLineInfo() const
{
    return std::make_unique<CBatchCommandLine>();
}

BOOL CTavinApp::BeforeWindowSystem(CCommandLineInfo& info, int* pExitCode)
{
    const auto& cmdInfo = static_cast<const CBatchCommandLine&>(info);
    if (!cmdInfo.IsBatchRun() || cmdInfo.m_files.size() < 2 || cmdInfo.Jobs() < 2)
        return TRUE;
    CBatchConsole console(cmdInfo.FileCount());
    if (const int nStatus = CBatchRun::CheckBeforeFiles(cmdInfo, console);
        nStatus != CBatchRun::ExitOk) {
        *pExitCode = nStatus;
        return FALSE;
    }
    m_pJobs = std::make_unique<CBatchJobs>();
    switch (m_pJobs->Fork(cmdInfo.Jobs(), cmdInfo.m_files.size())) {
    case CBatchJobs::Role::Worker:
        return TRUE;
    case CBatchJobs::Role::Failed:
        m_pJobs.reset(); // the run goes on in this process alone
        return TRUE;
    case CBatchJobs::Role::Starter:
        break;
    }
    *pExitCode = m_pJobs->Collect(
        console, [&cmdInfo](std::size_t nFile) { return cmdInfo.ShownName(nFile); });
    return FALSE;
}

BOOL CTavinApp::InitInstance()
{
    // Common controls, OLE and control containment are Windows services with no counterpart
    // here; Qt needs nothing of the kind before the first window.
    CWinApp::InitInstance();

    // The command line was parsed once, before the window system started.
    auto& cmdInfo = static_cast<CBatchCommandLine&>(GetCommandLineInfo());
    const bool bBatch = cmdInfo.IsBatchRun();

    SetRegistryKey("Local AppWizard-Generated Applications");
    // A run that opens no window leaves the user's recent-file list as it was: a script's batch
    // runs, even those that end in a usage error, the print switches, whether the print
    // succeeds or not, and --help, --version and a usage error.
    if (!cmdInfo.IsBatch() && !cmdInfo.IsPrintSwitch() && !cmdInfo.WritesOnlyText())
        LoadStdProfileSettings(4);
    // The views of a run with --axis-numbers start with them on. Such a run loads no profile, so
    // the choice stays in memory and the user's own is left as it was.
    if (cmdInfo.m_bAxisNumbers)
        WriteProfileInt(CTavinView::kSettingsSection, CTavinView::kAxisNumbersEntry, 1);

    m_pDocTemplate
        = new (std::nothrow) CMultiDocTemplate(IDR_TAVINTYPE, CMultiDocTemplate::Maker<CTavinDoc>(),
            CMultiDocTemplate::Maker<CChildFrame>(), CMultiDocTemplate::Maker<CTavinView>());
    if (!m_pDocTemplate)
        return FALSE;
    AddDocTemplate(m_pDocTemplate);

    if (bBatch) {
        // A batch run shows no window, so it makes none: no main frame, and documents whose
        // views have no window (CBatchRun makes the template windowless). The views then take
        // their whole plot as their area. A batch run reads as a Unix filter does, on this
        // thread, to the end of its input.
        AfxSetBusyRunner({});
        if (m_pJobs) {
            // A worker: the starting process writes the output and tells the status.
            CBatchRun run(*this, *m_pDocTemplate, m_pJobs->Output());
            run.Run(cmdInfo, [this] { return m_pJobs->NextFile(); });
            SetExitCode(CBatchRun::ExitOk);
            return FALSE;
        }
        CBatchConsole console(cmdInfo.FileCount());
        int nStatus = CBatchRun::CheckBeforeFiles(cmdInfo, console);
        if (nStatus == CBatchRun::ExitOk) {
            CBatchRun run(*this, *m_pDocTemplate, console);
            if (cmdInfo.IsFollow()) {
                SetExitCode(run.RunFrames(cmdInfo));
                return FALSE;
            }
            std::size_t nNext = 0;
            nStatus = run.Run(cmdInfo, [&]() -> std::optional<std::size_t> {
                if (nNext >= cmdInfo.FileCount())
                    return std::nullopt;
                return nNext++;
            });
        }
        SetExitCode(nStatus);
        return FALSE;
    }

    CMDIFrameWnd* pMainFrame = new (std::nothrow) CMainFrame;
    if (!pMainFrame)
        return FALSE;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete pMainFrame;
        return FALSE;
    }
    m_pMainWnd = pMainFrame;

    // --follow SOURCE opens its live window instead of a new document.
    const bool bFollow
        = cmdInfo.IsWindowFollow() && cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew;
    if (bFollow)
        cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    if (bFollow) {
        LiveWindowError error;
        if (!OpenLiveWindow(*m_pDocTemplate, cmdInfo.m_strFollow, cmdInfo.m_nBaud, &error)) {
            AfxMessageBox(error.strMessage, MB_ICONEXCLAMATION);
            SetExitCode(error.bBadUsage ? CBatchRun::ExitUsage : CBatchRun::ExitFileError);
            return FALSE;
        }
    }

    // Always the shared document menu, whichever menu the main window shows now: after a
    // command line that opened no document window the bar shows the main menu, which must
    // stay as it is, while the windows opened later must still get the trimmed menu.
    TrimDocumentMenu(m_pDocTemplate->GetSharedMenu());

    m_pMainWnd->ShowWindow(m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

BOOL CTavinApp::UseOffscreenPlatform(const CCommandLineInfo& info) const
{
    const auto& cmdInfo = static_cast<const CBatchCommandLine&>(info);
    return cmdInfo.IsBatch() || CWinApp::UseOffscreenPlatform(info);
}

BOOL CTavinApp::DrawsWithFonts(const CCommandLineInfo& info) const
{
    const auto& cmdInfo = static_cast<const CBatchCommandLine&>(info);
    if (!cmdInfo.IsBatchRun())
        return CWinApp::DrawsWithFonts(info);
    const CString suffix = AfxFileExtension(cmdInfo.m_strExport);
    // A figure's texts are measured for their places, in SVG too.
    if (suffix == ".svg" && cmdInfo.m_figure.IsFigure())
        return TRUE;
    return suffix == ".png" || suffix == ".pdf" ? TRUE : FALSE;
}

BOOL CTavinApp::TakesOwnOption(const CString& name, const CString& value) const
{
    return IsOwnFigureOption(name, value) ? TRUE : FALSE;
}

BOOL CTavinApp::DrawsPictures(const CCommandLineInfo& info) const
{
    const auto& cmdInfo = static_cast<const CBatchCommandLine&>(info);
    if (!cmdInfo.IsBatchRun())
        return CWinApp::DrawsPictures(info);
    // Readouts and CSV exports are text; every picture format is drawn.
    const CString suffix = AfxFileExtension(cmdInfo.m_strExport);
    return suffix == ".png" || suffix == ".pdf" || suffix == ".svg" ? TRUE : FALSE;
}

void CTavinApp::OnFileFollow()
{
    if (!m_pDocTemplate)
        return;
    std::vector<CString> answers {m_strLastFollow, m_strLastBaud};
    if (!AfxGetTextInputs("Follow",
            {"&Source (a file, a FIFO, - for standard input, a device):",
                "&Baud rate for a serial port (blank: as it is set):"},
            &answers))
        return;
    const CString& source = answers[0];
    const CString& baud = answers[1];
    if (source.empty())
        return;
    unsigned long nBaud = 0;
    if (!baud.empty()) {
        const bool bDigits = baud.size() <= 7
            && std::all_of(
                baud.begin(), baud.end(), [](unsigned char c) { return std::isdigit(c); });
        nBaud = bDigits ? std::stoul(baud) : 0;
        if (!IsSupportedBaud(nBaud)) {
            AfxMessageBox("\"" + AfxDisplayName(baud)
                    + "\" is not a serial port speed (such as 9600, 115200 or 921600)",
                MB_ICONEXCLAMATION);
            return;
        }
    }
    m_strLastFollow = source;
    m_strLastBaud = baud;
    LiveWindowError error;
    if (!OpenLiveWindow(*m_pDocTemplate, source, nBaud, &error))
        AfxMessageBox(error.strMessage, MB_ICONEXCLAMATION);
}

void CTavinApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
