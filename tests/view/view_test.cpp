// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawing surfaces, the scrolling view's window and the plot view, on the offscreen
// platform: pixels of the back buffer, real mouse events on the view's viewport, printing to
// a PDF file.

#include "PlotTestSupport.h"
#include "PlotWindow.h"
#include "document/TavinDoc.h"
#include "framework/Bitmap.h"
#include "framework/DC.h"
#include "framework/core/AfxRes.h"
#include "framework/core/Brush.h"
#include "framework/core/CmdUI.h"
#include "framework/core/Pen.h"
#include "framework/core/PrintInfo.h"
#include "framework/qt/PrinterState.h"
#include "framework/qt/ScrollArea.h"
#include "framework/qt/ViewHost.h"
#include "view/Readout.h"
#include "view/TavinView.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Plot windows

// One window of a view of doc, its client area set to client, painted.
class PlotTest : public ::testing::Test
{
protected:
    PlotTest() { m_doc.m_bAutoDelete = FALSE; }

    void SetSamples(const std::vector<std::uint16_t>& values)
    {
        m_doc.SetSamples(values.data(), std::uint16_t(values.size()));
    }
    PlotWindow& Open(QSize client, CTavinView* pView = nullptr)
    {
        m_windows.push_back(std::make_unique<PlotWindow>(m_doc, client, pView));
        return *m_windows.back();
    }
    void Update()
    {
        m_doc.UpdateAllViews(nullptr);
        for (auto& window : m_windows)
            window->Paint();
    }

    CTavinDoc m_doc;
    std::vector<std::unique_ptr<PlotWindow>> m_windows; // destroyed before the document
};

TEST(TavinViewCommands, PrintCommandsGoToTheScrollViewsHandlers)
{
    CTavinView view;
    for (UINT nID : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}) {
        CCmdUI state(nID);
        EXPECT_TRUE(view.OnCmdMsg(nID, &state)) << nID;
        EXPECT_TRUE(state.m_bEnabled) << nID;
    }
    CCmdUI other(ID_FILE_CLOSE);
    EXPECT_FALSE(view.OnCmdMsg(ID_FILE_CLOSE, &other));
    // A view without a window or a document draws and prints nothing, and does not fail.
    view.OnDraw(nullptr);
    CPrintInfo info;
    info.m_bPreview = TRUE;
    EXPECT_TRUE(view.OnPreparePrinting(&info));
}

TEST_F(PlotTest, EmptyDocumentShowsOnlyBackground)
{
    PlotWindow& w = Open({300, 200});
    EXPECT_EQ(w.View().GetTotalSize(), (CSize {140, 140}));
    EXPECT_EQ(w.View().GetBackBuffer().GetRedraw(), 0);
    EXPECT_EQ(InkBox(w.Screen(), QRect(0, 0, 300, 200), ToRgb(kBackground)), QRect());
    EXPECT_TRUE(w.View().GetSelection().GetReadout().empty());
    w.Click(150);
    EXPECT_EQ(w.View().GetSelection().GetMarkers().GetSingleX(), -1);
    EXPECT_TRUE(w.View().GetSelection().GetReadout().empty());
}

TEST_F(PlotTest, TestCurveGeometry)
{
    m_doc.GenerateDummyData();
    ASSERT_EQ(m_doc.GetCount(), 800);
    ASSERT_EQ(m_doc.GetMax(), 558);
    PlotWindow& w = Open({1200, 800});
    CTavinView& v = w.View();
    EXPECT_EQ(v.GetTotalSize(), (CSize {940, 698}));
    EXPECT_EQ(v.GetPageSize(), (CSize {94, 69}));
    EXPECT_EQ(v.GetLineSize(), (CSize {9, 6}));
    const QImage b = w.Buffer();
    const QRgb back = ToRgb(kBackground);
    const QRgb axes = ToRgb(kAxes);
    // x axis (100, 599) to (910, 599), width 2: rows 598 and 599, columns 100 .. 909.
    EXPECT_EQ(InkBox(b, QRect(90, 599, 840, 1), back), QRect(100, 599, 810, 1));
    EXPECT_EQ(b.pixel(100, 599), axes);
    EXPECT_EQ(b.pixel(909, 598), axes);
    // y axis (100, 599) to (100, 30): columns 99 and 100 up to row 30.
    EXPECT_EQ(InkBox(b, QRect(99, 0, 2, 598), back), QRect(99, 30, 2, 568));
    EXPECT_EQ(b.pixel(99, 300), axes);
    // Top tick (100, 40) to (94, 40) and end tick (900, 599) to (900, 605).
    EXPECT_EQ(InkBox(b, QRect(80, 35, 19, 10), back), QRect(94, 39, 5, 2));
    EXPECT_EQ(b.pixel(899, 603), axes);
    EXPECT_EQ(b.pixel(900, 603), axes);
    // The last sample line (900, 598) towards (900, 40): rows 41 .. 598.
    EXPECT_EQ(InkBox(b, QRect(900, 0, 1, 599), back), QRect(900, 41, 1, 558));
    EXPECT_EQ(b.pixel(900, 41), ToRgb(kNormal));
    EXPECT_EQ(b.pixel(900, 598), ToRgb(kNormal));
    // Labels: the count 800 at (888, 604), the maximum 558 at (54, 28).
    const QRect count = InkBox(b, QRect(880, 604, 40, 20), back);
    EXPECT_NEAR(count.left(), 889, 1);
    EXPECT_NEAR(count.top(), 606, 2);
    EXPECT_LT(count.bottom(), 604 + 14);
    const QRect maximum = InkBox(b, QRect(40, 20, 50, 16), back);
    EXPECT_NEAR(maximum.left(), 55, 1);
    EXPECT_NEAR(maximum.top(), 30, 2);
    EXPECT_LT(maximum.right(), 90);
    // No readout yet, nothing right of the axis or below the labels.
    EXPECT_EQ(InkBox(b, QRect(100, 620, 800, 200), back), QRect());
    EXPECT_EQ(InkBox(b, QRect(911, 0, 400, 1000), back), QRect());
}

