// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plot zoomed along the samples in its own window on the offscreen platform: what every
// column of the window shows at each zoom and scroll position (a zoomed-out column as tall as
// its tallest sample, in the selection's pen when any of its samples is selected), presses,
// drags and the auto-scroll landing on the samples they land on at one pixel per sample,
// Ctrl+wheel keeping the sample under the pointer, Fit Width, and pictures that stay at one
// pixel per sample.

#include "PlotTestSupport.h"
#include "PlotWindow.h"
#include "document/TavinDoc.h"
#include "framework/ViewExport.h"
#include "view/AxisLayout.h"
#include "view/PlotColours.h"
#include "view/PlotGeometry.h"
#include "view/Readout.h"
#include "view/SampleZoom.h"
#include "view/TavinView.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kFirst = PlotGeometry::kFirstSampleX;

// n samples up to 297 with a few lone peaks, one of them 2 samples wide: the plot fits a
// client 500 pixels high.
std::vector<std::uint16_t> Samples(std::size_t n = 300)
{
    std::vector<std::uint16_t> values(n);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint16_t(20 + (i * 37) % 240);
    values[0] = 0;
    values[101] = 297;
    values[202] = 290;
    values[203] = 2;
    values[n - 1] = 1;
    return values;
}

class ZoomTest : public ::testing::Test
{
protected:
    ZoomTest()
        : m_values(Samples())
    {
        m_doc.m_bAutoDelete = FALSE;
        m_doc.SetSamples(m_values.data(), std::uint16_t(m_values.size()));
        m_pWindow = std::make_unique<PlotWindow>(m_doc, QSize(600, 500));
    }

    CTavinView& View() { return m_pWindow->View(); }
    int Count() const { return int(m_values.size()); }
    int Max() const { return *std::max_element(m_values.begin(), m_values.end()); }
    // The index of the sample whose stick stands at client x, from the zoom's placement.
    int SampleUnder(int clientX)
    {
        return View().GetViewport().GetZoom().SampleAt(
            View().GetScrollPosition().x + clientX, Count());
    }
    // The client x of sample i's first column.
    int ClientX(int i)
    {
        return View().GetViewport().GetZoom().SampleToX(i) - View().GetScrollPosition().x;
    }
    void Zoom(int nStep) { View().SetZoom(SampleZoom::FromStep(nStep), 0); }

