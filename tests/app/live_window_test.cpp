// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Live documents in the window: --follow SOURCE and File > Follow... on FIFOs, files and a
// pseudo-terminal standing in for a serial port, the pause, the live spectrum and the status
// bar. They check what the window shows once the input has come, never how fast.
#include "AppTestSupport.h"
#include "PseudoTerminal.h"
#include "ScratchFolder.h"
#include "analysis/FastSpectrum.h"
#include "app/TavinApp.h"
#include "document/LiveFeed.h"
#include "document/TavinDoc.h"
#include "frames/MainFrame.h"
#include "framework/Dialog.h"
#include "framework/MDIChildWnd.h"
#include "framework/StatusBar.h"
#include "framework/core/AfxRes.h"
#include "res/Resource.h"
#include "view/TavinView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using ::testing::HasSubstr;

namespace {

std::vector<std::uint16_t> SamplesOf(const CTavinDoc& doc)
{
    return {doc.GetSamples(), doc.GetSamples() + doc.GetCount()};
}

std::string Lines(int nFirst, int nCount)
{
    std::string text;
    for (int i = 0; i < nCount; ++i)
        text += std::to_string(nFirst + i) + "\n";
    return text;
}

std::vector<std::uint16_t> Range(int nFirst, int nCount)
{
    std::vector<std::uint16_t> values;
    for (int i = 0; i < nCount; ++i)
        values.push_back(static_cast<std::uint16_t>(nFirst + i));
    return values;
}

// Writes bytes to nFd, letting the window read whatever does not fit in the pipe (the
// window reads on this very thread).
void WriteAllReading(int nFd, const std::string& bytes)
{
    std::size_t nDone = 0;
    while (nDone < bytes.size()) {
        const ssize_t n = ::write(nFd, bytes.data() + nDone, bytes.size() - nDone);
        if (n < 0 && errno == EAGAIN) {
            QTest::qWait(1);
            continue;
        }
        ASSERT_GT(n, 0);
        nDone += static_cast<std::size_t>(n);
    }
}

class LiveWindowTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_scratch.IsValid());
        // A reader that goes away must not end the writer's process: its write fails instead.
        m_oldPipe = std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override
    {
        AfxSetTextInputsHook({});
        AppFixture::TearDown();
        if (m_nWriter >= 0)
            ::close(m_nWriter);
        std::signal(SIGPIPE, m_oldPipe);
    }

    bool Start(std::vector<CString> args)
    {
        m_pApp = std::make_unique<CTavinApp>();
        m_pApp->SetArguments(std::move(args));
        const bool bStarted = m_pApp->InitInstance();
        if (bStarted)
            QApplication::setActiveWindow(Window());
        Idle();
        return bStarted;
    }

    // A FIFO in the scratch folder, followed by the window; the test writes through m_nWriter.
    bool StartOnFifo()
    {
        m_strFifo = m_scratch / "fifo";
        if (::mkfifo(m_strFifo.c_str(), 0600) != 0)
            return false;
        // Opened for reading and writing, so that it never blocks; the window then reads it.
        m_nWriter = ::open(m_strFifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        return m_nWriter >= 0 && Start({"--follow", m_strFifo}) && ActiveDoc()
            && ActiveDoc()->IsLive();
    }
    // Closes the test's end: with the window's side that alone was reading, the FIFO ends.
    void CloseWriter()
    {
        ::close(m_nWriter);
        m_nWriter = -1;
    }

    static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
    bool WaitForCount(CTavinDoc* pDoc, std::uint16_t nCount)
    {
        return WaitFor([&] { return pDoc->GetCount() == nCount; });
    }

    CStatusBar* StatusBar() const
    {
        return dynamic_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR));
    }
    CString LivePane() const
    {
        Frame()->OnIdleUpdateCmdUI();
        return StatusBar()->GetPaneText(2);
    }

    CScratch m_scratch;
    std::string m_strFifo;
    int m_nWriter = -1;