TEST_F(PlotTest, OneSampleOfZero)
{
    SetSamples({0});
    PlotWindow& w = Open({400, 300});
    const QImage b = w.Buffer();
    const QRgb back = ToRgb(kBackground);
    EXPECT_EQ(w.View().GetTotalSize(), (CSize {141, 140}));
    // B = 40: x axis (100, 41) to (111, 41), y axis (100, 41) to (100, 30).
    EXPECT_EQ(InkBox(b, QRect(95, 41, 30, 1), back), QRect(100, 41, 11, 1));
    EXPECT_EQ(b.pixel(110, 40), ToRgb(kAxes));
    EXPECT_EQ(b.pixel(111, 41), back);
    EXPECT_EQ(InkBox(b, QRect(99, 0, 2, 40), back), QRect(99, 30, 2, 10));
    // No sample mark above the axis.
    EXPECT_EQ(b.pixel(101, 39), back);
    // Labels 1 at (101, 46) and 0 at (78, 28).
    EXPECT_NEAR(InkBox(b, QRect(101, 46, 30, 16), back).left(), 102, 1);
    EXPECT_NEAR(InkBox(b, QRect(70, 26, 20, 14), back).left(), 79, 1);
}

TEST_F(PlotTest, BufferIsMadeLargerAndKeptWithinItsBand)
{
    m_doc.GenerateDummyData();
    PlotWindow& w = Open({600, 400});
    EXPECT_EQ(w.View().GetBackBuffer().GetSize(), (PlotGeometry::Size {1140, 898}));
    const CDC* pBuffer = w.View().GetBackBuffer().GetSurface();
    w.SetClient({1000, 700});
    w.Paint();
    EXPECT_EQ(w.View().GetBackBuffer().GetSize(), (PlotGeometry::Size {1140, 898}));
    EXPECT_EQ(w.View().GetBackBuffer().GetRedraw(), 0);
    w.SetClient({1200, 700});
    w.Paint();
    EXPECT_EQ(w.View().GetBackBuffer().GetSize(), (PlotGeometry::Size {1400, 900}));
    EXPECT_EQ(
        w.View().GetBackBuffer().GetSurface(), pBuffer); // the surface stays, the bitmap is new
    // Redrawn as far as the window shows: the plot is there and the new part is background.
    const QImage b = w.Buffer();
    EXPECT_EQ(b.size(), QSize(1200, 700));
    EXPECT_EQ(b.pixel(900, 41), ToRgb(kNormal));
    EXPECT_EQ(InkBox(b, QRect(1140, 0, 260, 900), ToRgb(kBackground)), QRect());
}

TEST_F(PlotTest, BufferOfASmallPlotFollowsTheClient)
{
    std::vector<std::uint16_t> values(10, 50);
    values[3] = 100;
    SetSamples(values);
    PlotWindow& w = Open({1000, 800});
    EXPECT_EQ(w.View().GetTotalSize(), (CSize {150, 240}));
    EXPECT_EQ(w.View().GetBackBuffer().GetSize(), (PlotGeometry::Size {1200, 1000}));
    w.SetClient({700, 800});
    w.Paint();
    EXPECT_EQ(w.View().GetBackBuffer().GetSize(), (PlotGeometry::Size {900, 1000}));
}