    // Every column of what the window shows, against the samples: a column of the plot stands
    // as tall as the tallest of the samples it shows (worked out here from the step), in the
    // selection's pen where one of them is selected; its top row is the pen's, the row above
    // it the background's.
    void ExpectColumnsShown(const char* where)
    {
        SCOPED_TRACE(where);
        const QImage shown = m_pWindow->Screen();
        const qreal ratio = shown.devicePixelRatio();
        const auto colour = [&](int x, int y) {
            return shown.pixel(int(x * ratio), int(y * ratio)) | 0xFF000000u;
        };
        const SampleZoom zoom = View().GetViewport().GetZoom();
        const int p = zoom.PixelsPerSample();
        const int k = zoom.SamplesPerPixel();
        const CPoint scroll = View().GetScrollPosition();
        // Fit Height scales the sticks as the geometry says.
        PlotGeometry geometry;
        geometry.SetScaleMax(Max());
        geometry.SetScaledMax(View().GetViewport().GetFitHeight()
                ? geometry.FittedMax(m_pWindow->Viewport()->height())
                : Max());
        const int baseline = geometry.Baseline();
        // Scrolled right, the value axis's strip covers the window's left columns.
        const int left = m_pWindow->AxisStrips(scroll).bValue ? kFirst : 0;
        int checked = 0;
        for (int x = left; x < m_pWindow->Viewport()->width(); ++x) {
            const int c = scroll.x + x - kFirst;
            const int first = c * k / p;
            if (c < 0 || first >= Count())
                continue;
            int height = 0;
            COLORREF pen = kNormal;
            for (int i = first; i < std::min(first + k, Count()); ++i) {
                height = std::max<int>(height, m_values[std::size_t(i)]);
                const int sampleX = kFirst + i;
                if (sampleX == View().GetSelection().GetMarkers().GetSingleX())
                    pen = kSingle;
                else if (pen == kNormal
                    && View().GetSelection().GetMarkers().GetRangeStartX() <= sampleX
                    && sampleX <= View().GetSelection().GetMarkers().GetRangeEndX())
                    pen = kRange;
            }
            height = geometry.ScaleY(height);
            const int top = baseline - height + 1 - scroll.y;
            if (height == 0)
                continue; // the x axis covers a stick's bottom row
            if (height >= 2) {
                ASSERT_EQ(colour(x, top), ToRgb(pen)) << "client x " << x << ", column " << c;
                ASSERT_EQ(colour(x, baseline - 1 - scroll.y), ToRgb(pen)) << "client x " << x;
            }
            ASSERT_EQ(colour(x, top - 1), ToRgb(kBackground)) << "client x " << x;
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }

    std::vector<std::uint16_t> m_values;
    CTavinDoc m_doc;
    std::unique_ptr<PlotWindow> m_pWindow;
};

// Zoomed in the window holds a band of the plot around what it shows; at every step and
// scroll position, across the whole plot and back, every column shows its samples.
TEST_F(ZoomTest, EveryColumnShowsItsSamplesAtEveryStepAndScroll)
{
    m_doc.OnSelectRange();
    m_pWindow->Press(kFirst + 95);
    m_pWindow->Move(kFirst + 130);
    m_pWindow->Release(kFirst + 130);
    ASSERT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), kFirst + 95);
    for (int step : {4, 16, 3, -2, -4, -64, 1}) {
        Zoom(step);
        const int width = View().GetTotalSize().cx;
        const int client = m_pWindow->Viewport()->width();
        // As wide as the readout reaches, at any step.
        EXPECT_EQ(width,
            PlotGeometry::PictureWidth(View().GetViewport().GetZoom().Columns(Count()),
                int(TrimmedReadout(View().GetSelection().GetReadout()).size())));
        // Forward in steps smaller than a window, to the end, and back to the start at once.
        for (int x = 0;; x = std::min(x + 230, width - client)) {
            View().ScrollToPosition({x, 0});
            ExpectColumnsShown(
                ("step " + std::to_string(step) + " at " + std::to_string(x)).c_str());
            if (x >= width - client || HasFatalFailure())
                break;
        }
        View().ScrollToPosition({0, 0});
        ExpectColumnsShown(("step " + std::to_string(step) + " back at 0").c_str());
        if (HasFatalFailure())
            return;
    }
    // With Fit Height too: the sticks scaled to the window's height.
    View().SetFitHeight(true);
    for (int step : {4, -4}) {
        Zoom(step);
        View().ScrollToPosition({View().GetTotalSize().cx / 2, 0});
        ExpectColumnsShown(("fitted, step " + std::to_string(step)).c_str());
    }
}

// A drag at a zoom redraws only the changed lines over the band, and the window shows them
// as a full redraw would.
TEST_F(ZoomTest, DragsRedrawTheChangedColumnsAtAZoom)
{
    m_doc.OnSelectRange();
    for (int step : {4, -3}) {
        SCOPED_TRACE(step);
        Zoom(step);
        View().ScrollToPosition({View().GetViewport().GetZoom().SampleToX(150) - 300, 0});
        m_pWindow->Paint();
        const int from = ClientX(180);
        m_pWindow->Press(from);
        for (int i : {185, 200, 170, 160})
            m_pWindow->Move(ClientX(i));
        m_pWindow->Release(ClientX(160));
        const int k = View().GetViewport().GetZoom().SamplesPerPixel();
        EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), kFirst + 160 - 160 % k);
        EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), kFirst + 180 - 180 % k);
        ExpectColumnsShown("after the drag");
        m_doc.UpdateAllViews(nullptr);
        ExpectColumnsShown("redrawn whole");
    }
}

// A press, a drag and the readout name the sample a column stands for: at every step, each
// column of a sample's block, and clamped left of and past the samples.
TEST_F(ZoomTest, PressesAndDragsLandOnTheSamplesTheirColumnsShow)
{
    for (int step : {-8, -3, -2, 1, 2, 3, 4, 16}) {
        Zoom(step);
        const int p = View().GetViewport().GetZoom().PixelsPerSample();
        const int k = View().GetViewport().GetZoom().SamplesPerPixel();
        for (int i : {1, 7, 101, 150, 298}) {
            SCOPED_TRACE("step " + std::to_string(step) + ", sample " + std::to_string(i));
            const int shownIndex = i - i % k;
            View().ScrollToPosition({View().GetViewport().GetZoom().SampleToX(i) - 250, 0});
            m_doc.OnSelectSingle();
            for (int j : {0, p - 1}) {
                m_pWindow->Click(ClientX(i) + j);
                EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst + shownIndex);
                EXPECT_EQ(View().GetSelection().GetReadout(),
                    ValueReadout(shownIndex, m_doc.GetValue(shownIndex)));
            }
            m_doc.OnSelectRange();
            // Left within the window: outside it the drag would scroll on.
            const int to = std::max(5, ClientX(i) - 40 * p);
            m_pWindow->Press(ClientX(i) + p - 1);
            m_pWindow->Move(to);
            m_pWindow->Release(to);
            const int left = View().GetViewport().GetZoom().SampleAt(
                View().GetScrollPosition().x + to, Count());
            EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), kFirst + left);
            EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), kFirst + shownIndex);
            EXPECT_EQ(View().GetSelection().GetReadout(),
                RangeReadout(m_doc.GetStatLabel().c_str(), left, shownIndex,
                    m_doc.ComputeStatistic(left, shownIndex)));
        }
    }
    // Clamped: left of the first sample, and past the last.
    m_doc.OnSelectSingle();
    Zoom(4);
    View().ScrollToPosition({0, 0});
    m_pWindow->Click(kFirst - 30);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst);
    View().ScrollToPosition({View().GetTotalSize().cx, 0});
    m_pWindow->Click(m_pWindow->Viewport()->width() - 5);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst + Count() - 1);
    Zoom(-4);
    m_pWindow->Click(kFirst + Count() / 4 + 2);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst + Count() - 1);
}

