// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchRun.h"

#include "app/BatchCommandLine.h"
#include "document/TavinDoc.h"
#include "framework/AfxRes.h"
#include "framework/DC.h"
#include "framework/MDIFrameWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/ViewExport.h"
#include "framework/WinApp.h"
#include "res/Resource.h"
#include "view/TavinView.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Sample i stands at this logical x plus i.
constexpr int kFirstSampleX = 101;

bool IsSameFile(const CString& a, const CString& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

CString WithoutTrailingBlanks(CString text)
{
    const std::size_t nEnd = text.find_last_not_of(' ');
    text.erase(nEnd == CString::npos ? 0 : nEnd + 1);
    return text;
}

bool IsCsvPath(const CString& path)
{
    CString tail = path.size() >= 4 ? path.substr(path.size() - 4) : CString();
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".csv";
}

} // namespace

CBatchRun::CBatchRun(CWinApp& app, CMDIFrameWnd& frame, CMultiDocTemplate& docTemplate)
    : m_app(app)
    , m_frame(frame)
    , m_template(docTemplate)
{
}

int CBatchRun::Fail(int nStatus, const CString& message) const
{
    std::fprintf(stderr, "%s: %s\n", m_app.GetAppName().c_str(), message.c_str());
    std::fflush(stderr);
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

int CBatchRun::Run(const CBatchCommandLine& cmdLine)
{
    if (!cmdLine.m_strExport.empty() && !cmdLine.m_strFileName.empty()
        && IsSameFile(cmdLine.m_strExport, cmdLine.m_strFileName))
        return Fail(ExitUsage,
            "--export: \"" + cmdLine.m_strExport + "\" is the input file; it is never overwritten");

    int nStatus = Open(cmdLine);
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
    if (nStatus == ExitOk && cmdLine.m_bReadout) {
        const CString line = WithoutTrailingBlanks(ActiveView()->GetReadout()) + "\n";
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    if (nStatus == ExitOk && !cmdLine.m_strExport.empty())
        nStatus = Export(cmdLine.m_strExport);
    return nStatus;
}

int CBatchRun::Open(const CBatchCommandLine& cmdLine)
{
    // The template's own message names the file and the reason; here it goes to standard
    // error instead of a message box.
    m_template.SetErrorReporter([this](const CString& message) { Fail(ExitFileError, message); });
    if (cmdLine.m_nShellCommand == CCommandLineInfo::FileOpen) {
        if (!m_app.OpenDocumentFile(cmdLine.m_strFileName.c_str()))
            return ExitFileError;
    } else {
        m_frame.ExecuteCommand(ID_FILE_NEW);
    }
    if (!ActiveDocument() || !ActiveView())
        return Fail(ExitFileError, "no document window could be made");
    return ExitOk;
}

int CBatchRun::Command(UINT nID, const char* pszOption, const char* pszCommand)
{
    if (m_frame.IsCommandEnabled(nID) && m_frame.ExecuteCommand(nID))
        return ExitOk;
    return Fail(ExitUsage,
        CString(pszOption) + ": the " + pszCommand + " command is disabled: " + WhyDisabled(nID));
}

CString CBatchRun::WhyDisabled(UINT nID) const
{
    const CTavinDoc* pDoc = ActiveDocument();
    if (!pDoc)
        return "no document is open";
    if (!pDoc->IsSourceData())
        return "the document is a spectrum (made by --fourier), which offers none of the "
               "document's commands";
    if (nID == ID_CALC_FOURIER && !pDoc->GetSamples())
        return "the document has no samples (name a sample file or add --dummy)";
    if (pDoc->GetCount() == 0)
        return "the document has no samples (name a sample file or add --dummy)";
    if (nID == ID_CALC_AVERAGE || nID == ID_CALC_RMS)
        return "no range selection is in force";
    return "the document's state does not allow it";
}

int CBatchRun::Select(const CBatchCommandLine& cmdLine)
{
    using Selection = CBatchCommandLine::Selection;
    if (cmdLine.m_selection == Selection::None)
        return ExitOk;
    const bool bSingle = cmdLine.m_selection == Selection::Single;
    const char* pszOption = bSingle ? "--single" : "--range";
    const CTavinDoc* pDoc = ActiveDocument();
    // Choosing the mode in force is no change, and its command is disabled while it is in
    // force: only a switch of modes goes through the command.
    const int nMode = bSingle ? SelectSingle : SelectRange;
    if (pDoc->GetSelectMode() != nMode) {
        const int nStatus = bSingle ? Command(ID_SELECT_SINGLE, pszOption, "Select Single")
                                    : Command(ID_SELECT_RANGE, pszOption, "Select Range");
        if (nStatus != ExitOk)
            return nStatus;
    }
    if (pDoc->GetCount() == 0)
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
        CPoint point {kFirstSampleX + nSample, 0};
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
    const CTavinDoc* pDoc = ActiveDocument();
    // As with the selection modes, the statistic in force has its command disabled.
    if (!m_frame.IsCommandEnabled(nID) && pDoc->IsSourceData()
        && pDoc->GetSelectMode() == SelectRange
        && pDoc->GetStatLabel() == (bRms ? "RMS" : "Average"))
        return ExitOk;
    return Command(nID, bRms ? "--rms" : "--average", bRms ? "RMS" : "Average");
}

int CBatchRun::Export(const CString& strPath)
{
    CTavinView* pView = ActiveView();
    CString strError;
    BOOL bWritten = FALSE;
    if (IsCsvPath(strPath)) {
        const CTavinDoc* pDoc = ActiveDocument();
        CString text;
        text.reserve(pDoc->GetCount() * 5u);
        for (int i = 0; i < pDoc->GetCount(); ++i)
            text += std::to_string(pDoc->GetSamples()[i]) + "\n";
        bWritten = AfxWriteTextFile(strPath, text, &strError);
    } else {
        bWritten = AfxExportViewPicture(pView, pView->GetTotalSize(), strPath, &strError);
    }
    if (!bWritten)
        return Fail(ExitFileError, "cannot write \"" + strPath + "\": " + strError);
    return ExitOk;
}
