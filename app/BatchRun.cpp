// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchRun.h"

#include "app/BatchCommandLine.h"
#include "app/BatchOutput.h"
#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "framework/EventQueue.h"
#include "framework/MDIFrameWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/WinApp.h"
#include "framework/core/AfxRes.h"
#include "framework/core/File.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriter.h"
#include "res/Resource.h"
#include "view/PlotExport.h"
#include "view/TavinView.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// A name made absolute and without "." and ".." steps, to compare names of files that do not
// exist yet. Empty when the working folder cannot be found.
std::filesystem::path LexicalKey(const CString& name)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    return error ? std::filesystem::path() : absolute.lexically_normal();
}

// Whether writing target would write FILE: the same device and inode when both exist; when
// neither does yet, the same name once made absolute, since an earlier FILE's export would
// make the later FILE (and under -j, which one comes first is not fixed).
bool WouldWrite(const CString& target, const CFileIdentity& targetIdentity, const CString& file,
    const CFileIdentity& fileIdentity)
{
    if (targetIdentity.bKnown || fileIdentity.bKnown)
        return targetIdentity.bKnown && fileIdentity.bKnown && targetIdentity == fileIdentity;
    const std::filesystem::path key = LexicalKey(target);
    return !key.empty() && key == LexicalKey(file);
}

CString WithoutTrailingBlanks(CString text)
{
    const std::size_t nEnd = text.find_last_not_of(' ');
    text.erase(nEnd == CString::npos ? 0 : nEnd + 1);
    return text;
}

CString ReasonText(CTavinDoc::CommandBlock block)
{
    switch (block) {
    case CTavinDoc::CommandBlock::Spectrum:
        return "the document is a spectrum (made by --fourier), which offers none of the "
               "document's commands";
    case CTavinDoc::CommandBlock::NoSamples:
        return "the document has no samples (name a sample file or add --dummy)";
    case CTavinDoc::CommandBlock::NotRangeSelection:
        return "no range selection is in force";
    case CTavinDoc::CommandBlock::InForce:
        return "its choice is in force already";
    case CTavinDoc::CommandBlock::None:
        break;
    }
    return "the document's state does not allow it";
}

} // namespace

CBatchRun::CBatchRun(
    CWinApp& app, CMDIFrameWnd& frame, CMultiDocTemplate& docTemplate, CBatchOutput& output)
    : m_app(app)
    , m_frame(frame)
    , m_template(docTemplate)
    , m_output(output)
{
}

int CBatchRun::Fail(int nStatus, const CString& message) const
{
    m_output.Err(m_app.GetAppName() + ": " + m_strPrefix + message + "\n");
    return nStatus;
}

CTavinDoc* CBatchRun::ActiveDocument() const
{
    return dynamic_cast<CTavinDoc*>(m_frame.GetActiveDocument());
}

CTavinView* CBatchRun::ActiveView() const
{
    return dynamic_cast<CTavinView*>(m_frame.GetActiveView());
}

int CBatchRun::CheckBeforeFiles(const CBatchCommandLine& cmdLine, CBatchOutput& output)
{
    if (cmdLine.m_strExport.empty() || cmdLine.m_files.empty())
        return ExitOk;
    std::vector<CFileIdentity> inputs;
    for (const CString& file : cmdLine.m_files) {
        inputs.push_back(file == kStandardInputName ? CFileIdentity {} : AfxFileIdentityOf(file));
        // Their devices and inodes as they are before any read: the writer refuses every name
        // of every FILE of the run, whichever FILE is being written.
        if (inputs.back().bKnown)
            AfxProtectFromWriting(inputs.back().nDevice, inputs.back().nInode);
    }
    for (std::size_t i = 0; i < cmdLine.m_files.size(); ++i) {
        const CString target = cmdLine.ExportNameFor(i);
        const CFileIdentity identity = AfxFileIdentityOf(target);
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            if (cmdLine.m_files[j] == kStandardInputName
                || !WouldWrite(target, identity, cmdLine.m_files[j], inputs[j]))
                continue;
            CString message = "--export: \"" + AfxDisplayName(target) + "\" is the input file";
            if (cmdLine.m_files.size() > 1)
                message += " \"" + cmdLine.ShownName(j) + "\"";
            output.Err(AfxGetApp()->GetAppName() + ": " + message + "; it is never overwritten\n");
            return ExitUsage;
        }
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
        const int nFileStatus = RunFile(cmdLine, *nFile);
        CloseDocuments();
        m_output.FileDone(*nFile, nFileStatus);
        nStatus = std::max(nStatus, nFileStatus);
    }
    return nStatus;
}