// A drag held past the window's right edge scrolls on, its range ending at the sample under
// the pointer through the zoom.
TEST_F(ZoomTest, AutoScrollStretchesTheRangeThroughTheZoom)
{
    m_doc.OnSelectRange();
    Zoom(4);
    m_pWindow->Press(300);
    const int anchor = SampleUnder(300);
    ASSERT_EQ(View().GetSelection().GetMarkers().GetAnchorX(), kFirst + anchor);
    const QPoint outside(m_pWindow->Viewport()->width() + 20, 100);
    QTest::mouseMove(m_pWindow->Viewport(), outside);
    QTRY_VERIFY(View().GetScrollPosition().x >= 200);
    const int end = SampleUnder(outside.x());
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), kFirst + end);
    EXPECT_GT(end, anchor + 50);
    m_pWindow->Release(outside.x());
    EXPECT_EQ(View().GetSelection().GetReadout(),
        RangeReadout(
            m_doc.GetStatLabel().c_str(), anchor, end, m_doc.ComputeStatistic(anchor, end)));
}

// A turn of a vertical wheel, or with bHorizontal of a horizontal one.
void SendWheel(QWidget* pViewport, QPoint at, int delta, Qt::KeyboardModifiers modifiers,
    bool bHorizontal = false)
{
    QWheelEvent wheel(QPointF(at), QPointF(pViewport->mapToGlobal(at)), QPoint(),
        bHorizontal ? QPoint(delta, 0) : QPoint(0, delta), Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(pViewport, &wheel);
}

// Ctrl+wheel steps in and out around the pointer: the sample under it stays under it (the
// column under it holds it, zoomed out); half notches add up; a plain wheel scrolls.
TEST_F(ZoomTest, CtrlWheelZoomsAroundThePointer)
{
    // The most samples: room to scroll at every step the pointer goes through.
    m_values = Samples(1023);
    m_doc.SetSamples(m_values.data(), std::uint16_t(m_values.size()));
    m_doc.UpdateAllViews(nullptr);
    QWidget* pViewport = m_pWindow->Viewport();
    Zoom(2);
    View().ScrollToPosition({784, 0});
    const QPoint pointer(317, 150);
    const int sample = SampleUnder(pointer.x());
    ASSERT_EQ(sample, 500);
    const auto expectKept = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(View().GetViewport().GetZoom().GetStep(), step);
        const SampleZoom::SampleRange shown = View().GetViewport().GetZoom().SamplesOfColumn(
            View().GetScrollPosition().x + pointer.x() - kFirst, Count());
        EXPECT_LE(shown.first, sample);
        EXPECT_LT(sample, shown.end);
    };
    for (int step : {3, 4, 6}) {
        SendWheel(pViewport, pointer, 120, Qt::ControlModifier);
        expectKept(step);
    }
    for (int step : {4, 3, 2, 1, -2}) {
        SendWheel(pViewport, pointer, -60, Qt::ControlModifier);
        SendWheel(pViewport, pointer, -60, Qt::ControlModifier);
        expectKept(step);
    }
    // Back in: the first sample of the column, which the pointer named, stays.
    const int named = SampleUnder(pointer.x());
    SendWheel(pViewport, pointer, 120, Qt::ControlModifier);
    EXPECT_EQ(View().GetViewport().GetZoom().GetStep(), 1);
    EXPECT_EQ(SampleUnder(pointer.x()), named);

    Zoom(4);
    const CPoint scroll = View().GetScrollPosition();
    SendWheel(pViewport, pointer, -120, Qt::NoModifier, true);
    EXPECT_EQ(View().GetViewport().GetZoom().GetStep(), 4);
    EXPECT_NE(View().GetScrollPosition(), scroll);
}