private:
    void (*m_oldPipe)(int) = SIG_DFL;
};

TEST_F(LiveWindowTest, AFifoShowsItsNewestSamplesAndWaitsForItsNextWriter)
{
    ASSERT_TRUE(StartOnFifo());
    CTavinDoc* pDoc = ActiveDoc();
    EXPECT_EQ(pDoc->GetTitle(), "fifo");
    EXPECT_EQ(pDoc->GetCount(), 0);

    WriteAllReading(m_nWriter, Lines(1, 10));
    ASSERT_TRUE(WaitForCount(pDoc, 10));
    EXPECT_EQ(SamplesOf(*pDoc), Range(1, 10));
    EXPECT_EQ(pDoc->GetMax(), 10);
    EXPECT_THAT(LivePane(), HasSubstr("lines/s, reading"));

    // Past the ring's size the oldest go: the newest sample is the last one on the right.
    WriteAllReading(m_nWriter, Lines(11, 1490));
    ASSERT_TRUE(
        WaitFor([&] { return pDoc->GetCount() == 1023 && pDoc->GetSamples()[1022] == 1500; }));
    EXPECT_EQ(SamplesOf(*pDoc), Range(1500 - 1022, 1023));
    EXPECT_EQ(pDoc->GetMax(), 1500);

    // An unfinished last line gives its sample at the writer's end, as a file's does; the
    // rest stays, and the FIFO is opened again for the next writer.
    WriteAllReading(m_nWriter, "7");
    CloseWriter();
    ASSERT_TRUE(WaitFor([&] {
        return LivePane().find("reading, 1 restart") != CString::npos
            && pDoc->GetSamples()[1022] == 7;
    }));
    EXPECT_EQ(pDoc->GetSamples()[1021], 1500);
    EXPECT_EQ(pDoc->GetLiveFeed()->Source().LinesRead(), 1501u);

    // The next writer is read, far past what the pipe holds, and never waits on the window.
    m_nWriter = ::open(m_strFifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(m_nWriter, 0);
    std::string lines;
    for (int i = 0; i < 31; ++i)
        lines += Lines(1000, 1000);
    WriteAllReading(m_nWriter, lines);
    ASSERT_TRUE(WaitFor([&] { return pDoc->GetLiveFeed()->Source().LinesRead() == 32501u; }));
    ASSERT_TRUE(WaitFor([&] { return pDoc->GetSamples()[1022] == 1999; }));
    CloseWriter();
    ASSERT_TRUE(WaitFor([&] { return LivePane().find("2 restarts") != CString::npos; }));
}

// A live window shows the newest samples: fitted to its height and, once the plot is wider
// than the window, at its right end, where it stays as the data moves. A scroll or a zoom that
// leaves the right end stops following, and the live pane says so; scrolling back to the right
// end, or End, follows again.
// A file already longer than the window when it is followed: the window opens at its right end,
// and its scroll bar shows it there (its thumb at the right, where a click on the right arrow
// has nowhere to go).
TEST_F(LiveWindowTest, AFileLongerThanTheWindowOpensWithItsScrollBarAtTheRightEnd)
{
    std::string lines;
    for (int i = 0; i < 2000; ++i)
        lines += std::to_string(i % 1000) + "\n";
    m_scratch.Write("big.log", lines);
    const CString strLog = m_scratch / "big.log";
    ASSERT_TRUE(Start({"--follow", strLog}));
    CTavinDoc* pDoc = ActiveDoc();
    ASSERT_TRUE(pDoc && pDoc->IsLive());
    ASSERT_TRUE(WaitFor([&] { return pDoc->GetCount() == 1023; }));
    Idle();
    SubWindowOf(Active())->resize(700, 500);
    Idle();
    CTavinView* pView = ActiveView();
    auto* pArea = dynamic_cast<QAbstractScrollArea*>(ViewportOf(Active())->parentWidget());
    ASSERT_TRUE(pArea);
    QScrollBar* pBar = pArea->horizontalScrollBar();
    ASSERT_GT(pBar->maximum(), 0);
    EXPECT_EQ(pBar->maximum(), pView->GetTotalSize().cx - pArea->viewport()->width());
    EXPECT_EQ(pBar->value(), pBar->maximum());
    EXPECT_EQ(pBar->sliderPosition(), pBar->value());
    EXPECT_EQ(pView->GetScrollPosition().x, pBar->value());
}

TEST_F(LiveWindowTest, TheWindowFollowsTheNewestSamplesUntilScrolledAway)
{
    ASSERT_TRUE(StartOnFifo());
    CTavinDoc* pDoc = ActiveDoc();
    CTavinView* pView = ActiveView();
    SubWindowOf(Active())->resize(700, 500);
    Idle();
    auto* pArea = dynamic_cast<QAbstractScrollArea*>(ViewportOf(Active())->parentWidget());
    ASSERT_TRUE(pArea);
    QScrollBar* pBar = pArea->horizontalScrollBar();
    const auto atRightEnd = [&] {
        Idle();
        return pView->GetScrollPosition().x
            == pView->GetViewport().RightEnd(pArea->viewport()->width());
    };
    const auto following
        = [&] { return pView->GetViewport().GetFollow() == PlotViewport::Follow::Following; };
    EXPECT_TRUE(pView->GetViewport().GetFitHeight());
    WriteAllReading(m_nWriter, Lines(1, 10));
    ASSERT_TRUE(WaitForCount(pDoc, 10));
    EXPECT_EQ(pView->GetScrollPosition().x, 0);
    EXPECT_TRUE(following());
    // Past the window's width: the newest sample stands at the right, the whole height shown.
    WriteAllReading(m_nWriter, Lines(11, 1490));
    ASSERT_TRUE(WaitFor([&] { return pDoc->GetSamples()[1022] == 1500; }));
    ASSERT_GT(pBar->maximum(), 0);
    EXPECT_TRUE(atRightEnd());
    EXPECT_EQ(pBar->value(), pBar->maximum());
    EXPECT_LT(CTavinView::kFirstSampleX + 1022 - pView->GetScrollPosition().x,
        pArea->viewport()->width());
    EXPECT_EQ(pView->GetTotalSize().cy, pArea->viewport()->height());
    EXPECT_THAT(LivePane(), ::testing::Not(HasSubstr("Scrolled back")));

    // The user scrolls back: the window stays there while the data moves, and says so.
    pBar->setValue(100);
    Idle();
    EXPECT_FALSE(following());
    EXPECT_THAT(LivePane(), HasSubstr("Scrolled back, "));
    WriteAllReading(m_nWriter, Lines(1501, 5));
    ASSERT_TRUE(WaitFor([&] { return pDoc->GetSamples()[1022] == 1505; }));
    EXPECT_EQ(pBar->value(), 100);
    // Back at the right end it follows again.
    pBar->setValue(pBar->maximum());
    EXPECT_TRUE(atRightEnd());
    EXPECT_TRUE(following());
    EXPECT_THAT(LivePane(), ::testing::Not(HasSubstr("Scrolled back")));

    // A zoom keeps the middle of the window, away from the right end; End follows again, at
    // the zoom, and the window keeps up with the data there.
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_VIEW_ZOOM_IN));
    Idle();
    EXPECT_FALSE(atRightEnd());
    EXPECT_FALSE(following());
    QTest::keyClick(pArea->viewport(), Qt::Key_End);
    EXPECT_TRUE(atRightEnd());
    EXPECT_TRUE(following());
    WriteAllReading(m_nWriter, Lines(1506, 5));
    ASSERT_TRUE(WaitFor([&] { return pDoc->GetSamples()[1022] == 1510; }));
    EXPECT_TRUE(atRightEnd());
    EXPECT_EQ(pView->GetViewport().GetZoom().GetStep(), 2);
}