TEST_F(PlotTest, WindowLargerThanThePlotShowsBackground)
{
    m_doc.GenerateDummyData();
    PlotWindow& w = Open({1200, 900});
    const QImage screen = w.Screen();
    ASSERT_EQ(screen.size(), QSize(1200, 900));
    EXPECT_EQ(InkBox(screen, QRect(941, 0, 259, 900), ToRgb(kBackground)), QRect());
    EXPECT_EQ(InkBox(screen, QRect(0, 699, 1200, 201), ToRgb(kBackground)), QRect());
    EXPECT_EQ(screen.pixel(900, 41), ToRgb(kNormal));
    EXPECT_TRUE(w.Viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(w.View().OnEraseBkgnd(nullptr));
}

// Bars shown while the window was small must not keep themselves once the whole window holds
// the plot: the viewport then is the window's whole inside.
TEST_F(PlotTest, WindowGrownToThePlotDropsItsScrollBars)
{
    m_doc.GenerateDummyData(); // 940 x 698
    PlotWindow& w = Open({300, 200});
    ASSERT_GT(w.Area()->horizontalScrollBar()->maximum(), 0);
    const QSize plot(940, 698);
    const QMargins frame = w.Area()->contentsMargins();
    w.Area()->resize(plot + QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Area()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(w.Area()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(w.Viewport()->size(), plot);
}

TEST_F(PlotTest, LowerMaximumAfterAnUpdateLeavesNothingOfTheOldPlot)
{
    m_doc.GenerateDummyData();
    PlotWindow& w = Open({1000, 700});
    w.Click(300);
    std::vector<std::uint16_t> values(10);
    for (int i = 0; i < 10; ++i)
        values[std::size_t(i)] = std::uint16_t(10 * i);
    SetSamples(values);
    Update();
    EXPECT_EQ(w.View().GetBackBuffer().GetSize(), (PlotGeometry::Size {1200, 900})); // kept
    // The same picture as a view that never saw the old plot (its readout aside: the old
    // marker lies beyond the new samples, so it shows blank).
    PlotWindow& fresh = Open({1000, 700});
    EXPECT_EQ(w.View().GetSelection().GetReadout(), BlankReadout());
    EXPECT_TRUE(w.Buffer() == fresh.Buffer());
}

// A press that comes after an update but before its paint must not cancel the layers the
// update asked for: the new samples are drawn whole, not only the lines whose pen changed.
TEST_F(PlotTest, PressBeforeThePaintOfAnUpdateKeepsItsLayers)
{
    std::vector<std::uint16_t> values(800, 300);
    SetSamples(values);
    PlotWindow& w = Open({1000, 700});
    m_doc.GenerateDummyData(); // same count, other samples and maximum
    m_doc.UpdateAllViews(nullptr);
    QTest::mousePress(w.Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    w.Paint();
    PlotWindow& fresh = Open({1000, 700});
    fresh.Press(300);
    EXPECT_TRUE(w.Buffer() == fresh.Buffer());
}

TEST_F(PlotTest, ScrollingCopiesFromTheBufferWithoutDrawing)
{
    m_doc.GenerateDummyData();
    PlotWindow& w = Open({400, 300});
    EXPECT_EQ(w.Area()->horizontalScrollBar()->maximum(), 940 - 400);
    EXPECT_EQ(w.Area()->verticalScrollBar()->maximum(), 698 - 300);
    // The thumb shows the visible part; a page click moves by a tenth of the plot.
    QScrollBar* h = w.Area()->horizontalScrollBar();
    EXPECT_EQ(h->pageStep(), 400);
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(h->value(), 94);
    h->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(h->value(), 0);
    const QImage before = w.Buffer();
    w.View().ScrollToPosition({500, 350});
    EXPECT_EQ(w.View().GetScrollPosition(), (CPoint {500, 350}));
    const QImage screen = w.Screen();
    EXPECT_EQ(w.View().GetBackBuffer().GetRedraw(), 0);
    EXPECT_TRUE(w.Buffer() == before);
    // The plot's own pixels, and the axes kept in sight over it.
    EXPECT_TRUE(w.OutsideAxisStrips(screen, {500, 350})
        == w.OutsideAxisStrips(before.copy(500, 350, 400, 300), {500, 350}));
    EXPECT_TRUE(w.AxisStrips({500, 350}).bValue);
    EXPECT_FALSE(w.AxisStrips({500, 350}).bSample); // the baseline shows at row 248
    // A press at window x 100 is logical x 600 there.
    w.Click(100);
    EXPECT_EQ(w.View().GetSelection().GetMarkers().GetSingleX(), 600);
    CClientDC dc(&w.View());
    EXPECT_EQ(dc.GetViewportOrg(), (CPoint {-500, -350}));
}

TEST_F(PlotTest, PrintToPdfHoldsOnePageAndLeavesThePicture)
{
    m_doc.GenerateDummyData();
    PlotWindow& w = Open({700, 500});
    w.Click(300);
    const QImage before = w.Buffer();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPrintInfo info;
    info.m_strPrinterName = dir.filePath("plot.pdf").toStdString();
    ASSERT_TRUE(w.View().PrintDirect(&info));
    EXPECT_GT(info.m_rectDraw.Width(), 700); // a page at printer resolution
    QFile file(dir.filePath("plot.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
         at = pdf.indexOf("/Type /Page", at + 1))
        pages += pdf.mid(at + 11, 1) != "s";
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(pdf.contains("/DCTDecode")); // the plot is not a JPEG
    EXPECT_TRUE(w.Buffer() == before);

    CPrintInfo bad;
    bad.m_strPrinterName = dir.filePath("no/such/folder/plot.pdf").toStdString();
    EXPECT_FALSE(w.View().PrintDirect(&bad));
}

TEST_F(PlotTest, HiddenWindowPrintsTheWholePlot)
{
    m_doc.GenerateDummyData();
    auto* pView = new CTavinView;
    m_doc.AddView(pView);
    std::unique_ptr<QWidget> window(AfxCreateViewWindow(pView, nullptr));
    pView->OnInitialUpdate();
    CRect client;
    pView->GetClientRect(&client);
    EXPECT_EQ(client, (CRect {0, 0, 940, 698}));
    QTemporaryDir dir;
    CPrintInfo info;
    info.m_strPrinterName = dir.filePath("hidden.PDF").toStdString();
    EXPECT_TRUE(pView->PrintDirect(&info));
    EXPECT_EQ(pView->GetBackBuffer().GetSize(),
        (PlotGeometry::Size {0, 0})); // the page takes the drawing itself
    EXPECT_TRUE(QFile::exists(dir.filePath("hidden.PDF")));
}

// The preview shrinks the page to the screen, where each stick is less than a pixel wide: the
// sticks keep their pens' colours exactly, solid, in any zoom the preview offers, never blended
// with the background between them. A plot of equal samples is one solid block of sticks, half
// of it in the range pen.
TEST_F(PlotTest, PreviewShowsTheSticksInTheirPensColoursSolid)
{
    SetSamples(std::vector<std::uint16_t>(600, 900));
    PlotWindow& w = Open({700, 500});
    m_doc.OnSelectRange();
    w.Press(401);
    w.Move(1000);
    w.Release(1000);
    ASSERT_EQ(w.View().GetSelection().GetMarkers().GetRangeStartX(), 401);
    const QRgb normal = ToRgb(kNormal);
    const QRgb range = ToRgb(kRange);
    std::vector<QImage> shown;
    QTimer::singleShot(0, [&] {
        QWidget* pDialog = QApplication::activeModalWidget();
        if (!pDialog)
            return;
        if (auto* pPreview = pDialog->findChild<QPrintPreviewWidget*>()) {
            pPreview->setViewMode(QPrintPreviewWidget::SinglePageView);
            for (const qreal zoom : {0.2, 0.37, 0.5}) {
                pPreview->setZoomFactor(zoom);
                pPreview->updatePreview();
                shown.push_back(pPreview->grab().toImage().convertToFormat(QImage::Format_RGB32));
            }
        }
        pDialog->close();
    });
    w.View().OnFilePrintPreview();
    ASSERT_EQ(shown.size(), 3u);
    for (const QImage& image : shown) {
        SCOPED_TRACE(image.width());
        // The block of sticks: every pixel of either pen; inside it, two pens side by side.
        QRect block;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == normal || image.pixel(x, y) == range)
                    block |= QRect(x, y, 1, 1);
        ASSERT_GT(block.width(), 20);
        ASSERT_GT(block.height(), 20);
        int nOther = 0;
        for (int y = block.top() + 2; y <= block.bottom() - 2; ++y)
            for (int x = block.left() + 2; x <= block.right() - 2; ++x)
                nOther += image.pixel(x, y) != normal && image.pixel(x, y) != range;
        EXPECT_EQ(nOther, 0);
    }
}

// Counts the pages drawn on a printing surface.
class CPrintCountingView : public CTavinView
{
public:
    void OnDraw(CDC* pDC) override
    {
        if (pDC && pDC->IsPrinting())
            ++m_nPrintedPages;
        CTavinView::OnDraw(pDC);
    }
    int m_nPrintedPages = 0;
};

TEST_F(PlotTest, PreviewPaintsThroughOnDrawAndKeepsItsState)
{
    m_doc.GenerateDummyData();
    auto* pView = new CPrintCountingView;
    PlotWindow& w = Open({700, 500}, pView);
    QTemporaryDir dir;
    QSettings settings(dir.filePath("profile.ini"), QSettings::IniFormat);
    settings.setValue("Settings/PreviewPages", 2);
    AfxLoadPrintPreviewState(settings);
    EXPECT_EQ(AfxGetPreviewPages(), 2);

    bool bShown = false;
    bool bFacing = false;
    bool bFitted = false;
    QSize dialogSize;
    QTimer::singleShot(0, [&] {
        QWidget* pDialog = QApplication::activeModalWidget();
        bShown = pDialog != nullptr;
        if (!pDialog)
            return;
        dialogSize = pDialog->size();
        if (auto* pPreview = pDialog->findChild<QPrintPreviewWidget*>()) {
            bFitted = pPreview->zoomMode() == QPrintPreviewWidget::FitInView;
            bFacing = pPreview->viewMode() == QPrintPreviewWidget::FacingPagesView;
            pPreview->setViewMode(QPrintPreviewWidget::SinglePageView);
            pPreview->updatePreview(); // paints the page through the view now
        }
        pDialog->close();
    });
    w.View().OnFilePrintPreview();
    EXPECT_GE(pView->m_nPrintedPages, 1);
    EXPECT_TRUE(bShown);
    EXPECT_TRUE(bFacing);
    // Big enough to show the page whole: most of the screen's height.
    EXPECT_TRUE(bFitted);
    EXPECT_GE(dialogSize.height(), w.Area()->screen()->availableGeometry().height() * 8 / 10);
    EXPECT_EQ(AfxGetPreviewPages(), 1);
    AfxSavePrintPreviewState(settings);
    EXPECT_EQ(settings.value("Settings/PreviewPages").toInt(), 1);
    EXPECT_EQ(w.View().GetBackBuffer().GetRedraw(), 0);
}

// ---------------------------------------------------------------------------------------------
// Selection and readout

class SelectionTest : public PlotTest
{
protected:
    void SetUp() override
    {
        m_doc.GenerateDummyData();
        m_pWindow = &Open({1200, 800});
    }
    CTavinView& View() { return m_pWindow->View(); }
    CString Value(int i) { return ValueReadout(i, m_doc.GetValue(i)); }
    CString Stat(const char* label, int first, int last)
    {
        return RangeReadout(label, first, last, m_doc.ComputeStatistic(first, last));
    }

    PlotWindow* m_pWindow = nullptr;
};

TEST_F(SelectionTest, PressesAreClampedToTheSamples)
{
    struct Case
    {
        int x;
        int marked;
    };
    const Case cases[]
        = {{40, 101}, {100, 101}, {101, 101}, {500, 500}, {900, 900}, {901, 900}, {1150, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.x);
        m_pWindow->Click(c.x);
        EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), c.marked);
        EXPECT_EQ(View().GetSelection().GetMarkers().GetLastX(), c.x);
        EXPECT_EQ(View().GetSelection().GetReadout(), Value(c.marked - 101));
    }
}

TEST_F(SelectionTest, ClickShowsTheValuePaddedTo63)
{
    m_pWindow->Press(200);
    EXPECT_TRUE(View().GetSelection().GetReadout().empty()); // a press never rebuilds the readout
    EXPECT_EQ(View().GetBackBuffer().GetRedraw(), 0);
    m_pWindow->Release(200);
    const CString& readout = View().GetSelection().GetReadout();
    EXPECT_EQ(readout.size(), 63u);
    EXPECT_EQ(readout.rfind("Value[99] = ", 0), 0u);
    EXPECT_EQ(readout, Value(99));
    // Drawn under the plot at (121, B + 26) and the marker in its pen.
    const QImage b = m_pWindow->Buffer();
    EXPECT_NE(InkBox(b, QRect(121, 624, 400, 14), ToRgb(kBackground)), QRect());
    EXPECT_EQ(b.pixel(200, 597), ToRgb(kSingle));
    EXPECT_EQ(b.pixel(201, 597), ToRgb(kNormal));
}

// Sets LC_NUMERIC to a locale with a decimal comma, compiling one into dir when none is
// installed; false when neither works.
bool UseDecimalCommaLocale(const QTemporaryDir& dir)
{
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        return true;
    if (!dir.isValid()
        || QProcess::execute(
               "localedef", {"-i", "de_DE", "-f", "UTF-8", dir.filePath("de_DE.UTF-8")})
            != 0)
        return false;
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    const bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    qunsetenv("LOCPATH");
    return ok;
}

TEST_F(SelectionTest, ReadoutUsesADecimalPointInAnyLocale)
{
    const CString saved = std::setlocale(LC_NUMERIC, nullptr);
    QTemporaryDir dir;
    if (!UseDecimalCommaLocale(dir))
        GTEST_SKIP() << "no locale with a decimal comma";
    char check[16];
    std::snprintf(check, sizeof check, "%.2f", 1.5);
    m_doc.OnSelectRange();
    m_pWindow->Press(101);
    m_pWindow->Move(103);
    m_pWindow->Release(103);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_STREQ(check, "1,50"); // printf would have followed the locale
    EXPECT_EQ(View().GetSelection().GetReadout(), Stat("Average", 0, 2));
}

TEST_F(SelectionTest, RangeGrowsFromItsAnchorEitherWay)
{
    m_doc.OnSelectRange();
    m_pWindow->Press(300);
    m_pWindow->Move(250);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 250);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), 300);
    m_pWindow->Move(350);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 300);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), 350);
    EXPECT_TRUE(View().GetSelection().GetReadout().empty()); // not during the drag
    m_pWindow->Release(350);
    EXPECT_EQ(View().GetSelection().GetReadout(), Stat("Average", 199, 249));
    const QImage b = m_pWindow->Buffer();
    EXPECT_EQ(b.pixel(299, 597), ToRgb(kNormal));
    EXPECT_EQ(b.pixel(300, 597), ToRgb(kRange));
    EXPECT_EQ(b.pixel(350, 597), ToRgb(kRange));
    EXPECT_EQ(b.pixel(351, 597), ToRgb(kNormal));
}