// The commands: in and out step by step around the window's middle, each enabled where it
// changes the step; Fit Width the largest step that fits; Actual Size back to the picture of
// a new window.
TEST_F(ZoomTest, CommandsStepFitAndRestoreThePicture)
{
    const QImage before = m_pWindow->Screen();
    const auto enabled = [&](void (CTavinView::*update)(CCmdUI*)) {
        CCmdUI state;
        (View().*update)(&state);
        return state.m_bEnabled;
    };
    EXPECT_TRUE(enabled(&CTavinView::OnUpdateViewZoomIn));
    EXPECT_FALSE(enabled(&CTavinView::OnUpdateViewZoomOut)); // 440 wide fits 600
    EXPECT_FALSE(enabled(&CTavinView::OnUpdateViewActualSize));
    EXPECT_TRUE(enabled(&CTavinView::OnUpdateViewFitWidth));

    const int middle = m_pWindow->Viewport()->width() / 2;
    View().OnViewZoomIn();
    View().OnViewZoomIn();
    const int sample = SampleUnder(middle);
    for (int step : {4, 6, 8, 12, 16}) {
        View().OnViewZoomIn();
        EXPECT_EQ(View().GetViewport().GetZoom().GetStep(), step);
        EXPECT_EQ(SampleUnder(middle), sample) << step;
    }
    EXPECT_FALSE(enabled(&CTavinView::OnUpdateViewZoomIn));
    View().OnViewZoomIn();
    EXPECT_EQ(View().GetViewport().GetZoom().GetStep(), 16);
    View().OnViewZoomOut();
    EXPECT_EQ(View().GetViewport().GetZoom().GetStep(), 12);
    EXPECT_TRUE(enabled(&CTavinView::OnUpdateViewActualSize));

    // 300 samples fill the window's width beside the margins, whatever the ratio it takes.
    for (const auto& [width, columns, samples] :
        std::vector<std::tuple<int, int, int>> {{600, 23, 15}, {800, 11, 5}, {300, 8, 15}}) {
        SCOPED_TRACE(width);
        m_pWindow->SetClient({width, 500});
        View().OnViewFitWidth();
        EXPECT_EQ(View().GetViewport().GetZoom().GetColumns(), columns);
        EXPECT_EQ(View().GetViewport().GetZoom().GetSamples(), samples);
        EXPECT_EQ(View().GetTotalSize().cx, width);
        EXPECT_EQ(View().GetScrollPosition().x, 0);
        EXPECT_FALSE(enabled(&CTavinView::OnUpdateViewZoomOut));
    }

    m_pWindow->SetClient({600, 500});
    View().OnViewActualSize();
    EXPECT_TRUE(View().GetViewport().GetZoom().IsActualSize());
    EXPECT_EQ(View().GetTotalSize().cx, Count() + PlotGeometry::kMarginWidth);
    View().ScrollToPosition({0, 0});
    EXPECT_EQ(m_pWindow->Screen(), before);
}

// Pictures, pages and exports keep one pixel per sample at any zoom: the files are the ones
// written at one pixel per sample.
TEST_F(ZoomTest, ExportsKeepOnePixelPerSample)
{
    m_doc.OnSelectSingle();
    m_pWindow->Click(kFirst + 40);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto exported = [&](const char* name) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        CString strError;
        EXPECT_TRUE(
            AfxExportViewPicture(&View(), View().GetPictureSize(), path.toStdString(), &strError))
            << strError;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray png = exported("actual.png");
    const QByteArray svg = exported("actual.svg");
    ASSERT_FALSE(png.isEmpty());
    for (int step : {4, -4}) {
        SCOPED_TRACE(step);
        Zoom(step);
        View().ScrollToPosition({100, 0});
        m_pWindow->Paint();
        EXPECT_EQ(
            View().GetPictureSize(), (CSize {Count() + PlotGeometry::kMarginWidth, Max() + 140}));
        EXPECT_EQ(exported("zoomed.png"), png);
        EXPECT_EQ(exported("zoomed.svg"), svg);
        // The window keeps its own picture.
        ExpectColumnsShown("after the export");
    }
}

} // namespace