TEST_F(LiveWindowTest, JunkBytesAndAnEndlessLineNeitherStopNorShiftTheStream)
{
    ASSERT_TRUE(StartOnFifo());
    CTavinDoc* pDoc = ActiveDoc();
    // A line of junk and a value out of range give 0, as in a file; a 4 MB line one sample.
    WriteAllReading(m_nWriter, std::string("5\n\x01\xff\xfe junk\n2001\n"));
    WriteAllReading(m_nWriter, "9" + std::string(4 * 1024 * 1024, 'x') + "\n6\n");
    ASSERT_TRUE(WaitForCount(pDoc, 5));
    EXPECT_EQ(SamplesOf(*pDoc), (std::vector<std::uint16_t> {5, 0, 0, 9, 6}));
}

TEST_F(LiveWindowTest, AGrowingFileIsFollowedAndATruncatedOneReadAgain)
{
    const std::string path = m_scratch / "run1.csv";
    m_scratch.Write("run1.csv", Lines(100, 3));
    ASSERT_TRUE(Start({"--follow", path}));
    CTavinDoc* pDoc = ActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), "run1.csv");
    ASSERT_TRUE(WaitForCount(pDoc, 3));

    const int nFd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(nFd, 0);
    WriteAllReading(nFd, Lines(103, 2));
    ::close(nFd);
    ASSERT_TRUE(WaitForCount(pDoc, 5));
    EXPECT_EQ(SamplesOf(*pDoc), Range(100, 5));

    // Shorter than what was read: read again from its start, after the samples shown.
    m_scratch.Write("run1.csv", "1\n");
    ASSERT_TRUE(WaitForCount(pDoc, 6));
    EXPECT_EQ(SamplesOf(*pDoc).back(), 1);
    EXPECT_THAT(LivePane(), HasSubstr("reading"));
}