TEST_F(SelectionTest, AnchorComparisonUsesTheUnclampedX)
{
    m_doc.OnSelectRange();
    m_pWindow->Press(40);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetAnchorX(), 101);
    m_pWindow->Move(60);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 101);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), 101);
    m_pWindow->Move(150);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 101);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), 150);
}

TEST_F(SelectionTest, MovesInTheMarginAreHandledAndSameXMovesAreDropped)
{
    m_pWindow->Press(40);
    for (int x : {41, 42, 43}) {
        QTest::mouseMove(m_pWindow->Viewport(), QPoint(x, 100));
        EXPECT_EQ(View().GetSelection().GetMarkers().GetLastX(), x);
        EXPECT_EQ(View().GetBackBuffer().GetRedraw(), CTavinView::RedrawSamples);
        m_pWindow->Paint();
        EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), 101);
    }
    QTest::mouseMove(m_pWindow->Viewport(), QPoint(43, 300)); // vertical only
    EXPECT_EQ(View().GetBackBuffer().GetRedraw(), 0);
    m_pWindow->Release(43, 300);
}

TEST_F(SelectionTest, PressAtTheLastXStartsANewRange)
{
    m_doc.OnSelectRange();
    m_pWindow->Press(300);
    m_pWindow->Move(350);
    m_pWindow->Release(350);
    m_pWindow->Press(350); // the x of the last handled move
    EXPECT_EQ(View().GetSelection().GetMarkers().GetAnchorX(), 350);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 350);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), 350);
    m_pWindow->Move(400);
    m_pWindow->Release(400);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 350);
    EXPECT_EQ(View().GetSelection().GetReadout(), Stat("Average", 249, 299));
}