// An image in one pixel format, so that two grabs compare by their pixels alone.
QImage Opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// Axis numbers at a zoom: the sample ticks stand at the zoomed columns, the grid reaches
// across the zoomed width, and after drags, keys, scrolls within the band and out of it and a
// Ctrl+wheel step the window shows what a full redraw of the plot gives.
TEST_F(ZoomTest, AxisNumbersAtAZoomAreWhatAFullRedrawDraws)
{
    m_doc.OnSelectRange();
    View().SetAxisNumbers(true);
    QWidget* pViewport = m_pWindow->Viewport();
    for (int step : {4, 16, -4, -64}) {
        SCOPED_TRACE(step);
        Zoom(step);
        View().ScrollToPosition({View().GetViewport().GetZoom().SampleToX(150) - 300, 0});
        m_pWindow->Paint();
        m_pWindow->Press(ClientX(140));
        for (int i : {150, 170, 145})
            m_pWindow->Move(ClientX(i));
        m_pWindow->Release(ClientX(145));
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left})
            QTest::keyClick(m_pWindow->Area(), key);
        const CPoint at = View().GetScrollPosition();
        View().ScrollToPosition({at.x + 150, 0});
        m_pWindow->Paint();
        // Far enough for the band to move, and back.
        View().ScrollToPosition({at.x + 2500, 0});
        m_pWindow->Paint();
        View().ScrollToPosition({at.x + 100, 0});
        m_pWindow->Paint();
        View().ScrollToPosition({std::max(0, at.x - 120), 0});
        m_pWindow->Paint();
        const QImage shown = Opaque(m_pWindow->Screen());
        m_doc.UpdateAllViews(nullptr);
        m_pWindow->Paint();
        const QImage redrawn = Opaque(m_pWindow->Screen());
        ASSERT_EQ(shown, redrawn);

        // The ticks of the picture's layout, at the zoom's columns, in the window.
        PlotGeometry geometry;
        geometry.SetScaleMax(Max());
        geometry.SetScaledMax(Max());
        const SampleZoom zoom = View().GetViewport().GetZoom();
        const AxisLayout layout = PlaceAxisLabels(
            geometry, Count(), Max(), 0, 0, true, [zoom](int k) { return zoom.SampleToX(k); },
            zoom.Columns(Count()));
        const CPoint scroll = View().GetScrollPosition();
        const qreal ratio = redrawn.devicePixelRatio();
        const auto colour = [&](int x, int y) {
            return redrawn.pixel(int((x - scroll.x) * ratio), int((y - scroll.y) * ratio))
                | 0xFF000000u;
        };
        const int tickRow = geometry.Baseline() + 4;
        int ticksSeen = 0;
        // Scrolled right, the value axis's strip covers the window's left columns.
        const int left = m_pWindow->AxisStrips(scroll).bValue ? kFirst : 1;
        for (const AxisTicks::Tick& tick : layout.sampleTicks) {
            if (tick.nAt - scroll.x < left || tick.nAt + 1 - scroll.x >= pViewport->width())
                continue;
            EXPECT_EQ(colour(tick.nAt, tickRow), ToRgb(kPlotAxes)) << "sample " << tick.nValue;
            EXPECT_EQ(colour(tick.nAt + 1, tickRow), ToRgb(kBackground)) << tick.nValue;
            ++ticksSeen;
        }
        if (!layout.sampleTicks.empty()) {
            EXPECT_GT(ticksSeen, 0);
        }
        // The grid row of the highest value tick: grid between the sticks up to the zoomed
        // plot's end (and the overhang), background past it.
        ASSERT_FALSE(layout.valueTicks.empty());
        const int gridY = layout.valueTicks.back().nAt;
        const int gridEnd = PlotGeometry::kYAxisX + zoom.Columns(Count()) + 10;
        int gridSeen = 0;
        for (int x = scroll.x; x < scroll.x + pViewport->width(); ++x) {
            const QRgb c = colour(x, gridY);
            if (x > gridEnd)
                ASSERT_EQ(c, ToRgb(kBackground)) << "x " << x;
            else if (x > PlotGeometry::kFirstSampleX && c != ToRgb(kBackground))
                gridSeen += c == ToRgb(kPlotGrid);
        }
        EXPECT_GT(gridSeen, 0);
    }
    // A Ctrl+wheel step in with the numbers on, then a drag: still the full redraw's pixels.
    Zoom(2);
    const QPoint pointer(317, 150);
    SendWheel(pViewport, pointer, 120, Qt::ControlModifier);
    ASSERT_EQ(View().GetViewport().GetZoom().GetStep(), 3);
    m_pWindow->Paint();
    m_pWindow->Press(200);
    m_pWindow->Move(260);
    m_pWindow->Release(260);
    const QImage shown = Opaque(m_pWindow->Screen());
    m_doc.UpdateAllViews(nullptr);
    m_pWindow->Paint();
    EXPECT_EQ(shown, Opaque(m_pWindow->Screen()));
    // With Fit Height as well: the grid rows follow the scale through a drag too.
    View().SetFitHeight(true);
    Zoom(4);
    m_pWindow->Paint();
    m_pWindow->Press(150);
    m_pWindow->Move(330);
    m_pWindow->Release(330);
    const QImage fitted = Opaque(m_pWindow->Screen());
    m_doc.UpdateAllViews(nullptr);
    m_pWindow->Paint();
    EXPECT_EQ(fitted, Opaque(m_pWindow->Screen()));
}