// A long log opens on its newest samples, read from its tail, not from its start.
TEST_F(LiveWindowTest, ALongLogOpensOnItsNewestSamples)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += Lines(0, 1000);
    text += Lines(1500, 3) + "17";
    m_scratch.Write("long.log", text);
    ASSERT_TRUE(Start({"--follow", m_scratch / "long.log"}));
    CTavinDoc* pDoc = ActiveDoc();
    ASSERT_TRUE(pDoc && pDoc->IsLive());
    ASSERT_TRUE(WaitForCount(pDoc, 1023));
    std::vector<std::uint16_t> expected = Range(980, 20);
    for (const std::uint16_t v : Range(0, 1000))
        expected.push_back(v);
    for (const std::uint16_t v : Range(1500, 3))
        expected.push_back(v);
    EXPECT_EQ(SamplesOf(*pDoc), expected);
    EXPECT_EQ(pDoc->GetLiveFeed()->Source().LinesRead(), 1023u);
}

// The pseudo-terminal's other side plays the board; the test keeps a descriptor of the port
// itself to look at its settings, as a second program would.
class LiveSerialTest : public LiveWindowTest
{
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        m_nMaster = OpenPseudoTerminal(&m_strPort);
        ASSERT_GE(m_nMaster, 0);
        m_nProbe = ::open(m_strPort.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(m_nProbe, 0);
        ASSERT_EQ(::tcgetattr(m_nProbe, &m_original), 0);
    }
    void TearDown() override
    {
        LiveWindowTest::TearDown();
        ::close(m_nProbe);
        if (m_nMaster >= 0)
            ::close(m_nMaster);
    }

    int m_nMaster = -1;
    int m_nProbe = -1;
    std::string m_strPort;
    termios m_original {};
};

