// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/Afx.h"

class CBatchCommandLine;
class CMDIFrameWnd;
class CMultiDocTemplate;
class CTavinDoc;
class CTavinView;
class CWinApp;

// Carries out a batch command line with the program's own documents, views and commands, in
// a main frame that is never shown. The steps run in this order, whatever the order of the
// options: open FILE (or a new document), --dummy, --fourier (the rest then applies to the
// spectrum, the active document), the selection by the view's own mouse handlers, the
// statistic, --readout, --export. Commands go through the main frame's routing and run only
// when their update handlers enable them.
class CBatchRun
{
public:
    // Exit statuses of a run.
    enum : int { ExitOk = 0, ExitFileError = 1, ExitUsage = 2 };

    CBatchRun(CWinApp& app, CMDIFrameWnd& frame, CMultiDocTemplate& docTemplate);

    // Runs the steps of cmdLine and returns the exit status: ExitOk; ExitFileError when a file
    // cannot be opened, read or written; ExitUsage for a disabled command, a selection the
    // document cannot take, or an export onto the input file. Messages go to standard error,
    // the readout to standard output. The first failing step ends the run.
    int Run(const CBatchCommandLine& cmdLine);

private:
    int Open(const CBatchCommandLine& cmdLine);
    int Select(const CBatchCommandLine& cmdLine);
    int ApplyStatistic(const CBatchCommandLine& cmdLine);
    int Export(const CString& strPath);
    // Routes nID through the main frame when its update handler enables it; ExitUsage with a
    // message naming the option, the command and the reason when it does not.
    int Command(UINT nID, const char* pszOption, const char* pszCommand);
    // Presses, optionally drags, and releases the left button at the logical x of samples.
    void Click(int nPressSample, int nReleaseSample);
    CString WhyDisabled(UINT nID) const;
    int Fail(int nStatus, const CString& message) const;

    CTavinDoc* ActiveDocument() const;
    CTavinView* ActiveView() const;

    CWinApp& m_app;
    CMDIFrameWnd& m_frame;
    CMultiDocTemplate& m_template;
};