TEST_F(SelectionTest, ModeSwitchClearsTheOtherKindOfMarkerAtTheNextPress)
{
    m_pWindow->Click(200);
    m_doc.OnSelectRange();
    EXPECT_EQ(
        View().GetSelection().GetMarkers().GetSingleX(), 200); // the mode command notifies no view
    m_pWindow->Press(300);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), -1);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 300);
    m_pWindow->Release(300);
    m_doc.OnSelectSingle();
    m_pWindow->Click(310);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), -1);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), -1);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), 310);
}

TEST_F(SelectionTest, ReleaseOutsideTheViewStillEndsTheDrag)
{
    m_pWindow->Press(200);
    m_pWindow->Move(-50);
    m_pWindow->Release(-50);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), 101);
    EXPECT_EQ(View().GetSelection().GetReadout(), Value(0));
}

TEST_F(SelectionTest, MarkersBeyondAShorterSeriesGiveABlankReadout)
{
    m_pWindow->Click(850);
    EXPECT_EQ(View().GetSelection().GetReadout(), Value(749));
    std::vector<std::uint16_t> values(100, 7);
    SetSamples(values);
    Update();
    EXPECT_EQ(View().GetSelection().GetReadout(), BlankReadout());
    EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), 850); // markers survive the update
    m_pWindow->Release(850); // a release alone rebuilds from the old marker
    EXPECT_EQ(View().GetSelection().GetReadout(), BlankReadout());
    m_pWindow->Click(150);
    EXPECT_EQ(View().GetSelection().GetReadout(), Value(49));

    // A range from an anchor beyond the samples, stretched after the series got shorter.
    m_doc.GenerateDummyData();
    Update();
    m_doc.OnSelectRange();
    m_pWindow->Press(800);
    SetSamples(values);
    Update();
    m_pWindow->Move(850); // start = anchor 800, end clamped to 200
    m_pWindow->Release(850);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 800);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), 200);
    EXPECT_EQ(View().GetSelection().GetReadout(), BlankReadout());
}

