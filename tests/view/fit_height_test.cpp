// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plot's vertical scale on the offscreen platform: with Fit Height off the back buffer is
// pixel for pixel the reference picture of each case (made by the one-pixel-per-unit drawing
// before the scale existed); with it on, the sticks stand in proportion to the samples and the
// whole plot, its labels and the readout stay inside the view's height.

#include "PlotTestSupport.h"
#include "PlotWindow.h"
#include "document/TavinDoc.h"
#include "framework/ViewExport.h"
#include "framework/core/PrintInfo.h"
#include "res/Resource.h"
#include "view/AxisLayout.h"
#include "view/PlotColours.h"
#include "view/TavinView.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The integer samples of a file of plain lines, read here without the program's reader.
std::vector<std::uint16_t> FileSamples(const char* name)
{
    std::vector<std::uint16_t> values;
    QFile file(QStringLiteral(SORVEL_EXAMPLES_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            values.push_back(std::uint16_t(line.trimmed().toInt()));
    }
    return values;
}

// The pixels must equal the reference picture tests/data/plots/<name>.png. A picture that
// differs is written to the test's working folder (in the build tree) for a look.
void ExpectReferencePicture(const QImage& actual, const char* name)
{
    const QString path = QStringLiteral(SORVEL_TEST_DATA_DIR "/plots/") + QString::fromLatin1(name)
        + QStringLiteral(".png");
    // The buffer is drawn as far as the window can show it; the reference's rows and columns
    // beyond are not the picture's.
    const QImage shown = actual.convertToFormat(QImage::Format_RGB32);
    const QImage reference = QImage(path)
                                 .convertToFormat(QImage::Format_RGB32)
                                 .copy(QRect(QPoint(0, 0), shown.size()));
    if (shown == reference)
        return;
    const QString written = QDir::current().filePath(QString::fromLatin1(name) + ".actual.png");
    shown.save(written);
    ADD_FAILURE() << name << ": the picture differs from " << path.toStdString() << " (size "
                  << shown.width() << "x" << shown.height() << " against " << reference.width()
                  << "x" << reference.height() << "); written to " << written.toStdString();
}

struct PictureCase
{
    const char* name;
    QSize client;
    std::function<void(CTavinDoc&)> fill;
    std::function<void(CTavinDoc&, PlotWindow&)> act;
};

TEST(DefaultScale, BuffersAreTheReferencePictures)
{
    const PictureCase cases[] = {
        {"testcurve-single", {600, 400}, [](CTavinDoc& doc) { doc.GenerateDummyData(); },
            [](CTavinDoc&, PlotWindow& w) { w.Click(300); }},
        {"sweep-range-rms", {1200, 900},
            [](CTavinDoc& doc) {
                const std::vector<std::uint16_t> v = FileSamples("sweep.csv");
                doc.SetSamples(v.data(), std::uint16_t(v.size()));
            },
            [](CTavinDoc& doc, PlotWindow& w) {
                doc.OnSelectRange();
                w.Press(300);
                w.Move(700);
                w.Release(700);
                doc.OnCalcRms();
                w.Paint();
            }},
        {"pulse-scrolled", {300, 200},
            [](CTavinDoc& doc) {
                const std::vector<std::uint16_t> v = FileSamples("pulse.csv");
                doc.SetSamples(v.data(), std::uint16_t(v.size()));
            },
            [](CTavinDoc&, PlotWindow& w) {
                w.View().ScrollToPosition({20, 40});
                w.Click(100);
            }},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTavinDoc doc;
        doc.m_bAutoDelete = FALSE;
        c.fill(doc);
        {
            PlotWindow w(doc, c.client);
            c.act(doc, w);
            ExpectReferencePicture(w.Buffer(), c.name);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Fit Height. The checks read the back buffer in logical units (GetPixel), so they hold at any
// scale factor; CTest runs them at QT_SCALE_FACTOR=2 too.

// The box, in logical units, of the pixels of region that are not background.
QRect LogicalInk(const CDC* pBuffer, const QRect& region)
{
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const COLORREF c = pBuffer->GetPixel(x, y);
            if (c != kBackground && c != static_cast<COLORREF>(-1))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The pixels of column x in rows 0 .. height - 1 that have colour c.
int CountInColumn(const CDC* pBuffer, int x, int height, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < height; ++y)
        n += pBuffer->GetPixel(x, y) == c;
    return n;
}

std::vector<std::uint16_t> Ramp()
{
    std::vector<std::uint16_t> values(500);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint16_t(4 * i);
    return values;
}

class FitHeightTest : public ::testing::Test
{
protected:
    FitHeightTest() { m_doc.m_bAutoDelete = FALSE; }

    void SetSamples(const std::vector<std::uint16_t>& values)
    {
        m_doc.SetSamples(values.data(), std::uint16_t(values.size()));
    }
    PlotWindow& Open(QSize client)
    {
        m_windows.push_back(std::make_unique<PlotWindow>(m_doc, client));
        return *m_windows.back();
    }
    // View > Fit Height, through the view's command table.
    static void ToggleFitHeight(PlotWindow& w)
    {
        EXPECT_TRUE(w.View().OnCmdMsg(ID_VIEW_FIT_HEIGHT, nullptr));
        w.Paint();
    }

    // The fitted plot of a client height ch: the scroll area is the client's height, every
    // stick stands within a pixel of v x (ch - 140) / maximum, and the axes, the labels and
    // the readout lie inside the client.
    void ExpectFitted(PlotWindow& w, int ch)
    {
        SCOPED_TRACE(testing::Message() << "client height " << ch);
        const CTavinView& v = w.View();
        const int N = m_doc.GetCount();
        const int M = m_doc.GetMax();
        EXPECT_EQ(v.GetTotalSize(), (CSize {N + 140, ch}));
        EXPECT_EQ(w.Area()->verticalScrollBar()->maximum(), 0);
        const CDC* pBuffer = v.GetBackBuffer().GetSurface();
        ASSERT_NE(pBuffer, nullptr);
        const double scale = double(ch - 140) / M;
        int nWorst = 0;
        for (int i = 0; i < N; ++i) {
            const int h = CountInColumn(pBuffer, i + 101, ch, kNormal)
                + CountInColumn(pBuffer, i + 101, ch, kSingle);
            const double expected = m_doc.GetSamples()[i] * scale;
            if (std::abs(h - expected) > 1.0 && nWorst++ < 5)
                ADD_FAILURE() << "sample " << i << " is " << h << " pixels, not " << expected;
        }
        // The plot's ink, the maximum label above it and the readout below it, all inside: the
        // buffer holds the picture as far as the window shows it, the whole client.
        const CRect drawn = v.GetBackBuffer().GetDrawnRect();
        EXPECT_EQ(drawn.top, 0);
        EXPECT_EQ(drawn.bottom, ch);
        EXPECT_GE(drawn.right, N + 140);
        const QRect ink = LogicalInk(pBuffer, QRect(0, 0, drawn.right, drawn.bottom));
        EXPECT_GE(ink.top(), 0);
        EXPECT_LT(ink.bottom(), ch);
        EXPECT_NE(LogicalInk(pBuffer, QRect(40, 0, 55, 45)), QRect()); // the maximum label
        const QRect readout = LogicalInk(pBuffer, QRect(121, ch - 80, 400, 80));
        EXPECT_FALSE(v.GetSelection().GetReadout().empty());
        EXPECT_NE(readout, QRect());
        // The tallest stick reaches the top tick at y = 40.
        EXPECT_EQ(pBuffer->GetPixel(101 + MaxIndex(), 40), kBackground);
        EXPECT_NE(pBuffer->GetPixel(101 + MaxIndex(), 41), kBackground);
    }
    int MaxIndex() const
    {
        const std::uint16_t* p = m_doc.GetSamples();
        return int(std::max_element(p, p + m_doc.GetCount()) - p);
    }

    CTavinDoc m_doc;
    std::vector<std::unique_ptr<PlotWindow>> m_windows; // destroyed before the document
};

TEST_F(FitHeightTest, SticksAreProportionalAndEverythingIsInView)
{
    struct Case
    {
        const char* name;
        std::function<void(CTavinDoc&)> fill;
    };
    const Case cases[] = {
        {"ramp",
            [](CTavinDoc& doc) {
                const std::vector<std::uint16_t> v = Ramp();
                doc.SetSamples(v.data(), std::uint16_t(v.size()));
            }},
        {"test curve", [](CTavinDoc& doc) { doc.GenerateDummyData(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill(m_doc);
        PlotWindow& w = Open({1000, 400});
        w.Click(250);
        ToggleFitHeight(w);
        EXPECT_TRUE(w.View().GetViewport().GetFitHeight());
        ExpectFitted(w, 400);
        // Resizing rescales: lower and higher than the plot's own height.
        for (int ch : {260, 600, 900}) {
            w.SetClient({1000, ch});
            w.Paint();
            ExpectFitted(w, ch);
        }
        m_windows.clear();
    }
}

// With View > Axis Numbers on, the value ticks and their grid rows follow the scale as the
// window is resized: a grid row at each numbered value's fitted height, behind the sticks,
// and its number beside the axis.
TEST_F(FitHeightTest, AxisNumbersFollowTheScale)
{
    m_doc.GenerateDummyData();
    PlotWindow& w = Open({1000, 400});
    ToggleFitHeight(w);
    EXPECT_TRUE(w.View().OnCmdMsg(ID_VIEW_AXIS_NUMBERS, nullptr));
    w.Paint();
    ASSERT_TRUE(w.View().GetAxes().HasNumbers());
    const int N = m_doc.GetCount();
    const int M = m_doc.GetMax();
    for (int ch : {400, 260, 900}) {
        SCOPED_TRACE(testing::Message() << "client height " << ch);
        w.SetClient({1000, ch});
        w.Paint();
        PlotGeometry geometry;
        geometry.SetScaleMax(M);
        geometry.SetScaledMax(geometry.FittedMax(ch));
        const AxisLayout layout = PlaceAxisLabels(geometry, N, M, 0, 0, true);
        ASSERT_GE(layout.valueTicks.size(), 3u);
        const CDC* pBuffer = w.View().GetBackBuffer().GetSurface();
        ASSERT_NE(pBuffer, nullptr);
        // Right of the last sample, before the axis ends, only the grid rows are drawn.
        const int x = 101 + N + 4;
        int nGridRows = 0;
        for (int y = 0; y < ch; ++y)
            nGridRows += pBuffer->GetPixel(x, y) == kPlotGrid;
        EXPECT_EQ(nGridRows, int(layout.valueTicks.size()) - 1);
        for (const AxisTicks::Tick& tick : layout.valueTicks) {
            if (tick.nValue == 0)
                continue;
            EXPECT_EQ(pBuffer->GetPixel(x, tick.nAt), kPlotGrid) << tick.nValue;
            // Each sample's column: its stick where it reaches the row, the grid where not.
            int nWrong = 0;
            for (int i = 0; i < N; ++i) {
                const bool bStick
                    = geometry.ScaleY(m_doc.GetSamples()[i]) >= geometry.Baseline() - tick.nAt + 1;
                const COLORREF c = pBuffer->GetPixel(101 + i, tick.nAt);
                nWrong += bStick ? c != kNormal : c != kPlotGrid;
            }
            EXPECT_EQ(nWrong, 0) << tick.nValue;
            EXPECT_NE(LogicalInk(pBuffer, QRect(40, tick.nAt - 6, 50, 12)), QRect()) << tick.nValue;
        }
    }
}

TEST_F(FitHeightTest, OffAgainGivesThePixelsOfAViewNeverFitted)
{
    m_doc.GenerateDummyData();
    PlotWindow& w = Open({700, 400});
    w.Click(300);
    w.View().ScrollToPosition({100, 150});
    ToggleFitHeight(w);
    EXPECT_EQ(w.View().GetScrollPosition().y, 0);
    ToggleFitHeight(w);
    EXPECT_FALSE(w.View().GetViewport().GetFitHeight());
    EXPECT_EQ(w.View().GetTotalSize(), (CSize {940, 698}));
    EXPECT_EQ(w.View().GetScrollPosition(), (CPoint {100, 150})); // scrolled as before
    PlotWindow& fresh = Open({700, 400});
    fresh.Click(300);
    EXPECT_TRUE(w.Buffer() == fresh.Buffer());
}

TEST_F(FitHeightTest, MouseSelectsTheSameSampleAtTheSameX)
{
    m_doc.GenerateDummyData();
    PlotWindow& w = Open({1000, 350});
    ToggleFitHeight(w);
    for (int x : {40, 300, 650, 999}) {
        SCOPED_TRACE(x);
        w.Click(x);
        const int marked = std::min(std::max(x, 101), 900);
        EXPECT_EQ(w.View().GetSelection().GetMarkers().GetSingleX(), marked);
        EXPECT_EQ(w.View().GetSelection().GetReadout(),
            ValueReadout(marked - 101, m_doc.GetValue(marked - 101)));
        // Drawn in the single pen at that column, just above the baseline (350 - 100).
        if (m_doc.GetValue(marked - 101) * (350 - 140) / 558 >= 2) {
            EXPECT_EQ(w.View().GetBackBuffer().GetSurface()->GetPixel(marked, 249), kSingle);
        }
    }
    m_doc.OnSelectRange();
    w.Press(300);
    w.Move(250);
    w.Release(250);
    EXPECT_EQ(w.View().GetSelection().GetMarkers().GetRangeStartX(), 250);
    EXPECT_EQ(w.View().GetSelection().GetMarkers().GetRangeEndX(), 300);
}

TEST_F(FitHeightTest, CommandIsCheckedWhileOnAndEachViewHasItsOwn)
{
    m_doc.GenerateDummyData();
    PlotWindow& a = Open({900, 400});
    PlotWindow& b = Open({900, 400});
    CCmdUI state(ID_VIEW_FIT_HEIGHT);
    ASSERT_TRUE(a.View().OnCmdMsg(ID_VIEW_FIT_HEIGHT, &state));
    EXPECT_EQ(state.m_nCheck, 0);
    EXPECT_TRUE(state.m_bEnabled);
    EXPECT_FALSE(state.m_bRadio);
    ToggleFitHeight(a);
    CCmdUI on(ID_VIEW_FIT_HEIGHT);
    a.View().OnCmdMsg(ID_VIEW_FIT_HEIGHT, &on);
    EXPECT_EQ(on.m_nCheck, 1);
    EXPECT_FALSE(b.View().GetViewport().GetFitHeight());
    EXPECT_EQ(b.View().GetTotalSize(), (CSize {940, 698}));
    EXPECT_EQ(a.View().GetTotalSize(), (CSize {940, 400}));
    // A new series is fitted at once.
    SetSamples(Ramp());
    m_doc.UpdateAllViews(nullptr);
    a.Paint();
    b.Paint();
    EXPECT_EQ(a.View().GetTotalSize(), (CSize {640, 400}));
    EXPECT_EQ(b.View().GetTotalSize(), (CSize {640, 2136}));
}

// Pictures keep the plot's full extent whatever the window shows; the window's picture stays.
TEST_F(FitHeightTest, PicturesKeepOnePixelPerUnit)
{
    m_doc.GenerateDummyData();
    PlotWindow& w = Open({1200, 800}); // holds the whole unscaled plot
    w.Click(300);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CString strError;
    const CSize full {940, 698};
    ASSERT_TRUE(
        AfxExportViewPicture(&w.View(), full, dir.filePath("off.png").toStdString(), &strError))
        << strError;
    ToggleFitHeight(w);
    const QImage fitted = w.Buffer();
    ASSERT_TRUE(
        AfxExportViewPicture(&w.View(), full, dir.filePath("on.png").toStdString(), &strError))
        << strError;
    const QImage off = QImage(dir.filePath("off.png")).convertToFormat(QImage::Format_RGB32);
    const QImage on = QImage(dir.filePath("on.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(off.isNull());
    EXPECT_TRUE(on == off);
    w.Paint();
    EXPECT_EQ(w.View().GetTotalSize(), (CSize {940, 800}));
    EXPECT_TRUE(w.Buffer() == fitted);

    // Printing draws the page itself at one pixel per unit; the window's buffer is not used.
    CPrintInfo info;
    info.m_strPrinterName = dir.filePath("plot.pdf").toStdString();
    ASSERT_TRUE(w.View().PrintDirect(&info));
    EXPECT_TRUE(w.Buffer() == fitted);
    w.Paint();
    EXPECT_TRUE(w.Buffer() == fitted);
}

} // namespace