TEST_F(LiveSerialTest, APortIsReadRawAtItsSpeedAndItsSettingsComeBackWithTheWindow)
{
    ASSERT_TRUE(Start({"--follow", m_strPort, "--baud", "115200"}));
    CTavinDoc* pDoc = ActiveDoc();
    ASSERT_TRUE(pDoc && pDoc->IsLive());
    termios raw {};
    ASSERT_EQ(::tcgetattr(m_nProbe, &raw), 0);
    EXPECT_EQ(raw.c_lflag & ICANON, 0u);
    EXPECT_EQ(::cfgetispeed(&raw), static_cast<speed_t>(B115200));

    WriteAllReading(m_nMaster, "11\r\n22\r\n33\r\n");
    ASSERT_TRUE(WaitForCount(pDoc, 3));
    EXPECT_EQ(SamplesOf(*pDoc), (std::vector<std::uint16_t> {11, 22, 33}));

    pDoc->OnCloseDocument();
    Idle();
    termios restored {};
    ASSERT_EQ(::tcgetattr(m_nProbe, &restored), 0);
    EXPECT_EQ(restored.c_lflag, m_original.c_lflag);
    EXPECT_EQ(restored.c_iflag, m_original.c_iflag);
    EXPECT_EQ(::cfgetispeed(&restored), ::cfgetispeed(&m_original));
}

// The same port followed twice, at two speeds: whichever way the windows go, the port goes
// back to what it had before the first window set it.
TEST_F(LiveSerialTest, APortFollowedTwiceGoesBackAsFoundOnExitOrClosing)
{
    enum class End { Exit, CloseOldestFirst, CloseNewestFirst };
    for (const End end : {End::Exit, End::CloseOldestFirst, End::CloseNewestFirst}) {
        ASSERT_TRUE(Start({"--follow", m_strPort, "--baud", "115200"}));
        CTavinDoc* pFirst = ActiveDoc();
        ASSERT_TRUE(pFirst && pFirst->IsLive());
        AfxSetTextInputsHook([&](const std::vector<CString>&, std::vector<CString>* pTexts) {
            *pTexts = {m_strPort, "38400"};
            return TRUE;
        });
        ASSERT_TRUE(Frame()->ExecuteCommand(ID_FILE_FOLLOW));
        CTavinDoc* pSecond = ActiveDoc();
        ASSERT_TRUE(pSecond && pSecond != pFirst && pSecond->IsLive());
        termios now {};
        ASSERT_EQ(::tcgetattr(m_nProbe, &now), 0);
        EXPECT_EQ(::cfgetispeed(&now), static_cast<speed_t>(B38400));
        if (end == End::Exit) {
            ASSERT_TRUE(Frame()->ExecuteCommand(ID_APP_EXIT));
            Idle();
            EXPECT_TRUE(Documents().empty());
        } else {
            CTavinDoc* pClosedFirst = end == End::CloseOldestFirst ? pFirst : pSecond;
            CTavinDoc* pClosedLast = end == End::CloseOldestFirst ? pSecond : pFirst;
            pClosedFirst->OnCloseDocument();
            Idle();
            // The window left still reads the port at its own speed.
            ASSERT_EQ(::tcgetattr(m_nProbe, &now), 0);
            EXPECT_EQ(::cfgetispeed(&now),
                static_cast<speed_t>(end == End::CloseOldestFirst ? B38400 : B115200));
            EXPECT_EQ(now.c_lflag & ICANON, 0u);
            pClosedLast->OnCloseDocument();
            Idle();
        }
        termios restored {};
        ASSERT_EQ(::tcgetattr(m_nProbe, &restored), 0);
        EXPECT_EQ(restored.c_lflag, m_original.c_lflag) << static_cast<int>(end);
        EXPECT_EQ(restored.c_iflag, m_original.c_iflag) << static_cast<int>(end);
        EXPECT_EQ(restored.c_cflag, m_original.c_cflag) << static_cast<int>(end);
        EXPECT_EQ(::cfgetispeed(&restored), ::cfgetispeed(&m_original)) << static_cast<int>(end);
        AfxSetTextInputsHook({});
        m_pApp.reset();
        Idle();
    }
}