TEST_F(SelectionTest, TwoViewsKeepSeparateSelections)
{
    PlotWindow& other = Open({900, 700});
    m_pWindow->Click(200);
    EXPECT_EQ(other.View().GetSelection().GetMarkers().GetSingleX(), -1);
    EXPECT_TRUE(other.View().GetSelection().GetReadout().empty());
    other.Click(300);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), 200);
    EXPECT_EQ(View().GetSelection().GetReadout(), Value(99));
    EXPECT_EQ(other.View().GetSelection().GetReadout(), Value(199));
    EXPECT_EQ(m_pWindow->Buffer().pixel(300, 597), ToRgb(kNormal));
    EXPECT_EQ(other.Buffer().pixel(300, 597), ToRgb(kSingle));
}

TEST_F(SelectionTest, AverageAndRmsSwitchTheReadoutAtOnce)
{
    PlotWindow& other = Open({900, 700});
    m_doc.OnSelectRange();
    for (PlotWindow* w : {m_pWindow, &other}) {
        w->Press(150);
        w->Move(160);
        w->Release(160);
    }
    m_doc.OnCalcRms();
    EXPECT_EQ(View().GetSelection().GetReadout(), Stat("RMS", 49, 59));
    EXPECT_EQ(other.View().GetSelection().GetReadout(), Stat("RMS", 49, 59));
    m_doc.OnCalcAverage();
    EXPECT_EQ(View().GetSelection().GetReadout(), Stat("Average", 49, 59));
}

// Drag steps repaint only the lines whose pen changed; the buffer must end up as a full
// redraw of the same selection leaves it.
TEST_F(SelectionTest, DragStepsLeaveThePixelsOfAFullRedraw)
{
    m_doc.OnSelectRange();
    m_pWindow->Press(400);
    for (int x : {420, 460, 380, 300, 390, 401, 399, 650, 120, 40, 2000, 500})
        m_pWindow->Move(x);
    m_pWindow->Release(500);
    m_doc.OnSelectSingle();
    m_pWindow->Press(450);
    for (int x : {451, 300, 899, 100})
        m_pWindow->Move(x);
    m_pWindow->Release(100);
    m_doc.OnSelectRange();
    m_pWindow->Press(600);
    m_pWindow->Move(550);
    m_pWindow->Release(550);
    const QImage stepped = m_pWindow->Buffer();
    EXPECT_EQ(stepped.pixel(450, 597), ToRgb(kNormal)); // the single marker went away
    EXPECT_EQ(stepped.pixel(550, 597), ToRgb(kRange));
    Update(); // all three layers
    EXPECT_TRUE(stepped == m_pWindow->Buffer());
}