void CBatchRun::CloseDocuments()
{
    const std::vector<CDocument*> documents = m_template.GetDocuments();
    for (CDocument* pDoc : documents)
        pDoc->OnCloseDocument();
    AfxDeliverPostedEvents();
}

int CBatchRun::RunFile(const CBatchCommandLine& cmdLine, std::size_t nFile)
{
    int nStatus = Open(cmdLine, nFile);
    if (nStatus == ExitOk && cmdLine.m_bDummy)
        nStatus = Command(ID_LOAD_DUMMY_DATA, "--dummy", "Load Dummy Data");
    if (nStatus == ExitOk && cmdLine.m_bFourier) {
        const CTavinDoc* pSource = ActiveDocument();
        nStatus = Command(ID_CALC_FOURIER, "--fourier", "Fourier");
        if (nStatus == ExitOk && ActiveDocument() == pSource)
            nStatus = Fail(ExitFileError, "--fourier: the spectrum document could not be made");
    }
    if (nStatus == ExitOk)
        nStatus = Select(cmdLine);
    if (nStatus == ExitOk)
        nStatus = ApplyStatistic(cmdLine);
    if (nStatus == ExitOk && cmdLine.m_bReadout)
        nStatus = Readout(cmdLine, nFile);
    if (nStatus == ExitOk && !cmdLine.m_strExport.empty())
        nStatus = Export(cmdLine.ExportNameFor(nFile));
    return nStatus;
}

int CBatchRun::Open(const CBatchCommandLine& cmdLine, std::size_t nFile)
{
    if (nFile < cmdLine.m_files.size()) {
        if (!m_app.OpenDocumentFile(cmdLine.m_files[nFile].c_str()))
            return ExitFileError;
    } else {
        m_frame.ExecuteCommand(ID_FILE_NEW);
    }
    if (!ActiveDocument() || !ActiveView())
        return Fail(ExitFileError, "no document window could be made");
    return ExitOk;
}

int CBatchRun::Readout(const CBatchCommandLine& cmdLine, std::size_t nFile)
{
    CString line = WithoutTrailingBlanks(ActiveView()->GetReadout()) + "\n";
    if (cmdLine.m_files.size() > 1)
        line = cmdLine.m_files[nFile] + "\t" + line;
    CString reason;
    if (!m_output.Out(line, &reason))
        return Fail(ExitFileError, "--readout: cannot write to standard output: " + reason);
    return ExitOk;
}

bool CBatchRun::IsInForce(UINT nID) const
{
    const CTavinDoc* pDoc = ActiveDocument();
    return pDoc && pDoc->WhyDisabled(nID) == CTavinDoc::CommandBlock::InForce;
}

int CBatchRun::Command(UINT nID, const char* pszOption, const char* pszCommand)
{
    if (m_frame.IsCommandEnabled(nID) && m_frame.ExecuteCommand(nID))
        return ExitOk;
    const CTavinDoc* pDoc = ActiveDocument();
    const CString reason = pDoc ? ReasonText(pDoc->WhyDisabled(nID)) : "no document is open";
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
            CString(pszOption)
                + ": the document has no samples to select (name a sample file or add --dummy)");
    if (bSingle)
        Click(cmdLine.m_nSingle, cmdLine.m_nSingle);
    else
        Click(cmdLine.m_nRangeFrom, cmdLine.m_nRangeTo);
    return ExitOk;
}

void CBatchRun::Click(int nPressSample, int nReleaseSample)
{
    CTavinView* pView = ActiveView();
    // Logical points to the window's own coordinates, the way the view converts them back.
    const auto devicePoint = [pView](int nSample) {
        CClientDC dc(pView);
        pView->OnPrepareDC(&dc);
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

int CBatchRun::Export(const CString& strPath)
{
    CString strError;
    if (!ExportPlot(ActiveView(), strPath, &strError))
        return Fail(ExitFileError, "cannot write \"" + AfxDisplayName(strPath) + "\": " + strError);
    return ExitOk;
}
