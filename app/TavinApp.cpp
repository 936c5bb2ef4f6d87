// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TavinApp.h"

#include "app/AboutDlg.h"
#include "app/BatchCommandLine.h"
#include "app/BatchRun.h"
#include "document/TavinDoc.h"
#include "frames/ChildFrame.h"
#include "frames/MainFrame.h"
#include "framework/AfxRes.h"
#include "framework/CommandLineInfo.h"
#include "framework/Menu.h"
#include "framework/MultiDocTemplate.h"
#include "res/Resource.h"
#include "view/TavinView.h"

#include <new>

BEGIN_COMMAND_TABLE(CTavinApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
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

BOOL CTavinApp::InitInstance()
{
    // Common controls, OLE and control containment are Windows services with no counterpart
    // here; Qt needs nothing of the kind before the first window.
    CWinApp::InitInstance();

    CBatchCommandLine cmdInfo;
    ParseCommandLine(cmdInfo);
    const bool bBatch = cmdInfo.IsBatch()
        && (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew
            || cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen);

    SetRegistryKey("Local AppWizard-Generated Applications");
    // A script's runs, even those that end in a usage error, leave the user's recent-file
    // list as it was.
    if (!cmdInfo.IsBatch())
        LoadStdProfileSettings(4);

    m_pDocTemplate
        = new (std::nothrow) CMultiDocTemplate(IDR_TAVINTYPE, CMultiDocTemplate::Maker<CTavinDoc>(),
            CMultiDocTemplate::Maker<CChildFrame>(), CMultiDocTemplate::Maker<CTavinView>());
    if (!m_pDocTemplate)
        return FALSE;
    AddDocTemplate(m_pDocTemplate);

    // A batch run shows no window, so it goes without the tool bar and the status bar: it needs
    // only the layer's frame, which routes the commands to the active document.
    CMDIFrameWnd* pMainFrame
        = bBatch ? new (std::nothrow) CMDIFrameWnd : new (std::nothrow) CMainFrame;
    if (!pMainFrame)
        return FALSE;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete pMainFrame;
        return FALSE;
    }
    m_pMainWnd = pMainFrame;

    if (bBatch) {
        // The main frame stays hidden: its views then take their whole plot as their area. A
        // batch run reads as a Unix filter does, on this thread, to the end of its input.
        AfxSetReadRunner({});
        CBatchRun run(*this, *pMainFrame, *m_pDocTemplate);
        SetExitCode(run.Run(cmdInfo));
        return FALSE;
    }
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    // Always the shared document menu, whichever menu the main window shows now: after a
    // command line that opened no document window the bar shows the main menu, which must
    // stay as it is, while the windows opened later must still get the trimmed menu.
    TrimDocumentMenu(m_pDocTemplate->GetSharedMenu());

    m_pMainWnd->ShowWindow(m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

BOOL CTavinApp::UseOffscreenPlatform(const std::vector<CString>& args) const
{
    CBatchCommandLine cmdInfo;
    AfxParseCommandLine(args, cmdInfo);
    return cmdInfo.IsBatch() || CWinApp::UseOffscreenPlatform(args);
}

void CTavinApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