// A press or a move repaints only the columns whose lines changed; the window must still show
// the buffer's block.
TEST_F(SelectionTest, PartialPaintsShowTheBuffer)
{
    m_doc.OnSelectRange();
    QWidget* viewport = m_pWindow->Viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(400, 100));
    m_pWindow->Flush();
    for (int x : {450, 300, 200, 420, 700, 350}) {
        QTest::mouseMove(viewport, QPoint(x, 100));
        m_pWindow->Flush();
    }
    EXPECT_EQ(View().GetBackBuffer().GetRedraw(), 0);
    const QImage shown = m_pWindow->Shown().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(1200, 800));
    EXPECT_TRUE(shown == m_pWindow->Buffer().copy(0, 0, 1200, 800));
    EXPECT_EQ(shown.pixel(350, 597), ToRgb(kRange));
    EXPECT_EQ(shown.pixel(420, 597), ToRgb(kNormal));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(350, 100));
}

// ---------------------------------------------------------------------------------------------
// Raster pictures against the line-by-line drawing

// A full redraw as the view made it before its sample layer was written row by row: every
// layer through the surface's plain operations, in their order, with the literal geometry.
QImage LineByLineRedraw(const CTavinView& view, const CTavinDoc& doc)
{
    const PlotGeometry::Size buffer = view.GetBackBuffer().GetSize();
    const CSize size {buffer.width, buffer.height};
    const CDC* pBuffer = view.GetBackBuffer().GetSurface();
    CDC dc;
    dc.CreateCompatibleDC(const_cast<CDC*>(pBuffer));
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy);
    dc.SelectObject(&bitmap);
    CBrush back(kBackground);
    dc.FillRect(CRect {0, 0, size.cx, size.cy}, &back);
    const int N = doc.GetCount();
    const int M = doc.GetMax();
    const int B = M + 40;
    CPen axes(PS_SOLID, 2, kAxes);
    dc.SelectObject(&axes);
    dc.MoveTo(100, B + 1);
    dc.LineTo(N + 110, B + 1);
    dc.MoveTo(100, B + 1);
    dc.LineTo(100, B - M - 10);
    dc.SetBkColor(kBackground);
    dc.MoveTo(N + 100, B + 1);
    dc.LineTo(N + 100, B + 7);
    const CString count = std::to_string(N);
    dc.TextOut(N + 100 - 12 * (int(count.size()) / 2), B + 6, count);
    dc.MoveTo(100, B - M);
    dc.LineTo(94, B - M);
    const CString maximum = std::to_string(M);
    dc.TextOut(90 - 12 * int(maximum.size()), B - M - 12, maximum);
    CPen normal(PS_SOLID, 1, kNormal);
    CPen single(PS_SOLID, 1, kSingle);
    CPen range(PS_SOLID, 1, kRange);
    for (int x = 101; x <= N + 100; ++x) {
        dc.MoveTo(x, B);
        if (x == view.GetSelection().GetMarkers().GetSingleX())
            dc.SelectObject(&single);
        else if (view.GetSelection().GetMarkers().GetRangeStartX() <= x
            && x <= view.GetSelection().GetMarkers().GetRangeEndX())
            dc.SelectObject(&range);
        else
            dc.SelectObject(&normal);
        dc.LineTo(x, B - doc.GetSamples()[x - 101]);
    }
    dc.TextOut(121, B + 26, view.GetSelection().GetReadout());
    // As far as the view's buffer holds the picture.
    const CRect drawn = view.GetBackBuffer().GetDrawnRect();
    return Pixels(&dc).copy(0, 0, drawn.right, drawn.bottom);
}

// A full redraw fills only as far as drawing reached; what a wider plot drew before must not
// show when a window narrowed within the buffer's band widens again.
TEST_F(PlotTest, NarrowerPlotLeavesNoOldLinesBeyondTheFill)
{
    SetSamples(std::vector<std::uint16_t>(900, 300));
    PlotWindow& w = Open({1000, 500});
    const PlotGeometry::Size size = w.View().GetBackBuffer().GetSize();
    ASSERT_EQ(size.width, 1240);
    w.SetClient({850, 500});
    SetSamples(std::vector<std::uint16_t>(100, 300));
    Update();
    w.SetClient({1000, 500});
    w.Paint();
    ASSERT_EQ(w.View().GetBackBuffer().GetSize(), size); // the same buffer all along
    const QImage buffer = w.Buffer();
    EXPECT_EQ(InkBox(buffer, QRect(240, 0, 1000, size.height), ToRgb(kBackground)), QRect());
    EXPECT_TRUE(buffer == LineByLineRedraw(w.View(), m_doc));
}

