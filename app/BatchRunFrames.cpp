// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchCommandLine.h"
#include "app/BatchFrames.h"
#include "app/BatchOutput.h"
#include "app/BatchRun.h"
#include "document/TavinDoc.h"
#include "framework/MultiDocTemplate.h"
#include "framework/WinApp.h"
#include "framework/core/AfxRes.h"
#include "framework/core/FileName.h"

#include <algorithm>
#include <new>
#include <string>

// Runs the batch steps on a followed source frame by frame, with a new document for each frame.
// RunFrames opens the source, takes the next samples from CBatchFrames, has OpenFrame put them
// into a document, runs the steps and closes the documents before it reads on. The prefix and the
// findings are members of the run and are set anew for each frame. The result is the highest
// status of the frames, or the status that ended the run early.
int CBatchRun::RunFrames(const CBatchCommandLine& cmdLine)
{
    // The reporter keeps a pointer to this run, so the run must outlive the template's use of it.
    m_template.SetErrorReporter([this](const CString& message) {
        m_output.Err(m_app.GetAppName() + ": " + message + "\n");
    });
    m_strPrefix.clear();
    const CString shown = AfxDisplayName(cmdLine.m_strFollow);
    LiveOpenError error;
    LiveSourceOptions options;
    options.nBaud = cmdLine.m_nBaud;
    std::unique_ptr<CLiveSource> pSource = CLiveSource::Open(cmdLine.m_strFollow, options, &error);
    if (!pSource)
        return Fail(error.bBadUsage ? ExitUsage : ExitFileError,
            "Cannot follow \"" + shown + "\": " + (error.bBadUsage ? "--baud: " : "")
                + error.strReason + ".");
    CBatchFrames frames(std::move(pSource));
    const auto nFrames = static_cast<std::size_t>(cmdLine.m_nFrames);
    int nWorst = ExitOk;
    for (std::size_t nFrame = 1; nFrame <= nFrames; ++nFrame) {
        if (!frames.Next()) {
            // The prefix still names the frame before; the message that follows is about the
            // source as a whole.
            m_strPrefix.clear();
            const std::size_t nPartial = frames.PartialSamples();
            const CString partial = nPartial == 0 ? CString()
                : nPartial == 1
                ? CString("; the 1 sample read since made no whole frame")
                : "; the " + std::to_string(nPartial) + " samples read since made no whole frame";
            // nFrame counts from 1 and this frame was not filled: if the third of 5 fails, the
            // text says "after 2 of 5 frames".
            return Fail(ExitFileError,
                "\"" + shown + "\" " + frames.Source().StateText() + " after "
                    + std::to_string(nFrame - 1) + " of " + std::to_string(nFrames) + " frames"
                    + partial + ".");
        }
        const CString number = std::to_string(nFrame);
        m_strPrefix = nFrames > 1 ? "frame " + number + ": " : CString();
        m_strFindingsName = "frame " + number + ": ";
        m_findings.Clear();
        m_bFindingsFailed = false;
        m_findings.AddLines(frames.Lines(), "\"" + shown + "\"");
        int nStatus = ExitOk;
        try {
            nStatus = OpenFrame(cmdLine, frames.Samples(), CBatchFrames::kFrameSamples);
            // With several frames, frame 2 passes "2" and a tab; a single frame passes an empty
            // text.
            if (nStatus == ExitOk)
                nStatus = RunSteps(cmdLine, nFrames > 1 ? number + "\t" : CString(),
                    cmdLine.ExportNameForFrame(nFrame));
        } catch (const std::bad_alloc&) {
            // Turned into a status here, so that the documents are still closed and FileDone is
            // still told.
            nStatus = Fail(ExitFileError, "out of memory; the run of this frame stopped");
        }
        CloseDocuments();
        m_output.FileDone(0, nStatus);
        // Every frame takes the same steps, so the next would fail as this one did, and a
        // stream would be read on for nothing; only the lines of a frame are its own.
        if (nStatus != ExitOk && !(m_bFindingsFailed && !m_findings.HasSelection()))
            return nStatus;
        nWorst = std::max(nWorst, nStatus);
    }
    return nWorst;
}

int CBatchRun::OpenFrame(
    const CBatchCommandLine& cmdLine, const std::uint16_t* pSamples, std::size_t nCount)
{
    Execute(ID_FILE_NEW);
    if (!TakeNewestDocument())
        return Fail(ExitFileError, "no document could be made for the frame");
    CTavinDoc* pDoc = ActiveDocument();
    // The count is narrowed to 16 bits, so nCount must not exceed 65535.
    pDoc->SetSamples(pSamples, static_cast<std::uint16_t>(nCount));
    pDoc->SetTitle(cmdLine.m_strFollow == kStandardInputName
            ? CString("stdin")
            : AfxFileNamePart(cmdLine.m_strFollow));
    pDoc->UpdateAllViews(nullptr);
    return ExitOk;
}