// The keys at a zoom: End brings the last sample's columns just into sight, Home the first
// sample's, and a marker or a range's free end moved past either edge of the window scrolls
// it by the least that shows all of the moved sample's columns. While the window is scrolled
// right, the value axis's strip covers its first kFirst columns: a sample is in sight right of
// it, and Home scrolls back to the left end.
TEST_F(ZoomTest, KeysKeepTheMovedSampleInSightAtEveryZoom)
{
    m_values = Samples(1023);
    m_doc.SetSamples(m_values.data(), std::uint16_t(m_values.size()));
    m_doc.UpdateAllViews(nullptr);
    m_pWindow->SetClient(QSize(250, 500));
    const int width = m_pWindow->Viewport()->width();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_pWindow->Area(), k, modifiers);
        m_pWindow->Paint();
    };
    // The moved sample's first and last columns lie in the window.
    const auto expectInSight = [&](int i, const char* what) {
        const int first = ClientX(i);
        const int last = std::max(first, ClientX(i + 1) - 1);
        EXPECT_GE(first, View().GetScrollPosition().x > 0 ? kFirst : 0) << what << " sample " << i;
        EXPECT_LT(last, width) << what << " sample " << i;
        return std::pair {first, last};
    };
    for (int step : {4, 16, -4, 1}) {
        SCOPED_TRACE(step);
        Zoom(step);
        View().ScrollToPosition({0, 0});
        m_doc.OnSelectSingle();
        m_pWindow->Click(ClientX(8));
        ASSERT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst + 8);
        key(Qt::Key_End);
        EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst + Count() - 1);
        const int endLast = expectInSight(Count() - 1, "End").second;
        if (View().GetScrollPosition().x != 0) {
            EXPECT_EQ(endLast, width - 1) << "End scrolls just far enough";
        }
        key(Qt::Key_Home);
        EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst);
        EXPECT_EQ(expectInSight(0, "Home").first, kFirst);
        EXPECT_EQ(View().GetScrollPosition().x, 0);
        // Forward by tens across several windows, then back by ones: every key shows its
        // sample, and a scroll puts it at the edge it crossed.
        int marked = 0;
        for (int n = 0; n < 60; ++n) {
            const int before = View().GetScrollPosition().x;
            key(Qt::Key_Right, Qt::ControlModifier);
            marked = std::min(marked + 10, Count() - 1);
            ASSERT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst + marked);
            const int last = expectInSight(marked, "Ctrl+Right").second;
            if (View().GetScrollPosition().x != before) {
                EXPECT_EQ(last, width - 1) << "sample " << marked;
            }
        }
        View().ScrollToPosition({View().GetTotalSize().cx, 0});
        m_pWindow->Paint();
        m_doc.OnSelectRange();
        for (int n = 0; n < 40; ++n) {
            const int before = View().GetScrollPosition().x;
            key(Qt::Key_Left);
            const int end = marked - n - 1;
            ASSERT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), kFirst + end);
            const int first = expectInSight(end, "Left").first;
            if (View().GetScrollPosition().x != before && View().GetScrollPosition().x != 0) {
                EXPECT_EQ(first, kFirst) << "sample " << end;
            }
        }
    }
}