// A full redraw draws only the rows the window shows; the others are drawn as they come into
// view, with the selection made meanwhile, and every position shows the whole picture's pixels.
TEST_F(PlotTest, RowsAreDrawnAsTheyComeIntoView)
{
    std::mt19937 random(29);
    std::uniform_int_distribution<int> value(0, 1500);
    std::vector<std::uint16_t> values(600);
    for (auto& v : values)
        v = std::uint16_t(value(random));
    values[7] = 1500;
    SetSamples(values);
    m_doc.OnSelectRange();
    PlotWindow& w = Open({500, 300});
    const CRect first = w.View().GetBackBuffer().GetDrawnRect();
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(first.bottom, 300);
    EXPECT_GE(first.right, 500);
    w.Press(150);
    w.Move(400);
    w.Release(400);
    EXPECT_EQ(
        w.View().GetBackBuffer().GetDrawnRect(), first); // the drag draws within the rows drawn
    std::vector<std::pair<CPoint, QImage>> shown;
    for (const CPoint to :
        {CPoint {0, 37}, CPoint {140, 400}, CPoint {0, 1200}, CPoint {0, 0}, CPoint {60, 100000}}) {
        w.View().ScrollToPosition(to);
        w.Paint();
        shown.emplace_back(w.View().GetScrollPosition(), w.Screen());
    }
    EXPECT_EQ(shown.back().first.y, 1500 + 140 - 300);
    const QImage whole = w.Buffer();
    EXPECT_TRUE(whole == LineByLineRedraw(w.View(), m_doc));
    for (const auto& [at, pixels] : shown) {
        SCOPED_TRACE(testing::Message() << "at " << at.x << ", " << at.y);
        EXPECT_TRUE(w.OutsideAxisStrips(pixels, at)
            == w.OutsideAxisStrips(whole.copy(at.x, at.y, 500, 300), at));
    }
}

// Whole buffers after the selection's steps and after a full redraw, for random samples,
// samples all at the maximum, a single marker and a range.
TEST_F(PlotTest, BuffersHoldThePixelsOfLineByLineDrawing)
{
    struct Case
    {
        const char* pszName;
        bool bAllAtMaximum;
        int nSelectMode; // -1: no selection
        int nPress;
        int nRelease;
    };
    const Case cases[] = {
        {"random", false, -1, 0, 0},
        {"all at the maximum", true, -1, 0, 0},
        {"single", false, SelectSingle, 300, 300},
        {"range", false, SelectRange, 250, 520},
        {"range, all at the maximum", true, SelectRange, 600, 140},
    };
    std::mt19937 random(17);
    std::uniform_int_distribution<int> value(0, 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::vector<std::uint16_t> values(500, 700);
        if (!c.bAllAtMaximum) {
            for (auto& v : values)
                v = std::uint16_t(value(random));
            values[20] = 0;
            values[30] = 700;
        }
        m_windows.clear();
        SetSamples(values);
        m_doc.OnSelectSingle();
        PlotWindow& w = Open({900, 700});
        if (c.nSelectMode >= 0) {
            if (c.nSelectMode == SelectRange)
                m_doc.OnSelectRange();
            w.Press(c.nPress);
            w.Move((c.nPress + c.nRelease) / 2);
            w.Move(c.nRelease);
            w.Release(c.nRelease);
            const QImage buffer = w.Buffer(); // scrolls through the plot first
            EXPECT_TRUE(buffer == LineByLineRedraw(w.View(), m_doc));
        }
        Update();
        const QImage buffer = w.Buffer();
        EXPECT_TRUE(buffer == LineByLineRedraw(w.View(), m_doc));
    }
}

// ---------------------------------------------------------------------------------------------
// Print setup

// Qt's warnings while an object lives.
class WarningCatcher
{
public:
    WarningCatcher()
    {
        s_pWarnings = &m_warnings;
        m_previous = qInstallMessageHandler(&Catch);
    }
    ~WarningCatcher()
    {
        qInstallMessageHandler(m_previous);
        s_pWarnings = nullptr;
    }
    const QStringList& Warnings() const { return m_warnings; }

private:
    static void Catch(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // The offscreen platform says so of every dialog with a layout; not the dialog's doing.
        if (type != QtDebugMsg && type != QtInfoMsg && s_pWarnings
            && !text.contains(QLatin1String("This plugin does not support")))
            s_pWarnings->append(text);
    }
    static inline QStringList* s_pWarnings = nullptr;
    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
};

TEST(PrintSetup, ChoosesThePrinterThroughThePrintDialogWithoutWarnings)
{
    WarningCatcher catcher;
    bool bPrintDialog = false;
    QString title;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* pDialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        bPrintDialog = pDialog != nullptr;
        if (!pDialog)
            return;
        title = pDialog->windowTitle();
        for (auto* pButton : pDialog->findChildren<QPushButton*>())
            buttons << pButton->text();
        pDialog->reject();
    });
    EXPECT_FALSE(AfxDoPrintSetup(nullptr));
    EXPECT_TRUE(bPrintDialog);
    EXPECT_EQ(title, "Print Setup");
    EXPECT_TRUE(buttons.contains("OK")) << buttons.join('|').toStdString();
    EXPECT_FALSE(buttons.contains("&Print"));
    EXPECT_TRUE(catcher.Warnings().isEmpty()) << catcher.Warnings().join('\n').toStdString();
}

} // namespace