TEST_F(LiveSerialTest, AnUnpluggedPortIsToldAndItsLastSamplesStay)
{
    ASSERT_TRUE(Start({"--follow", m_strPort, "--baud", "9600"}));
    CTavinDoc* pDoc = ActiveDoc();
    ASSERT_TRUE(pDoc && pDoc->IsLive());
    WriteAllReading(m_nMaster, "4\n5\n");
    ASSERT_TRUE(WaitForCount(pDoc, 2));
    ::close(m_nMaster);
    m_nMaster = -1;
    ASSERT_TRUE(WaitFor([&] { return LivePane().find("failed") != CString::npos; }));
    Idle();
    EXPECT_EQ(SamplesOf(*pDoc), (std::vector<std::uint16_t> {4, 5}));
    // The window stays usable: its spectrum still opens.
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_CALC_FOURIER));
    EXPECT_EQ(ActiveDoc()->GetCount(), 2);
}

TEST_F(LiveWindowTest, SourcesThatCannotBeFollowedFailWithAMessageAndNoWindow)
{
    struct Case
    {
        std::vector<CString> args;
        const char* message;
        int nExitCode;
    };
    m_scratch.Write("a.csv", "1\n");
    const Case cases[] = {
        {{"--follow", m_scratch / "missing"}, "Cannot follow", 1},
        {{"--follow", m_scratch.Path()}, "Cannot follow", 1},
        {{"--follow", m_scratch / "a.csv", "--baud", "9600"}, "it is not a terminal", 2},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        EXPECT_FALSE(Start(c.args)) << c.args[1];
        ASSERT_EQ(m_messages.size(), 1u) << c.args[1];
        EXPECT_THAT(m_messages[0], HasSubstr(c.message));
        EXPECT_EQ(m_pApp->GetExitCode(), c.nExitCode) << c.args[1];
        m_pApp.reset();
        Idle();
    }
}

// A range keeps its positions while the stream moves under it, and its readout follows; the
// pause freezes both while the source is still read and counted, and Resume catches up.
TEST_F(LiveWindowTest, PauseFreezesTheSamplesAndTheReadoutWhileTheSourceIsStillRead)
{
    ASSERT_TRUE(StartOnFifo());
    CTavinDoc* pDoc = ActiveDoc();
    CTavinView* pView = ActiveView();
    WriteAllReading(m_nWriter, Lines(1, 1023));
    ASSERT_TRUE(WaitForCount(pDoc, 1023));

    ASSERT_TRUE(Frame()->ExecuteCommand(ID_SELECT_RANGE));
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_CALC_RMS));
    // The window follows the newest samples at the right end: samples 2 and 3 lie left of it.
    const int y = 50;
    const int x = CTavinView::kFirstSampleX - pView->GetScrollPosition().x;
    pView->OnLButtonDown(MK_LBUTTON, CPoint {x + 2, y});
    pView->OnMouseMove(MK_LBUTTON, CPoint {x + 3, y});
    pView->OnLButtonUp(0, CPoint {x + 3, y});
    // Samples 2 and 3 hold 3 and 4: RMS sqrt(12.5).
    EXPECT_THAT(pView->GetSelection().GetReadout(), HasSubstr("RMS[2 to 3] = 3.54"));

    // Twenty more push the oldest out: the same positions hold 23 and 24 now.
    WriteAllReading(m_nWriter, Lines(1024, 20));
    ASSERT_TRUE(WaitFor([&] { return pDoc->GetSamples()[1022] == 1043; }));
    EXPECT_THAT(pView->GetSelection().GetReadout(), HasSubstr("RMS[2 to 3] = 23.51"));
    EXPECT_EQ(pView->GetSelection().GetMarkers().GetRangeStartX(), CTavinView::kFirstSampleX + 2);

    ASSERT_TRUE(Frame()->ExecuteCommand(ID_VIEW_PAUSE));
    EXPECT_TRUE(pDoc->GetLiveFeed()->IsPaused());
    WriteAllReading(m_nWriter, Lines(1044, 10));
    ASSERT_TRUE(WaitFor([&] { return pDoc->GetLiveFeed()->Source().LinesRead() == 1053; }));
    Idle();
    EXPECT_EQ(SamplesOf(*pDoc), Range(21, 1023));
    EXPECT_THAT(pView->GetSelection().GetReadout(), HasSubstr("RMS[2 to 3] = 23.51"));
    EXPECT_THAT(LivePane(), HasSubstr("Paused, "));

    ASSERT_TRUE(Frame()->ExecuteCommand(ID_VIEW_PAUSE)); // Resume
    EXPECT_FALSE(pDoc->GetLiveFeed()->IsPaused());
    EXPECT_EQ(SamplesOf(*pDoc), Range(31, 1023));
    EXPECT_THAT(pView->GetSelection().GetReadout(), HasSubstr("RMS[2 to 3] = 33.50"));
    EXPECT_THAT(LivePane(), ::testing::Not(HasSubstr("Paused")));
}

