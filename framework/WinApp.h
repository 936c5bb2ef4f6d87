// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/CmdTarget.h"

#include <functional>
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
    // when it returns TRUE, runs the message loop; then ExitInstance. Returns the exit status:
    // the message loop's, or the one SetExitCode gave, or 1 when InitInstance failed without
    // one. The main window (m_pMainWnd) and the templates are destroyed before it returns.
    int Run(int argc, char** argv);

    // Start-up; FALSE ends the program at once with a non-zero exit status.
    virtual BOOL InitInstance();
    // Called after the message loop ends; writes the profile back. Returns the exit status.
    virtual int ExitInstance();

    // The profile lives under this organisation and the application's name.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // Loads the recent-file list (at most nMaxMRU entries) and the print-preview state.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    // Writes the profile loaded by LoadStdProfileSettings back (the recent files, the print
    // preview state, the numbers WriteProfileInt was given). The recent files are merged with the
    // list the profile holds by then, which another instance may have written: this run's openings
    // go on top, in their order, the entries it dropped (files that failed to open) stay dropped,
    // and the list keeps its cap. The main window does this when it is asked to close, while it is
    // still shown, so that the process ends at once after its last window; ExitInstance writes
    // again only when the list or a number changed after that.
    void SaveStdProfileSettings();
    // A number of the profile's lpszSection/lpszEntry: the last one this run wrote there, else
    // the profile's (once LoadStdProfileSettings has loaded it and it holds a number), else
    // nDefault.
    int GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) const;
    // Keeps nValue for the rest of the run; SaveStdProfileSettings writes it into the profile
    // when one is loaded. A run that loads none keeps it in memory only.
    void WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // The same for texts (UTF-8).
    CString GetProfileString(
        LPCTSTR lpszSection, LPCTSTR lpszEntry, const CString& strDefault) const;
    void WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, const CString& strValue);
    // Takes ownership of pTemplate.
    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;

    // Fills rCmdInfo from the program's arguments (ParseParam for each).
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // The command line, parsed once (by the object CreateCommandLineInfo makes) the first time
    // it is asked for: Run asks before the window system exists.
    CCommandLineInfo& GetCommandLineInfo();
    // Sets the arguments Run was given after the program's name, less the window system's own
    // (tests set them; setting them drops the parsed command line).
    void SetArguments(std::vector<CString> args);
    // Carries out what the command line asks. FALSE ends start-up (a file that cannot be
    // opened, a print that finished or failed, --help); SetExitCode tells the status. A print
    // switch is a command for a shell: while it runs, every message goes to standard error
    // (AfxSetMessagesToStandardError) and its file is read on this thread, with no dialog.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Opens a file into a new document through the first template and adds it to the
    // recent-file list; nullptr when it fails (the template has shown why). A file that is
    // open already is not opened again: its first window is activated.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // Opens each file of paths in order, each in its own window, the last one opened active.
    // A file that cannot be opened gets its message (as OpenDocumentFile gives it) and the
    // others still open. Returns how many opened: with none, start-up is to end.
    int OpenDocumentFiles(const std::vector<CString>& paths);
    void AddToRecentFileList(LPCTSTR lpszPathName);
    // Recent files, newest first.
    const std::vector<CString>& GetRecentFiles() const;

    // Command handlers offered to the program's own command tables.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();

    const CString& GetAppName() const { return m_strAppName; }
    void SetExitCode(int nCode)
    {
        m_nExitCode = nCode;
        m_bExitCodeSet = true;
    }
    int GetExitCode() const { return m_nExitCode; }

    // The main window (a CMDIFrameWnd), set by InitInstance.
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = 1; // SW_SHOWNORMAL

    DECLARE_COMMAND_TABLE()
protected:
    // The object the command line is parsed into: a program with options of its own returns
    // its subclass.
    virtual std::unique_ptr<CCommandLineInfo> CreateCommandLineInfo() const;
    // Asked by Run before the window system exists: TRUE runs it on the offscreen platform,
    // where no window shows. The base says TRUE for --help, --version, a usage error and an
    // empty file name, and for the print switches when no display is set.
    virtual BOOL UseOffscreenPlatform(const CCommandLineInfo& info) const;
    // The same for args, parsed on their own.
    BOOL UseOffscreenPlatform(const std::vector<CString>& args) const;
    // Asked by Run when UseOffscreenPlatform says TRUE: whether the run draws text through a
    // font engine (pixels, PDF pages, printers). FALSE lets it start without fonts
    // (WindowlessRun.h). The base says FALSE for --help, --version and a usage error.
    virtual BOOL DrawsWithFonts(const CCommandLineInfo& info) const;
    // Asked by Run when UseOffscreenPlatform says TRUE: whether the run draws at all (pixels,
    // vectors, pages). FALSE starts no window system, only Qt's core: what such a run does
    // (read files, compute, write text) needs no platform, style or font, and must make no
    // widget. The base says TRUE: its runs all make a main frame.
    virtual BOOL DrawsPictures(const CCommandLineInfo& info) const;
    // Asked by Run once the command line is parsed, before the window system exists (no
    // thread runs yet, so a program may fork here). FALSE ends Run at once with *pExitCode.
    virtual BOOL BeforeWindowSystem(CCommandLineInfo& info, int* pExitCode);
    // Asked by Run for each option given with two dashes that the window system also knows
    // (--style NAME, --title TEXT, ...): TRUE keeps it and its value for the program. The base
    // says FALSE.
    virtual BOOL TakesOwnOption(const CString& name, const CString& value) const
    {
        (void)name, (void)value;
        return FALSE;
    }

    void OnRecentFile(UINT nID);
    void OnRecentFile1() { OnRecentFile(0); }
    void OnRecentFile2() { OnRecentFile(1); }
    void OnRecentFile3() { OnRecentFile(2); }
    void OnRecentFile4() { OnRecentFile(3); }
    void OnUpdateRecentFile(CCmdUI* pCmdUI);

private:
    void ResolveAppName();

    struct Private;
    std::unique_ptr<Private> d;
    CString m_strAppName;
    int m_nExitCode = 0;
    bool m_bExitCodeSet = false;
};

// The running application object, or nullptr (plain tests run without one).
CWinApp* AfxGetApp();
// Used by CWinApp's constructor and destructor only.
void AfxSetCurrentApp(CWinApp* pApp);
// Shows a modal message box over the main window with the application's title as caption and
// returns the button chosen (IDOK). While messages go to standard error (below), the text goes
// there as "Title: text" and IDOK is returned at once, hook or not. Otherwise, with a hook set,
// the hook gets the text and type instead and its result is returned; on the offscreen
// platform, with no hook, the text goes to the standard error stream and IDOK is returned.
int AfxMessageBox(const CString& text, UINT nType = MB_OK);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK);
using AfxMessageBoxHook = std::function<int(const CString& text, UINT nType)>;
// Sets (or, with an empty hook, clears) the hook; returns the one it replaces.
AfxMessageBoxHook AfxSetMessageBoxHook(AfxMessageBoxHook hook);
// While bToStandardError is true, no message box shows whatever the platform: a run that is a
// command for a shell (the print switches) has nobody to click OK. Returns the previous
// setting.
bool AfxSetMessagesToStandardError(bool bToStandardError);
// OnFileOpen asks this hook, when set, for the file to open instead of showing the Open dialog;
// it gets the dialog's filter ("CSV (*.csv);;All files (*)") and returns a path, or an empty
// string for Cancel.
using AfxOpenFileHook = std::function<CString(const CString& filter)>;
AfxOpenFileHook AfxSetOpenFileHook(AfxOpenFileHook hook);
