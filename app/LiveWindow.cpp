// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LiveWindow.h"

#include "document/LiveFeed.h"
#include "document/TavinDoc.h"
#include "framework/MDIFrameWnd.h"
#include "framework/Timer.h"
#include "framework/WinApp.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/FileName.h"

#include <memory>
#include <new>

namespace {

// One redraw per displayed frame at most, however fast the lines come: 40 a second, which
// keeps the time from a line to the screen well under 50 ms and the drawing's share of the
// processor low.
constexpr int kFrameMs = 25;
// The live spectra follow at every other frame: each draws a window of its own, and a
// spectrum changes less to the eye than the samples' plot.
constexpr int kFramesPerSpectrum = 2;
// The rate falls to 0 when nothing comes: the status bar is refreshed this often all the same.
constexpr int kStatusMs = 250;

// Hooks a live document's source to the event loop: a watch on its descriptor (for a followed
// file, that of its changes) and for a followed file the check timer; a redraw timer that
// coalesces the input of one frame; and the status bar's refresh.
class CLiveWindowDriver : public CLiveDriver
{
public:
    CLiveWindowDriver(CTavinDoc& doc, CLiveFeed& feed)
        : m_doc(doc)
        , m_feed(feed)
        , m_fileCheck([this] { OnInput(); })
        , m_more([this] { OnInput(); })
        , m_frame([this] { OnFrame(); })
        , m_status([] { UpdateBars(); })
    {
        // A followed file's descriptor tells of its changes, where the system has that; the
        // check finds them all the same where it does not (a network file system).
        const int nFd = feed.Source().PollFd();
        if (nFd >= 0)
            m_pWatch = std::make_unique<CFdWatch>(nFd, [this] { OnInput(); });
        if (feed.Source().Kind() == LiveSourceKind::File)
            m_fileCheck.Start(CLiveSource::kFileCheckIntervalMs);
        m_status.Start(kStatusMs);
    }

    // The first read: what a file or a stream holds already, up to the source's bound of one
    // read (CLiveSource::kMaxBytesPerRead, 1 MiB), shows at the next frame; the rest comes
    // with the watch's or the file check's next reads.
    void Start() { OnInput(); }

private:
    void OnInput()
    {
        if (m_feed.Read())
            m_frame.StartOnce(kFrameMs);
        // A file already there is read as fast as a pipe, not a budget per check; the event
        // loop runs between the reads.
        if (m_feed.Source().HasMore())
            m_more.StartOnce(0);
        if (m_feed.Source().State() != LiveState::Reading) {
            // An ended source stays readable: the watch would call for ever.
            if (m_pWatch)
                m_pWatch->SetEnabled(false);
            m_fileCheck.Stop();
        }
    }

    void OnFrame()
    {
        const bool bSpectra = ++m_nFrames % kFramesPerSpectrum == 0;
        m_doc.RefreshFromLive(bSpectra);
        // Whatever came last, the spectra catch up with it at the next frame.
        if (!bSpectra)
            m_frame.StartOnce(kFrameMs);
        if (m_feed.Source().State() != LiveState::Reading)
            UpdateBars();
    }

    static void UpdateBars()
    {
        CWinApp* pApp = AfxGetApp();
        if (auto* pFrame = pApp ? dynamic_cast<CMDIFrameWnd*>(pApp->m_pMainWnd) : nullptr)
            pFrame->OnIdleUpdateCmdUI();
    }

    CTavinDoc& m_doc;
    CLiveFeed& m_feed;
    std::unique_ptr<CFdWatch> m_pWatch;
    CTimer m_fileCheck;
    CTimer m_more;
    CTimer m_frame;
    CTimer m_status;
    unsigned m_nFrames = 0;
};

// How the source is called in the window's title: its file name, "stdin" for "-".
CString ShownSourceName(const CString& strSource)
{
    if (strSource == "-")
        return "stdin";
    const CString name = AfxFileNamePart(strSource);
    return name.empty() ? strSource : name;
}

} // namespace

CTavinDoc* OpenLiveWindow(CDocTemplate& docTemplate, const CString& strSource, unsigned long nBaud,
    LiveWindowError* pError)
{
    LiveSourceOptions options;
    options.nBaud = nBaud;
    // The window shows the newest samples: a long log's start would only be read past, and a
    // FIFO's next writer must find a reader that reads.
    options.bStartAtTail = true;
    options.bReopenFifo = true;
    LiveOpenError openError;
    std::unique_ptr<CLiveSource> pSource = CLiveSource::Open(strSource, options, &openError);
    if (!pSource) {
        pError->strMessage
            = "Cannot follow " + AfxDisplayName(strSource) + ": " + openError.strReason;
        pError->bBadUsage = openError.bBadUsage;
        return nullptr;
    }
    bool bOutOfMemory = false;
    CTavinDoc* pDoc = CTavinDoc::OpenNew(docTemplate, [&](CTavinDoc& doc) {
        try {
            doc.Follow(std::move(pSource), ShownSourceName(strSource));
            CLiveFeed& feed = *doc.GetLiveFeed();
            auto pDriver = std::make_unique<CLiveWindowDriver>(doc, feed);
            CLiveWindowDriver& driver = *pDriver;
            feed.SetDriver(std::move(pDriver));
            doc.UpdateAllViews(nullptr);
            driver.Start();
        } catch (const std::bad_alloc&) {
            bOutOfMemory = true;
            return false;
        }
        return true;
    });
    if (!pDoc) {
        pError->strMessage = "Cannot follow " + AfxDisplayName(strSource) + ": "
            + (bOutOfMemory ? "out of memory" : "no window for it");
        return nullptr;
    }
    return pDoc;
}