TEST_F(LiveWindowTest, PauseIsDisabledForAnOpenedFile)
{
    ASSERT_TRUE(Start({ExamplePath("sweep.csv").toStdString()}));
    EXPECT_FALSE(Frame()->ExecuteCommand(ID_VIEW_PAUSE));
    EXPECT_EQ(LivePane(), "");
}

// The test curve's 800 samples would take the place of the source's 1023 (and its array).
TEST_F(LiveWindowTest, TheTestCurveIsNotOfferedOnALiveDocument)
{
    ASSERT_TRUE(StartOnFifo());
    EXPECT_EQ(ActiveDoc()->WhyDisabled(ID_LOAD_DUMMY_DATA), CTavinDoc::CommandBlock::Live);
    EXPECT_FALSE(Frame()->ExecuteCommand(ID_LOAD_DUMMY_DATA));
    WriteAllReading(m_nWriter, Lines(1, 1100));
    ASSERT_TRUE(WaitFor([&] { return ActiveDoc()->GetSamples()[1022] == 1100; }));
    EXPECT_EQ(SamplesOf(*ActiveDoc()), Range(78, 1023));
}

// The spectrum of a live document follows it, paused with it; once its source's window goes,
// it stays as the last snapshot.
TEST_F(LiveWindowTest, FourierOnALiveDocumentOpensASpectrumThatFollowsIt)
{
    ASSERT_TRUE(StartOnFifo());
    CTavinDoc* pSource = ActiveDoc();
    WriteAllReading(m_nWriter, Lines(1, 16));
    ASSERT_TRUE(WaitForCount(pSource, 16));
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_CALC_FOURIER));
    CTavinDoc* pSpectrum = ActiveDoc();
    ASSERT_NE(pSpectrum, pSource);
    EXPECT_TRUE(pSpectrum->IsLiveSpectrum());
    EXPECT_EQ(pSpectrum->GetTitle(), "fifo - FFT (live)");

    const auto spectrumOf = [](const CTavinDoc& doc) {
        const int n = doc.GetCount();
        std::vector<double> in(doc.GetSamples(), doc.GetSamples() + n);
        std::vector<double> out(static_cast<std::size_t>(n));
        ComputeFastMagnitudeSpectrum(n, in.data(), out.data());
        return std::vector<std::uint16_t>(out.begin(), out.end());
    };
    EXPECT_EQ(SamplesOf(*pSpectrum), spectrumOf(*pSource));

    WriteAllReading(m_nWriter, std::string(50, '\n') + "2000\n");
    ASSERT_TRUE(WaitForCount(pSpectrum, 67));
    EXPECT_EQ(SamplesOf(*pSpectrum), spectrumOf(*pSource));

    pSource->OnViewPause();
    const std::vector<std::uint16_t> frozen = SamplesOf(*pSpectrum);
    WriteAllReading(m_nWriter, Lines(1, 30));
    ASSERT_TRUE(WaitFor([&] { return pSource->GetLiveFeed()->Source().LinesRead() == 97; }));
    Idle();
    EXPECT_EQ(SamplesOf(*pSpectrum), frozen);

    pSource->OnCloseDocument();
    Idle();
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(pSpectrum->GetTitle(), "fifo - FFT");
    EXPECT_FALSE(pSpectrum->IsLiveSpectrum());
    EXPECT_EQ(SamplesOf(*pSpectrum), frozen);
}