namespace {

// Scrolled or zoomed, the axes stay in sight over a strip of background: the value axis with
// its numbers and the maximum label at the window's left edge, the sample axis with its
// numbers and the count label at the bottom edge while the baseline is below the window.
// Clicks through the strips land on the samples under them; exports stay the whole plot.
TEST_F(ZoomTest, TheAxesStayInSightWhileScrolledOrZoomed)
{
    // Taller than the window: it scrolls both ways.
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_values[i] = std::uint16_t(std::min<std::size_t>(1000, 200 + i * 7 % 800));
    m_values[10] = 1000;
    m_doc.SetSamples(m_values.data(), std::uint16_t(m_values.size()));
    m_doc.UpdateAllViews(nullptr);
    View().SetAxisNumbers(true);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto exported = [&] {
        const QString path = folder.filePath("plot.png");
        CString strError;
        EXPECT_TRUE(
            AfxExportViewPicture(&View(), View().GetPictureSize(), path.toStdString(), &strError))
            << strError;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    QWidget* pViewport = m_pWindow->Viewport();
    const int cw = pViewport->width();
    const int ch = pViewport->height();
    struct Case
    {
        const char* name;
        int step;
        CPoint scroll; // x: sample 150's first column this far from the left edge
        bool value;
        bool sample;
    };
    const Case cases[] = {
        {"at one pixel per unit", 1, {-1, 0}, false, true},
        {"zoomed 4x at the start", 4, {-1, 0}, false, true},
        {"zoomed 4x and scrolled", 4, {300, 0}, true, true},
        {"zoomed 4x, scrolled to the baseline", 4, {300, 10000}, true, false},
        {"zoomed out and scrolled up", -2, {-1, 200}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zoom(c.step);
        const int x
            = c.scroll.x < 0 ? 0 : View().GetViewport().GetZoom().SampleToX(150) - c.scroll.x;
        View().ScrollToPosition({x, c.scroll.y});
        m_pWindow->Paint();
        const CPoint scroll = View().GetScrollPosition();
        const PlotAxes::Strips strips = m_pWindow->AxisStrips(scroll);
        ASSERT_EQ(strips.bValue, c.value);
        ASSERT_EQ(strips.bSample, c.sample);
        const QImage shown = Opaque(m_pWindow->Screen());
        const qreal ratio = shown.devicePixelRatio();
        const auto colour = [&](int cx, int cy) {
            return shown.pixel(int(cx * ratio), int(cy * ratio)) | 0xFF000000u;
        };
        // Whether a label's box (client coordinates) holds text: some pixel that is neither
        // the background nor a stick's.
        const auto inked = [&](AxisTicks::Box box, int dx, int dy) {
            for (int y = std::max(0, box.top + dy); y < std::min(ch, box.bottom + dy); ++y)
                for (int cx = std::max(0, box.left + dx); cx < std::min(cw, box.right + dx); ++cx)
                    if (colour(cx, y) != ToRgb(kBackground) && colour(cx, y) != ToRgb(kNormal))
                        return true;
            return false;
        };
        PlotGeometry geometry = View().GetBackBuffer().GetGeometry();
        const SampleZoom zoom = View().GetViewport().GetZoom();
        const AxisLayout layout = View().GetAxes().Place(geometry, zoom, Count(), Max(), 0, 0);
        const PlotAxes::Lines lines = PlotAxes::LinesOf(geometry, zoom, Count(), Max());
        // The value axis: at its own place, or at the left edge over the background.
        const int axisX = strips.bValue ? PlotGeometry::kYAxisX : PlotGeometry::kYAxisX - scroll.x;
        const int axisTop = std::max(0, lines.topY - scroll.y);
        const int axisBottom
            = strips.bSample ? strips.nSampleTop : std::min(ch, lines.axisY - scroll.y);
        for (int y = axisTop; y < axisBottom; y += 7)
            ASSERT_EQ(colour(axisX, y), ToRgb(kPlotAxes)) << "row " << y;
        if (strips.bValue) {
            for (int y = 0; y < ch; y += 3)
                for (int cx = 0; cx < PlotGeometry::kYAxisX - 12; ++cx)
                    ASSERT_NE(colour(cx, y), ToRgb(kNormal)) << cx << ", " << y;
        }
        const int dxValue = strips.bValue ? 0 : -scroll.x;
        int numbersSeen = 0;
        for (const AxisTicks::Tick& tick : layout.valueTicks) {
            const int y = tick.nAt - scroll.y;
            if (y < 0 || y + AxisTicks::kLabelHeight >= (strips.bSample ? strips.nSampleTop : ch))
                continue;
            EXPECT_TRUE(inked(tick.label, dxValue, -scroll.y)) << "value " << tick.nValue;
            ++numbersSeen;
        }
        EXPECT_GT(numbersSeen, 0);
        if (layout.maximum.top - scroll.y >= 0) {
            EXPECT_TRUE(inked(layout.maximum, dxValue, -scroll.y));
        }
        // The sample axis: at its own row, or along the bottom edge over the background.
        const int dy = strips.bSample ? strips.nShiftY : -scroll.y;
        int sampleNumbers = 0;
        for (const AxisTicks::Tick& tick : layout.sampleTicks) {
            const int cx = tick.label.left - scroll.x;
            if (cx < (strips.bValue ? PlotGeometry::kFirstSampleX : 0)
                || tick.label.right - scroll.x > cw)
                continue;
            EXPECT_TRUE(inked(tick.label, -scroll.x, dy)) << "sample " << tick.nValue;
            ++sampleNumbers;
        }
        EXPECT_GT(sampleNumbers, 0);
        for (int cx = PlotGeometry::kFirstSampleX; cx < cw; cx += 11) {
            if (cx + scroll.x < lines.lastX) {
                ASSERT_EQ(colour(cx, lines.axisY + dy), ToRgb(kPlotAxes)) << "column " << cx;
            }
        }
        if (strips.bSample) {
            for (int cx = PlotGeometry::kFirstSampleX; cx < cw; cx += 3)
                ASSERT_NE(colour(cx, ch - 1), ToRgb(kNormal)) << cx;
        }

        // The picture is the whole plot's, wherever the window is scrolled.
        const QByteArray scrolled = exported();
        View().ScrollToPosition({0, 0});
        m_pWindow->Paint();
        EXPECT_EQ(scrolled, exported());
        View().ScrollToPosition(scroll);
        m_pWindow->Paint();

        // Clicks through either strip select the sample under the pointer.
        for (const QPoint at : {QPoint(40, 120), QPoint(300, ch - 5)}) {
            m_pWindow->Press(at.x(), at.y());
            m_pWindow->Release(at.x(), at.y());
            const int index = zoom.SampleAt(scroll.x + at.x(), Count());
            EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst + index);
        }
    }
}

} // namespace

namespace {

// Fit Width fills the window at whatever ratio that takes: the samples and the axes reach the
// client's width, the last sample stands in the window's last plot column, and the keys reach
// every sample, each in the single marker's pen where its column stands.
TEST_F(ZoomTest, FitWidthFillsTheWindowAndTheKeysReachEverySample)
{
    m_values = Samples(1023);
    // Every stick taller than the x axis covers, the first and the last too.
    m_values.front() = 100;
    m_values.back() = 100;
    m_doc.SetSamples(m_values.data(), std::uint16_t(m_values.size()));
    m_doc.UpdateAllViews(nullptr);
    for (int width : {900, 1200}) {
        SCOPED_TRACE(width);
        m_pWindow->SetClient({width, 500});
        View().OnViewFitWidth();
        m_pWindow->Paint();
        const SampleZoom zoom = View().GetViewport().GetZoom();
        ASSERT_EQ(zoom.GetStep(), 0); // between the steps of Zoom In and Out
        EXPECT_EQ(View().GetTotalSize().cx, width);
        EXPECT_EQ(zoom.Columns(Count()), width - PlotGeometry::kMarginWidth);
        EXPECT_EQ(View().GetScrollPosition().x, 0);
        const QImage shown = Opaque(m_pWindow->Screen());
        const qreal ratio = shown.devicePixelRatio();
        const auto colour = [&](int x, int y) {
            return shown.pixel(int(x * ratio), int(y * ratio)) | 0xFF000000u;
        };
        const int baseline = Max() + PlotGeometry::kMarginHeight - 100;
        // The last column holds the last sample, the axis overhang follows.
        const int lastX = kFirst + zoom.Columns(Count()) - 1;
        EXPECT_EQ(zoom.SampleAt(lastX, Count()), Count() - 1);
        EXPECT_NE(colour(lastX - 1, baseline - 1), ToRgb(kBackground));
        EXPECT_EQ(colour(lastX + 1, baseline - 1), ToRgb(kBackground));

        m_doc.OnSelectSingle();
        m_pWindow->Click(kFirst);
        QTest::keyClick(m_pWindow->Area(), Qt::Key_Home);
        for (int i = 0; i < Count(); ++i) {
            ASSERT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst + i);
            ASSERT_EQ(View().GetSelection().GetReadout(), ValueReadout(i, m_doc.GetValue(i)));
            if (i % 97 == 0) {
                m_pWindow->Paint();
                const QImage marked = Opaque(m_pWindow->Screen());
                const int x = zoom.SampleToX(i) - View().GetScrollPosition().x;
                EXPECT_EQ(marked.pixel(int(x * ratio), int((baseline - 1) * ratio)) | 0xFF000000u,
                    ToRgb(kSingle))
                    << "sample " << i;
            }
            QTest::keyClick(m_pWindow->Area(), Qt::Key_Right);
        }
        EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), kFirst + Count() - 1);
        EXPECT_EQ(View().GetScrollPosition().x, 0); // every sample in sight all along
    }
}

} // namespace
