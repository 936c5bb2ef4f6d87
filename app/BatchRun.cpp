// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchRun.h"

#include "app/BatchCommandLine.h"
#include "app/BatchFrames.h"
#include "app/BatchOutput.h"
#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "framework/EventQueue.h"
#include "framework/MultiDocTemplate.h"
#include "framework/WinApp.h"
#include "framework/core/AfxRes.h"
#include "framework/core/CommandRoute.h"
#include "framework/core/File.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriter.h"
#include "res/Resource.h"
#include "view/FigureView.h"
#include "view/PlotExport.h"
#include "view/Readout.h"
#include "view/TavinView.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

// Where writing name would write, for a FILE: what it reaches when it exists, else the file an
// earlier FILE's export would make there (under -j, which one comes first is not fixed).
CWriteTarget InputTargetOf(const CString& name)
{
    if (name != kStandardInputName)
        return AfxWriteTargetOf(name);
    // Standard input redirected from a file is that file; closed, it is nothing.
    const CFileIdentity identity = AfxStandardInputIdentity();
    CWriteTarget target;
    target.bKnown = identity.bKnown;
    target.nDevice = identity.nDevice;
    target.nInode = identity.nInode;
    return target;
}

// What gives a document samples: a FILE that holds some, when one was named (an empty one was),
// or --dummy.
CString NoSamplesAdvice(const CTavinDoc& doc)
{
    return doc.GetPathName().empty() ? "name a sample file or add --dummy"
                                     : "the file holds no sample; --dummy fills it";
}

CString ReasonText(const CTavinDoc& doc, CTavinDoc::CommandBlock block)
{
    switch (block) {
    case CTavinDoc::CommandBlock::Spectrum:
        return "the document is a spectrum (made by --fourier), which offers none of the "
               "document's commands";
    case CTavinDoc::CommandBlock::NoSamples:
        return "the document has no samples (" + NoSamplesAdvice(doc) + ")";
    case CTavinDoc::CommandBlock::NotRangeSelection:
        return "no range selection is in force";
    case CTavinDoc::CommandBlock::InForce:
        return "its choice is in force already";
    case CTavinDoc::CommandBlock::Live:
        return "the document's samples come from its live source";
    case CTavinDoc::CommandBlock::None:
        break;
    }
    return "the document's state does not allow it";
}

} // namespace

CBatchRun::CBatchRun(CWinApp& app, CMultiDocTemplate& docTemplate, CBatchOutput& output)
    : m_app(app)
    , m_template(docTemplate)
    , m_output(output)
    , m_bWasWindowless(docTemplate.IsWindowless())
{
    m_template.SetWindowless(true);
}

CBatchRun::~CBatchRun()
{
    m_template.SetWindowless(m_bWasWindowless);
}

int CBatchRun::Fail(int nStatus, const CString& message) const
{
    m_output.Err(m_app.GetAppName() + ": " + m_strPrefix + message + "\n");
    return nStatus;
}

bool CBatchRun::TakeNewestDocument()
{
    m_pDoc = nullptr;
    m_pView = nullptr;
    const std::vector<CDocument*>& documents = m_template.GetDocuments();
    if (documents.empty())
        return false;
    m_pDoc = dynamic_cast<CTavinDoc*>(documents.back());
    if (m_pDoc && !m_pDoc->GetViews().empty())
        m_pView = dynamic_cast<CTavinView*>(m_pDoc->GetViews().front());
    return m_pDoc && m_pView;
}

BOOL CBatchRun::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    return AfxRouteCmdMsg({m_pView, nullptr, nullptr, &m_app}, nID, pCmdUI);
}

bool CBatchRun::Execute(UINT nID)
{
    return AfxExecuteRoutedCommand(this, nID) != FALSE;
}

