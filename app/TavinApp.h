// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/WinApp.h"

#include <memory>

class CBatchJobs;
class CMultiDocTemplate;

// The application object: start-up, the one document template (documents, their child
// frames and plot views), and the About box.
class CTavinApp : public CWinApp
{
public:
    // No application name: the layer takes it from the string table ("Sorvel").
    CTavinApp();
    ~CTavinApp() override;

    // Sets up the profile, the template and the main frame, carries out the command line,
    // trims the document menu and shows the main window; a batch run makes no main frame and
    // no window at all. FALSE, with no window shown, when any of it fails or the command line
    // asks for nothing more (a print, --help, a batch run: see CBatchRun, which sets the exit
    // status). A run that shows no window never loads the profile, so it leaves the
    // recent-file list as it was.
    BOOL InitInstance() override;

    // ID_APP_ABOUT: the About box, modal.
    void OnAppAbout();
    // File > Follow...: asks for a source and, for a serial port, its speed, and opens its
    // live window (LiveWindow.h); a source that cannot be followed is reported.
    void OnFileFollow();
    // File > Export Figure... and View > Sample Rate... for the active plot (FigureCommands.cpp);
    // enabled while one is active.
    void OnFileExportFigure();
    void OnViewSampleRate();
    void OnUpdateNeedsPlot(CCmdUI* pCmdUI);

    // The one document template, owned by the layer's template list; null before start-up.
    // The Fourier command asks it for its new document.
    CMultiDocTemplate* m_pDocTemplate = nullptr;

    DECLARE_COMMAND_TABLE()

protected:
    // The program's command line: the layer's options and the batch options.
    std::unique_ptr<CCommandLineInfo> CreateCommandLineInfo() const override;
    // TRUE for a batch command line too: a batch run needs no display.
    BOOL UseOffscreenPlatform(const CCommandLineInfo& info) const override;
    // A batch run needs fonts only for a PNG or PDF export; an SVG names its font.
    BOOL DrawsWithFonts(const CCommandLineInfo& info) const override;
    BOOL DrawsPictures(const CCommandLineInfo& info) const override;
    // --title TEXT and --style paper are the figure's, not the window system's.
    BOOL TakesOwnOption(const CString& name, const CString& value) const override;
    // A batch run of several FILEs with more than one job forks its workers here, before the
    // window system exists; this process then only writes their output, in order, and ends.
    BOOL BeforeWindowSystem(CCommandLineInfo& info, int* pExitCode) override;

private:
    // The worker processes of a batch run; null when the run has none.
    std::unique_ptr<CBatchJobs> m_pJobs;
    // File > Follow...'s answers, offered again the next time.
    CString m_strLastFollow;
    CString m_strLastBaud;
};
