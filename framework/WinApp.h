// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/CmdTarget.h"

#include <memory>
#include <vector>

class CCommandLineInfo;
class CDocTemplate;
class CDocument;
class CWnd;

// The application object. Exactly one exists while the program runs; AfxGetApp() finds it.
// Run() owns the window system's application object and the message loop.
class CWinApp : public CCmdTarget
{
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // Creates the window system (offscreen when no display is needed), calls InitInstance and,
    // when it returns TRUE, runs the message loop; then ExitInstance. Returns the exit status.
    int Run(int argc, char** argv);

    // Start-up; FALSE ends the program at once with a non-zero exit status.
    virtual BOOL InitInstance();
    // Called after the message loop ends; writes the profile back. Returns the exit status.
    virtual int ExitInstance();

    // The profile lives in QSettings under this organisation and the application's name.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // Loads the recent-file list (at most nMaxMRU entries) and the print-preview state.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    // Takes ownership of pTemplate.
    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;

    // Fills rCmdInfo from the program's arguments (ParseParam for each).
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Carries out what the command line asks. FALSE ends start-up (a file that cannot be
    // opened, a print that finished or failed, --help); SetExitCode tells the status.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Opens a file into a new document through the first template and adds it to the
    // recent-file list; nullptr when it fails (the template has shown why).
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    void AddToRecentFileList(LPCTSTR lpszPathName);
    // Recent files, newest first.
    const std::vector<CString>& GetRecentFiles() const;

    // Command handlers offered to the program's own command tables.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();

    // A string of the program's string table (or of the layer's own), empty when unknown.
    CString LoadString(UINT nID) const;

    const CString& GetAppName() const { return m_strAppName; }
    void SetExitCode(int nCode) { m_nExitCode = nCode; }
    int GetExitCode() const { return m_nExitCode; }

    // The main window (a CMDIFrameWnd), set by InitInstance.
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = 1;  // SW_SHOWNORMAL

    DECLARE_COMMAND_TABLE()
protected:
    void OnRecentFile(UINT nID);
    void OnRecentFile1() { OnRecentFile(0); }
    void OnRecentFile2() { OnRecentFile(1); }
    void OnRecentFile3() { OnRecentFile(2); }
    void OnRecentFile4() { OnRecentFile(3); }
    void OnUpdateRecentFile(CCmdUI* pCmdUI);

private:
    struct Private;
    std::unique_ptr<Private> d;
    CString m_strAppName;
    int m_nExitCode = 0;
};

// The running application object, or nullptr (plain tests run without one).
CWinApp* AfxGetApp();
// Used by CWinApp's constructor and destructor only.
void AfxSetCurrentApp(CWinApp* pApp);
// Shows a modal message box over the main window with the application's title as caption.
int AfxMessageBox(const CString& text, UINT nType = MB_OK);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK);