int CBatchRun::CheckBeforeFiles(const CBatchCommandLine& cmdLine, CBatchOutput& output)
{
    if (cmdLine.m_strExport.empty())
        return ExitOk;
    const auto fail = [&output](const CString& message) {
        output.Err(AfxGetApp()->GetAppName() + ": --export: " + message + "\n");
        return ExitUsage;
    };
    // The FILEs, or the --follow SOURCE, which export names must not reach.
    const std::vector<CString> sources
        = cmdLine.IsFollow() ? std::vector<CString> {cmdLine.m_strFollow} : cmdLine.m_files;
    const auto shownSource = [&](std::size_t j) {
        return cmdLine.IsFollow() ? AfxDisplayName(sources[j]) : cmdLine.ShownName(j);
    };
    std::vector<CWriteTarget> inputs;
    for (const CString& file : sources) {
        inputs.push_back(InputTargetOf(file));
        // Their devices and inodes as they are before any read: the writer refuses every name
        // of every FILE of the run, whichever FILE is being written.
        if (inputs.back().bKnown && inputs.back().strName.empty())
            AfxProtectFromWriting(inputs.back().nDevice, inputs.back().nInode);
    }
    // A live source's frames write names that differ by their number alone, so the first
    // frame's name stands for them here; the writer still refuses the SOURCE for every frame.
    const std::size_t nTargets = cmdLine.IsFollow() ? 1 : cmdLine.FileCount();
    const auto exportName = [&](std::size_t i) {
        return cmdLine.IsFollow() ? cmdLine.ExportNameForFrame(i + 1) : cmdLine.ExportNameFor(i);
    };
    std::vector<CWriteTarget> targets;
    for (std::size_t i = 0; i < nTargets; ++i) {
        const CString target = exportName(i);
        targets.push_back(AfxWriteTargetOf(target));
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            if (!targets[i].bKnown || targets[i] != inputs[j])
                continue;
            CString message = "\"" + AfxDisplayName(target) + "\" is the input file";
            if (sources.size() > 1 || sources[j] == kStandardInputName || cmdLine.IsFollow())
                message += " \"" + shownSource(j) + "\"";
            return fail(message + "; it is never overwritten");
        }
        // Names that differ but reach one file: one export would silently replace the other,
        // and which one is left would depend on the timing. A stream takes both in turn.
        for (std::size_t j = 0; j < i; ++j) {
            if (!targets[i].bKnown || targets[i].bStream || targets[i] != targets[j])
                continue;
            return fail("\"" + AfxDisplayName(exportName(j)) + "\" and \"" + AfxDisplayName(target)
                + "\" are the same file by two names, so \"" + cmdLine.ShownName(j) + "\" and \""
                + cmdLine.ShownName(i)
                + "\" would both write it; export them in separate runs or folders");
        }
    }
    // A folder that is not there fails every FILE's export alike: said once, before any runs.
    for (std::size_t i = 0; i < nTargets; ++i) {
        const CString problem = AfxMissingWriteFolder(exportName(i));
        if (problem.empty())
            continue;
        output.Err(AfxGetApp()->GetAppName() + ": --export: cannot write \""
            + AfxDisplayName(exportName(i)) + "\": " + problem + "; no "
            + (cmdLine.IsFollow() ? "frame" : "FILE") + " was run\n");
        return ExitFileError;
    }
    return ExitOk;
}

int CBatchRun::Run(
    const CBatchCommandLine& cmdLine, const std::function<std::optional<std::size_t>()>& nextFile)
{
    // The template's own message names the file and the reason; here it goes to standard
    // error instead of a message box.
    m_template.SetErrorReporter([this](const CString& message) {
        m_output.Err(m_app.GetAppName() + ": " + message + "\n");
    });
    int nStatus = ExitOk;
    while (const std::optional<std::size_t> nFile = nextFile()) {
        m_strPrefix = cmdLine.m_files.size() > 1 ? cmdLine.ShownName(*nFile) + ": " : CString();
        m_findings.Clear();
        m_strFindingsName
            = *nFile < cmdLine.m_files.size() ? cmdLine.ShownName(*nFile) + ": " : CString();
        int nFileStatus = ExitOk;
        try {
            nFileStatus = RunFile(cmdLine, *nFile);
        } catch (const std::bad_alloc&) {
            // Memory runs out in a picture's buffers, say: this FILE fails and, with what it
            // held released by the unwinding, the others go on.
            const CString shown = *nFile < cmdLine.m_files.size() && m_strPrefix.empty()
                ? "\"" + cmdLine.ShownName(*nFile) + "\": "
                : CString();
            nFileStatus
                = Fail(ExitFileError, shown + "out of memory; the run of this file stopped");
        }
        CloseDocuments();
        m_output.FileDone(*nFile, nFileStatus);
        nStatus = std::max(nStatus, nFileStatus);
    }
    return nStatus;
}

void CBatchRun::CloseDocuments()
{
    m_pDoc = nullptr;
    m_pView = nullptr;
    const std::vector<CDocument*> documents = m_template.GetDocuments();
    for (CDocument* pDoc : documents)
        pDoc->OnCloseDocument();
    AfxDeliverPostedEvents();
}