// A live spectrum's bins are its source's frequencies: a rate set on the source later, paused
// or not, reaches the spectrum's axes too, and a spectrum closed before leaves nothing behind.
TEST_F(LiveWindowTest, ARateSetOnALiveSourceLaterReachesItsSpectra)
{
    ASSERT_TRUE(StartOnFifo());
    CTavinDoc* pSource = ActiveDoc();
    WriteAllReading(m_nWriter, Lines(1, 16));
    ASSERT_TRUE(WaitForCount(pSource, 16));
    pSource->SetRate(1000);
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_CALC_FOURIER));
    CTavinDoc* pFirst = ActiveDoc();
    ASSERT_NE(pFirst, pSource);
    EXPECT_EQ(pFirst->GetRate(), 1000);

    pSource->SetRate(48000);
    EXPECT_EQ(pFirst->GetRate(), 48000);
    pSource->OnViewPause();
    pSource->SetRate(0);
    EXPECT_EQ(pFirst->GetRate(), 0);
    pSource->OnViewPause();

    CTavinDoc* pSecond = pSource->OpenSpectrumDocument();
    ASSERT_NE(pSecond, nullptr);
    ASSERT_NE(pSecond, pFirst);
    pFirst->OnCloseDocument();
    Idle();
    pSource->SetRate(250);
    EXPECT_EQ(pSecond->GetRate(), 250);
}

// The window that goes away is a reader that vanishes: the writer's next write fails (no
// hang), and the program goes on.
TEST_F(LiveWindowTest, ClosingTheWindowLetsTheWriterSeeTheReaderGone)
{
    m_strFifo = m_scratch / "fifo";
    ASSERT_EQ(::mkfifo(m_strFifo.c_str(), 0600), 0);
    ASSERT_TRUE(Start({"--follow", m_strFifo}));
    m_nWriter = ::open(m_strFifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(m_nWriter, 0);
    WriteAllReading(m_nWriter, Lines(1, 5));
    ASSERT_TRUE(WaitForCount(ActiveDoc(), 5));
    ActiveDoc()->OnCloseDocument();
    Idle();
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(::write(m_nWriter, "1\n", 2), -1);
    EXPECT_EQ(errno, EPIPE);
}

TEST_F(LiveWindowTest, FileFollowAsksForTheSourceAndItsSpeed)
{
    ASSERT_TRUE(Start({}));
    m_scratch.Write("a.csv", Lines(5, 4));
    std::vector<std::vector<CString>> answers = {
        {m_scratch / "a.csv", ""},
        {m_scratch / "a.csv", "12x"},
        {m_scratch / "missing", ""},
    };
    std::size_t nAsked = 0;
    AfxSetTextInputsHook([&](const std::vector<CString>& labels, std::vector<CString>* pTexts) {
        EXPECT_EQ(labels.size(), 2u);
        *pTexts = answers[nAsked++];
        return TRUE;
    });
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_FILE_FOLLOW));
    CTavinDoc* pDoc = ActiveDoc();
    ASSERT_TRUE(pDoc && pDoc->IsLive());
    ASSERT_TRUE(WaitForCount(pDoc, 4));
    EXPECT_EQ(SamplesOf(*pDoc), Range(5, 4));
    EXPECT_TRUE(m_messages.empty());

    const std::size_t nDocuments = Documents().size();
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_FILE_FOLLOW));
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_FILE_FOLLOW));
    EXPECT_EQ(Documents().size(), nDocuments);
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_THAT(m_messages[0], HasSubstr("\"12x\" is not a serial port speed"));
    EXPECT_THAT(m_messages[1], HasSubstr("Cannot follow"));
}

} // namespace
