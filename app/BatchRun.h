// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/BatchFindings.h"
#include "framework/core/Afx.h"
#include "framework/core/CmdTarget.h"

#include <cstddef>
#include <functional>
#include <optional>

class CBatchCommandLine;
class CBatchOutput;
class CMultiDocTemplate;
class CTavinDoc;
class CTavinView;
class CWinApp;

// Carries out a batch command line with the program's own documents, views and commands, with
// no window at all, for each FILE in turn (or for one new document when none is named): the
// template is made windowless for the run, so each document has one view and no frame or
// widget. The steps run in this order, whatever the order of the options: open FILE (or a new
// document), --dummy, --fourier (the rest then applies to the spectrum, the document the
// command made), the selection by the view's own mouse handlers, the FILE's warning (what
// reading it and the selection changed in its numbers, CBatchFindings), the statistic, --readout
// and --value (one line), --export. Commands take the route a document window gives them
// (the view, then its document, then the application) and run only when their update
// handlers enable them; why one is disabled, the document says. Every document is closed after its
// FILE, so a run of many FILEs holds one FILE's documents at a time.
class CBatchRun : public CCmdTarget
{
public:
    // Exit statuses of a run.
    enum : int { ExitOk = 0, ExitFileError = 1, ExitUsage = 2 };

    // Makes docTemplate windowless for as long as the run exists.
    CBatchRun(CWinApp& app, CMultiDocTemplate& docTemplate, CBatchOutput& output);
    ~CBatchRun();
    CBatchRun(const CBatchRun&) = delete;
    CBatchRun& operator=(const CBatchRun&) = delete;

    // What must hold before any FILE runs: no export onto a FILE of the run, standard input's
    // file included, and no two FILEs' exports onto one file (compared by device and inode, or
    // for a file still to be made by its folder's and its name, so also through "..",
    // symbolic and hard links and linked folders; FIFOs and devices take several exports in
    // turn). ExitUsage, with the message written to output, when it does not hold;
    // ExitFileError, with one message, when an export's folder is not there (every FILE's
    // export would fail alike); ExitOk otherwise.
    static int CheckBeforeFiles(const CBatchCommandLine& cmdLine, CBatchOutput& output);

    // Runs the FILEs that nextFile gives (indices into cmdLine.m_files, or 0 for the new
    // document when there is none), each reported to the output with its status, and returns
    // the highest status: ExitOk; ExitFileError when a file cannot be opened, read or written,
    // or with --strict has a warning;
    // ExitUsage for a disabled command or a selection the document cannot take. With several
    // FILEs each readout line starts with the FILE and a tab, and each message names the FILE.
    int Run(const CBatchCommandLine& cmdLine,
        const std::function<std::optional<std::size_t>()>& nextFile);

    // Runs the steps on each of cmdLine.m_nFrames frames of the --follow SOURCE in turn (a new
    // document holding the frame's samples in place of an opened FILE), each reported to the
    // output with its status, and returns the status: ExitOk; ExitFileError when SOURCE
    // cannot be read or ends or fails before the last frame (the frames done stay done), or
    // when a file cannot be written; ExitUsage when the options do not fit SOURCE (--baud on
    // what is not a terminal) or a command is disabled. With several frames each readout line
    // starts with the frame's number and a tab. The first frame that fails ends the run, but
    // for one whose lines alone failed it (--strict): the next frames then go on.
    int RunFrames(const CBatchCommandLine& cmdLine);

    // Offers nID along the route a document window gives it, with no frame: the current
    // view, its document, the application (AfxRouteCmdMsg). TRUE when one of them took it.
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

private:
    int RunFile(const CBatchCommandLine& cmdLine, std::size_t nFile);
    // The steps after the document is open: --dummy to --export.
    int RunSteps(
        const CBatchCommandLine& cmdLine, const CString& readoutPrefix, const CString& exportName);
    int OpenFrame(
        const CBatchCommandLine& cmdLine, const std::uint16_t* pSamples, std::size_t nCount);
    int Open(const CBatchCommandLine& cmdLine, std::size_t nFile);
    int Select(const CBatchCommandLine& cmdLine);
    int ApplyStatistic(const CBatchCommandLine& cmdLine);
    // The readout and/or its number (--readout, --value), after prefix.
    int Readout(const CBatchCommandLine& cmdLine, const CString& prefix);
    // The picture or samples (ExportPlot), or with the command line's figure options the
    // figure (ExportFigure).
    int Export(const CString& strPath, const CBatchCommandLine& cmdLine);
    // Routes nID to the current view when its update handler enables it; ExitUsage with a
    // message naming the option, the command and the reason when it does not.
    int Command(UINT nID, const char* pszOption, const char* pszCommand);
    // Runs nID along the route when its update handlers leave it enabled, as a menu item
    // does (AfxExecuteRoutedCommand); true when it ran.
    bool Execute(UINT nID);
    // Makes the template's newest document the current one, with its first view; FALSE when
    // there is none, or it has no plot view.
    bool TakeNewestDocument();
    // Whether nID is disabled only because its choice is in force already.
    bool IsInForce(UINT nID) const;
    // Presses, optionally drags, and releases the left button at the logical x of samples.
    void Click(int nPressSample, int nReleaseSample);
    int Fail(int nStatus, const CString& message) const;
    // Says the FILE's or frame's findings in one line on standard error: a warning, or with
    // --strict its error (ExitFileError, before anything is printed or written for it).
    int ReportFindings(const CBatchCommandLine& cmdLine)
    {
        return ReportFindings(cmdLine, m_findings);
    }
    int ReportFindings(const CBatchCommandLine& cmdLine, const CBatchFindings& findings);
    void CloseDocuments();

    CTavinDoc* ActiveDocument() const { return m_pDoc; }
    CTavinView* ActiveView() const { return m_pView; }

    CWinApp& m_app;
    CMultiDocTemplate& m_template;
    // What the FILE's steps act on: its document, or the spectrum --fourier made; null
    // between FILEs.
    CTavinDoc* m_pDoc = nullptr;
    CTavinView* m_pView = nullptr;
    CBatchOutput& m_output;
    bool m_bWasWindowless = false;
    // What messages start with: the FILE's name when several run.
    CString m_strPrefix;
    // What the FILE or frame being run changed in its numbers, and how its line names it.
    CBatchFindings m_findings;
    CString m_strFindingsName;
    // ReportFindings made the FILE or frame fail (--strict).
    bool m_bFindingsFailed = false;
};