int CBatchRun::RunFile(const CBatchCommandLine& cmdLine, std::size_t nFile)
{
    const int nStatus = Open(cmdLine, nFile);
    if (nStatus != ExitOk)
        return nStatus;
    // The FILE as typed, with the bytes that would break the table's lines and columns or
    // reach the terminal as controls (newline, TAB, CR, ESC, bytes that are not UTF-8) written
    // as the messages write them.
    CString prefix;
    if (cmdLine.m_files.size() > 1) {
        const CString& file = cmdLine.m_files[nFile];
        prefix = (file == kStandardInputName ? file : AfxDisplayName(file)) + "\t";
    }
    return RunSteps(cmdLine, prefix, cmdLine.ExportNameFor(nFile));
}

int CBatchRun::RunSteps(
    const CBatchCommandLine& cmdLine, const CString& readoutPrefix, const CString& exportName)
{
    int nStatus = ExitOk;
    if (cmdLine.m_bDummy)
        nStatus = Command(ID_LOAD_DUMMY_DATA, "--dummy", "Load Dummy Data");
    // What reading the file changed in the samples the steps go on with (none once the test
    // curve has replaced them; a spectrum is made from them).
    if (nStatus == ExitOk) {
        m_findings.AddLines(ActiveDocument()->GetReadLines());
        if (ActiveDocument()->WasReadCut())
            m_findings.AddCut();
    }
    if (nStatus == ExitOk && cmdLine.m_bFourier) {
        const CTavinDoc* pSource = ActiveDocument();
        nStatus = Command(ID_CALC_FOURIER, "--fourier", "Fourier");
        // The command made the spectrum as the template's newest document, or made nothing.
        if (nStatus == ExitOk && (!TakeNewestDocument() || ActiveDocument() == pSource))
            nStatus = Fail(ExitFileError, "--fourier: the spectrum document could not be made");
    }
    if (nStatus == ExitOk)
        nStatus = Select(cmdLine);
    if (nStatus == ExitOk)
        nStatus = ReportFindings(cmdLine);
    if (nStatus == ExitOk)
        nStatus = ApplyStatistic(cmdLine);
    if (nStatus == ExitOk && (cmdLine.m_bReadout || cmdLine.m_bValue))
        nStatus = Readout(cmdLine, readoutPrefix);
    if (nStatus == ExitOk && !cmdLine.m_strExport.empty())
        nStatus = Export(exportName, cmdLine);
    return nStatus;
}

int CBatchRun::Open(const CBatchCommandLine& cmdLine, std::size_t nFile)
{
    if (nFile < cmdLine.m_files.size()) {
        if (!m_app.OpenDocumentFile(cmdLine.m_files[nFile].c_str()))
            return ExitFileError;
    } else {
        Execute(ID_FILE_NEW);
    }
    if (!TakeNewestDocument())
        return Fail(ExitFileError, "no document window could be made");
    return ExitOk;
}

int CBatchRun::Readout(const CBatchCommandLine& cmdLine, const CString& prefix)
{
    const CString& readout = ActiveView()->GetSelection().GetReadout();
    CString line = prefix + (cmdLine.m_bReadout ? TrimmedReadout(readout) : CString());
    if (cmdLine.m_bValue) {
        const CString number = ReadoutNumber(readout);
        if (number.empty())
            return Fail(ExitUsage, "--value: the readout is empty: nothing is selected");
        line += (cmdLine.m_bReadout ? "\t" : "") + number;
    }
    line += "\n";
    CString reason;
    if (!m_output.Out(line, &reason))
        return Fail(ExitFileError,
            CString(cmdLine.m_bReadout ? "--readout" : "--value")
                + ": cannot write to standard output: " + reason);
    return ExitOk;
}

bool CBatchRun::IsInForce(UINT nID) const
{
    const CTavinDoc* pDoc = ActiveDocument();
    return pDoc && pDoc->WhyDisabled(nID) == CTavinDoc::CommandBlock::InForce;
}

int CBatchRun::Command(UINT nID, const char* pszOption, const char* pszCommand)
{
    if (Execute(nID))
        return ExitOk;
    const CTavinDoc* pDoc = ActiveDocument();
    const CString reason = pDoc ? ReasonText(*pDoc, pDoc->WhyDisabled(nID)) : "no document is open";
    return Fail(
        ExitUsage, CString(pszOption) + ": the " + pszCommand + " command is disabled: " + reason);
}

int CBatchRun::Select(const CBatchCommandLine& cmdLine)
{
    using Selection = CBatchCommandLine::Selection;
    if (cmdLine.m_selection == Selection::None)
        return ExitOk;
    const bool bSingle = cmdLine.m_selection == Selection::Single;
    const char* pszOption = bSingle ? "--single" : "--range";
    const UINT nID = bSingle ? ID_SELECT_SINGLE : ID_SELECT_RANGE;
    // Choosing the mode in force is no change, and its command is disabled while it is in
    // force: only a switch of modes goes through the command.
    if (!IsInForce(nID)) {
        const int nStatus = Command(nID, pszOption, bSingle ? "Select Single" : "Select Range");
        if (nStatus != ExitOk)
            return nStatus;
    }
    if (ActiveDocument()->GetCount() == 0)
        return Fail(ExitUsage,
            CString(pszOption) + ": the document has no samples to select ("
                + NoSamplesAdvice(*ActiveDocument()) + ")");
    if (bSingle)
        Click(cmdLine.m_nSingle, cmdLine.m_nSingle);
    else
        Click(cmdLine.m_nRangeFrom, cmdLine.m_nRangeTo);
    // The view clamps a click right of the plot to the last sample; what it took is said.
    const int nLast = ActiveDocument()->GetCount() - 1;
    const auto index = [](int nX) { return std::to_string(nX - CTavinView::kFirstSampleX); };
    const CString option = CString(pszOption) + " " + cmdLine.m_strSelection;
    const PlotSelection& markers = ActiveView()->GetSelection().GetMarkers();
    if (bSingle && cmdLine.m_nSingle > nLast)
        m_findings.AddSelection(option, "sample " + index(markers.GetSingleX()));
    else if (!bSingle && std::max(cmdLine.m_nRangeFrom, cmdLine.m_nRangeTo) > nLast)
        m_findings.AddSelection(option,
            "samples " + index(markers.GetRangeStartX()) + " to " + index(markers.GetRangeEndX()));
    return ExitOk;
}

int CBatchRun::ReportFindings(const CBatchCommandLine& cmdLine, const CBatchFindings& findings)
{
    m_bFindingsFailed = false;
    if (findings.IsEmpty())
        return ExitOk;
    const CString start = m_app.GetAppName() + ": " + m_strFindingsName;
    if (cmdLine.m_bStrict) {
        m_output.Err(start + "--strict: " + findings.Text() + "\n");
        m_bFindingsFailed = true;
        return ExitFileError;
    }
    m_output.Err(start + "warning: " + findings.Text() + "\n");
    return ExitOk;
}

void CBatchRun::Click(int nPressSample, int nReleaseSample)
{
    CTavinView* pView = ActiveView();
    // Logical points to the window's own coordinates, the way the view converts them back.
    const auto devicePoint = [pView](int nSample) {
        CClientDC dc(pView);
        CPoint point {CTavinView::kFirstSampleX + nSample, 0};
        dc.LPtoDP(&point);
        return point;
    };
    const CPoint press = devicePoint(nPressSample);
    const CPoint release = devicePoint(nReleaseSample);
    pView->OnLButtonDown(MK_LBUTTON, press);
    if (release.x != press.x)
        pView->OnMouseMove(MK_LBUTTON, release);
    pView->OnLButtonUp(0, release);
}

int CBatchRun::ApplyStatistic(const CBatchCommandLine& cmdLine)
{
    using Statistic = CBatchCommandLine::Statistic;
    if (cmdLine.m_statistic == Statistic::None)
        return ExitOk;
    const bool bRms = cmdLine.m_statistic == Statistic::Rms;
    const UINT nID = bRms ? ID_CALC_RMS : ID_CALC_AVERAGE;
    // As with the selection modes, the statistic in force has its command disabled.
    if (IsInForce(nID))
        return ExitOk;
    return Command(nID, bRms ? "--rms" : "--average", bRms ? "RMS" : "Average");
}

int CBatchRun::Export(const CString& strPath, const CBatchCommandLine& cmdLine)
{
    const FigureSettings& figure = cmdLine.m_figure;
    // A text the figure's layout cut to fit is a finding like the reading's: a warning once the
    // figure is written, or with --strict the FILE's error before anything is written.
    const CString shown = AfxDisplayName(strPath);
    const auto findingsOf = [&](const std::vector<CString>& notes) {
        CBatchFindings findings;
        for (const CString& note : notes)
            findings.AddFigureNote(shown, note);
        return findings;
    };
    if (figure.IsFigure() && cmdLine.m_bStrict) {
        const bool bRaster = AfxFileExtension(strPath) == ".png";
        if (ReportFindings(
                cmdLine, findingsOf(BuildViewFigure(*ActiveView(), figure, bRaster).notes))
            != ExitOk)
            return ExitFileError;
    }
    CString strError;
    std::vector<CString> notes;
    const bool bWritten = figure.IsFigure()
        ? ExportFigure(ActiveView(), figure, strPath, &strError, &notes)
        : ExportPlot(ActiveView(), strPath, &strError);
    if (!bWritten)
        return Fail(ExitFileError, "cannot write \"" + shown + "\": " + strError);
    return ReportFindings(cmdLine, findingsOf(notes));
}
