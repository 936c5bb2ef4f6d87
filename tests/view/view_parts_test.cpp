// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plot view's parts without a window: what the back buffer holds and must draw, what the
// window shows, the selection's readout and where the axes stand.

#include "view/PlotAxes.h"
#include "view/PlotBuffer.h"
#include "view/PlotViewport.h"
#include "view/Readout.h"
#include "view/SelectionReadout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kFirst = PlotGeometry::kFirstSampleX;

// A buffer over nCount samples of nMax at one pixel per unit, its first paint begun with every
// row of a client nHeight high shown, nReach wide.
PlotBuffer PaintedBuffer(int nMax, int nCount, int nReach, int nHeight)
{
    PlotBuffer buffer;
    buffer.SetSamples(nMax);
    buffer.SetScale(nMax, SampleZoom(), nCount != 0);
    buffer.Resize({nReach, nHeight});
    buffer.BitmapMade();
    buffer.BeginPaint(nReach, false);
    buffer.Show(0, nHeight);
    return buffer;
}

TEST(PlotBufferTest, RequestsDecideWhatThePaintRedraws)
{
    PlotBuffer buffer;
    EXPECT_EQ(buffer.GetRedraw(), PlotBuffer::RedrawBackground);
    buffer.SetSamples(500);
    // A new scale or zoom redraws every layer, but only over samples.
    buffer.SetScale(500, SampleZoom(), false);
    EXPECT_EQ(buffer.GetRedraw(), PlotBuffer::RedrawBackground);
    buffer.SetScale(300, SampleZoom(), true);
    EXPECT_EQ(buffer.GetRedraw(), PlotBuffer::RedrawAll);
    buffer.Resize({800, 600});
    buffer.BitmapMade();
    // The background starts the picture over: no row holds it, so nothing is drawn alone.
    EXPECT_FALSE(buffer.BeginPaint(800, false));
    EXPECT_EQ(buffer.GetRedraw(), 0);
    EXPECT_EQ(buffer.GetDrawnRect(), (CRect {0, 0, 800, 0}));
    EXPECT_EQ(buffer.Show(0, 400).count, 1);
    EXPECT_EQ(buffer.GetDrawnRect(), (CRect {0, 0, 800, 400}));
    // The same scale again asks for nothing.
    buffer.SetScale(300, SampleZoom(), true);
    EXPECT_EQ(buffer.GetRedraw(), 0);

    struct Case
    {
        const char* name;
        int layers;
        int reach;
        bool bandMoved;
        bool samplesAlone;
        CRect drawn;
    };
    const Case cases[] = {
        {"the sample layer over the rows drawn", PlotBuffer::RedrawSamples, 800, false, true,
            {0, 0, 800, 400}},
        {"nothing requested", 0, 800, false, false, {0, 0, 800, 400}},
        {"a narrower reach keeps the rows", PlotBuffer::RedrawSamples, 700, false, true,
            {0, 0, 800, 400}},
        {"a wider reach draws them again", PlotBuffer::RedrawSamples, 900, false, false,
            {0, 0, 900, 0}},
        {"a moved band draws them again", PlotBuffer::RedrawSamples, 800, true, false,
            {0, 0, 800, 0}},
        {"the background draws them again", PlotBuffer::RedrawAll, 800, false, false,
            {0, 0, 800, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotBuffer painted = buffer;
        painted.Request(c.layers);
        EXPECT_EQ(painted.BeginPaint(c.reach, c.bandMoved), c.samplesAlone);
        EXPECT_EQ(painted.GetRedraw(), 0);
        EXPECT_EQ(painted.GetDrawnRect(), c.drawn);
    }
}

TEST(PlotBufferTest, TheSampleLayerAloneDrawsOnlyTheLinesWhosePenChanged)
{
    const std::vector<std::uint16_t> samples(10, 100);
    PlotBuffer buffer = PaintedBuffer(100, 10, 400, 300);
    PlotSelection selection;
    buffer.TakeLinePens(samples.data(), 10, selection);
    ASSERT_EQ(buffer.LineColumns().first, 0);
    ASSERT_EQ(buffer.LineColumns().end, 10);
    // Marking sample 3 changes one line's pen.
    selection.Press(kFirst + 3, SelectMode::Single, 10);
    const auto changed = [&] {
        std::vector<int> lines;
        for (int i = 0; i < 10; ++i) {
            if (buffer.LinePens()[i])
                lines.push_back(i);
        }
        return lines;
    };
    buffer.TakeChangedPens(samples.data(), 10, selection);
    EXPECT_EQ(changed(), (std::vector<int> {3}));
    EXPECT_EQ(buffer.LinePens()[3], buffer.PenOf(SelectionPen::Single));
    // Moving the marker: the line it left and the one it reached.
    selection.Drag(kFirst + 6, SelectMode::Single, 10);
    buffer.TakeChangedPens(samples.data(), 10, selection);
    EXPECT_EQ(changed(), (std::vector<int> {3, 6}));
    EXPECT_EQ(buffer.LinePens()[3], buffer.PenOf(SelectionPen::Normal));
    buffer.TakeChangedPens(samples.data(), 10, selection);
    EXPECT_EQ(changed(), (std::vector<int> {}));

    // Whatever the buffer's lines are no longer known to show, every line is drawn again.
    const std::vector<int> all {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    PlotBuffer forgotten = buffer;
    forgotten.ForgetLines();
    forgotten.TakeChangedPens(samples.data(), 10, selection);
    EXPECT_EQ(
        [&] {
            std::vector<int> lines;
            for (int i = 0; i < 10; ++i) {
                if (forgotten.LinePens()[i])
                    lines.push_back(i);
            }
            return lines;
        }(),
        all);
    buffer.SetSamples(100);
    buffer.TakeChangedPens(samples.data(), 10, selection);
    EXPECT_EQ(changed(), all);
    // Another baseline (a new scale) moves every line.
    buffer.TakeChangedPens(samples.data(), 10, selection);
    buffer.SetScale(50, SampleZoom(), true);
    buffer.TakeChangedPens(samples.data(), 10, selection);
    EXPECT_EQ(changed(), all);
}

TEST(PlotBufferTest, HeightsFollowTheScaleTheZoomAndTheSamples)
{
    std::vector<std::uint16_t> samples {10, 40, 20, 30, 0, 50, 5};
    const int n = int(samples.size());
    PlotBuffer buffer;
    buffer.SetSamples(50);
    PlotSelection selection;
    const auto heights = [&](int nScaledMax, SampleZoom zoom) {
        PlotGeometry geometry;
        geometry.SetScaleMax(50);
        geometry.SetScaledMax(nScaledMax);
        const int nColumns = zoom.Columns(n);
        buffer.CollectLinePens({0, nColumns}, zoom, samples.data(), n, selection);
        const std::uint16_t* p = buffer.LineHeights(geometry, zoom, samples.data(), n);
        return std::vector<int>(p, p + nColumns);
    };
    // One pixel per unit and one column per sample: the samples themselves, not a copy.
    {
        PlotGeometry geometry;
        geometry.SetScaleMax(50);
        geometry.SetScaledMax(50);
        buffer.CollectLinePens({0, n}, SampleZoom(), samples.data(), n, selection);
        EXPECT_EQ(buffer.LineHeights(geometry, SampleZoom(), samples.data(), n), samples.data());
    }
    EXPECT_EQ(heights(100, SampleZoom()), (std::vector<int> {20, 80, 40, 60, 0, 100, 10}));
    // Zoomed out, the tallest of a column's samples; zoomed in, each sample's block.
    EXPECT_EQ(heights(50, SampleZoom::FromStep(-3)), (std::vector<int> {40, 50, 5}));
    EXPECT_EQ(heights(50, SampleZoom::FromStep(2)),
        (std::vector<int> {10, 10, 40, 40, 20, 20, 30, 30, 0, 0, 50, 50, 5, 5}));
    // Rounded halves up: 5 x 25 / 50 = 2.5.
    EXPECT_EQ(heights(25, SampleZoom::FromStep(-3)), (std::vector<int> {20, 25, 3}));
    // The same array with other values, as a live document refills it: made again.
    samples[0] = 50;
    EXPECT_EQ(heights(25, SampleZoom::FromStep(-3)), (std::vector<int> {20, 25, 3}));
    buffer.SetSamples(50);
    EXPECT_EQ(heights(25, SampleZoom::FromStep(-3)), (std::vector<int> {25, 25, 3}));
}

TEST(PlotBufferTest, TheBandFollowsTheWindowOnlyZoomedIn)
{
    PlotBuffer buffer;
    buffer.SetSamples(100);
    buffer.Resize({1000, 500});
    // Without a band the buffer starts at the plot's left, wherever the window is.
    EXPECT_FALSE(buffer.PlaceBand(3000, 600));
    EXPECT_EQ(buffer.GetLeft(), 0);
    buffer.SetScale(100, SampleZoom::FromStep(4), true);
    ASSERT_TRUE(buffer.IsBand());
    const int width = buffer.GetSize().width;
    // In the band: it stays. Out of it: centred on the window, never left of the plot.
    EXPECT_FALSE(buffer.PlaceBand(0, 600));
    EXPECT_FALSE(buffer.PlaceBand(width - 600, 600));
    EXPECT_TRUE(buffer.PlaceBand(width - 599, 600));
    EXPECT_EQ(buffer.GetLeft(), width - 599 - (width - 600) / 2);
    EXPECT_TRUE(buffer.PlaceBand(10, 600));
    EXPECT_EQ(buffer.GetLeft(), 0);
    // The columns the drawn rows reach start at the band.
    buffer.PlaceBand(5000, 600);
    buffer.BeginPaint(width, true);
    EXPECT_EQ(buffer.Columns(2000).first, buffer.GetLeft() - kFirst);
    EXPECT_EQ(buffer.Columns(2000).end, buffer.GetLeft() + width - kFirst);
    // Past the samples there are no columns.
    EXPECT_EQ(buffer.Columns(100).first, buffer.Columns(100).end);
    buffer.SetScale(100, SampleZoom(), true);
    EXPECT_TRUE(buffer.PlaceBand(5000, 600));
    EXPECT_EQ(buffer.GetLeft(), 0);
}

TEST(PlotViewportTest, FitHeightGivesBackTheScrollPositionItFound)
{
    PlotViewport viewport;
    PlotGeometry geometry;
    geometry.SetScaleMax(2000);
    EXPECT_EQ(viewport.ScaledMaxFor(geometry, 500), 2000);
    EXPECT_TRUE(viewport.SetFitHeight(true, 700));
    EXPECT_EQ(viewport.ScaledMaxFor(geometry, 500), 360);
    // Switching on again keeps the position it found first.
    EXPECT_FALSE(viewport.SetFitHeight(true, 0));
    EXPECT_TRUE(viewport.SetFitHeight(false, 0));
    EXPECT_EQ(viewport.GetUnfittedScrollY(), 700);
    EXPECT_FALSE(viewport.SetFitHeight(false, 50));
    EXPECT_EQ(viewport.GetUnfittedScrollY(), 700);
}

TEST(PlotViewportTest, TheAreaIsAsWideAsTheZoomAndTheReadoutMakeIt)
{
    PlotViewport viewport;
    EXPECT_EQ(viewport.WidthFor(1000, 20), 1140);
    EXPECT_TRUE(viewport.SetZoom(SampleZoom::FromStep(4)));
    EXPECT_FALSE(viewport.SetZoom(SampleZoom::FromStep(4)));
    EXPECT_EQ(viewport.WidthFor(1000, 20), 4140);
    viewport.SetZoom(SampleZoom::FromStep(-64));
    EXPECT_EQ(viewport.WidthFor(1000, 0), 16 + 140);
    // A short plot is as wide as its readout reaches.
    EXPECT_EQ(viewport.WidthFor(1000, 40), PlotGeometry::kReadoutX + 40 * 12);
    EXPECT_TRUE(viewport.SetExtent(360, 1140));
    EXPECT_EQ(viewport.GetExtent(), (CSize {1140, 500}));
    EXPECT_FALSE(viewport.SetExtent(360, 1140));
    EXPECT_TRUE(viewport.SetExtent(360, 1141));
    EXPECT_TRUE(viewport.SetExtent(361, 1141));
}

TEST(PlotViewportTest, WheelTurnsAddUpToWholeNotches)
{
    struct Case
    {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> notches;
    };
    const Case cases[] = {
        {"a notch a turn", {120, 120, -120}, {1, 1, -1}},
        {"a touchpad's parts", {40, 40, 40, 40}, {0, 0, 1, 0}},
        {"a fast turn", {360}, {3}},
        {"back within a notch", {100, -100, -100, -30}, {0, 0, 0, -1}},
        {"the rest kept", {250, 110}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotViewport viewport;
        std::vector<int> notches;
        for (int delta : c.deltas)
            notches.push_back(viewport.TakeWheelNotches(delta));
        EXPECT_EQ(notches, c.notches);
    }
    // A turn without Ctrl drops the partial notches.
    PlotViewport viewport;
    viewport.TakeWheelNotches(100);
    viewport.ResetWheel();
    EXPECT_EQ(viewport.TakeWheelNotches(100), 0);
}

TEST(PlotViewportTest, ScrollsTheLeastThatBringsALineIntoSight)
{
    struct Case
    {
        const char* name;
        int left;
        int right;
        int move;
    };
    // A client of columns 0 .. 599.
    const Case cases[] = {
        {"in sight", 10, 13, 0},
        {"at the left edge", 0, 0, 0},
        {"at the right edge", 596, 599, 0},
        {"left of it", -5, -2, -5},
        {"partly right of it", 598, 601, 2},
        {"far right", 1000, 1003, 404},
        {"wider than the client: its left end", -100, 700, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlotViewport::ScrollToShow(c.left, c.right, 0, 600), c.move);
    }
}

TEST(SelectionReadoutTest, ReadsTheSelectionOfTheModeAndBlanksOneBeyondTheSamples)
{
    const std::vector<double> values {5, 7, 9, 11};
    struct Case
    {
        const char* name;
        SelectMode mode;
        int press;
        int drag; // 0: none
        int count;
        CString readout;
        bool asked;
    };
    const Case cases[] = {
        {"a sample", SelectMode::Single, kFirst + 2, 0, 4, FormatValueReadout("Value", 2, 9), true},
        {"a range dragged leftwards", SelectMode::Range, kFirst + 3, kFirst + 1, 4,
            FormatRangeReadout("RMS", 1, 3, 1.0 + 3.0), true},
        {"a sample beyond a shorter series", SelectMode::Single, kFirst + 3, 0, 2, BlankReadout(),
            false},
        {"a range beyond a shorter series", SelectMode::Range, kFirst + 1, kFirst + 3, 3,
            BlankReadout(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionReadout selection;
        selection.SetLabels("Value", "RMS");
        // The markers are set over the full series, then read over c.count samples.
        selection.GetMarkers().Press(c.press, c.mode, 4);
        if (c.drag != 0)
            selection.GetMarkers().Drag(c.drag, c.mode, 4);
        bool bAsked = false;
        selection.Update(
            c.mode, c.count,
            [&](int i) {
                bAsked = true;
                return values[std::size_t(i)];
            },
            [&](int first, int last) {
                bAsked = true;
                return double(first + last);
            });
        EXPECT_EQ(selection.GetReadout(), c.readout);
        EXPECT_EQ(bAsked, c.asked);
        EXPECT_EQ(selection.GetLength(), int(TrimmedReadout(c.readout).size()));
    }
}

TEST(SelectionReadoutTest, AnIncompleteSelectionKeepsTheReadout)
{
    SelectionReadout selection;
    selection.SetLabels("Value", "Average");
    const auto value = [](int i) { return double(i); };
    const auto statistic = [](int, int) { return 1.0; };
    selection.Update(SelectMode::Single, 4, value, statistic);
    EXPECT_TRUE(selection.GetReadout().empty());
    EXPECT_EQ(selection.GetLength(), 0);
    selection.GetMarkers().Press(kFirst + 1, SelectMode::Single, 4);
    selection.Update(SelectMode::Single, 4, value, statistic);
    const CString single = selection.GetReadout();
    EXPECT_EQ(single, FormatValueReadout("Value", 1, 1));
    // In range mode the single marker is no range: the readout stays as it was.
    selection.Update(SelectMode::Range, 4, value, statistic);
    EXPECT_EQ(selection.GetReadout(), single);
}

TEST(PlotAxesTest, TheAxesFollowTheScaleAndTheZoom)
{
    PlotGeometry geometry;
    geometry.SetScaleMax(1000);
    geometry.SetScaledMax(1000);
    struct Case
    {
        const char* name;
        int scaledMax;
        int step;
        PlotAxes::Lines lines;
    };
    const Case cases[] = {
        // Baseline = scaled max + 40; the last column at kYAxisX + columns.
        {"one pixel per unit", 1000, 1, {1041, 100 + 300, 40, 410}},
        {"fitted", 360, 1, {401, 400, 40, 410}},
        {"zoomed in", 1000, 4, {1041, 100 + 1200, 40, 1310}},
        {"zoomed out", 1000, -4, {1041, 100 + 75, 40, 185}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        geometry.SetScaledMax(c.scaledMax);
        EXPECT_EQ(PlotAxes::LinesOf(geometry, SampleZoom::FromStep(c.step), 300, 1000), c.lines);
    }
    // The maximum below the scale's top: its tick stands lower.
    geometry.SetScaledMax(1000);
    EXPECT_EQ(PlotAxes::LinesOf(geometry, SampleZoom(), 300, 500).topY, 540);
}

TEST(PlotAxesTest, StripsKeepTheAxesInSightOnlyWhereTheyWouldLeaveIt)
{
    PlotGeometry geometry;
    geometry.SetScaleMax(1000);
    geometry.SetScaledMax(1000); // the baseline at row 1040
    constexpr int kRows = PlotAxes::kSampleStripRows;
    struct Case
    {
        const char* name;
        CPoint scroll;
        CSize client;
        PlotAxes::Strips strips;
    };
    const Case cases[] = {
        {"the whole plot in sight", {0, 0}, {1200, 1200},
            {false, false, 1200 - kRows, 160 - kRows}},
        {"scrolled right", {1, 0}, {1200, 1200}, {true, false, 1200 - kRows, 160 - kRows}},
        // The baseline at the strip's top row stays where it is; one row lower it is held.
        {"the baseline at the strip", {0, 1040 - (600 - kRows)}, {800, 600},
            {false, false, 600 - kRows, -440 - kRows}},
        {"the baseline just below it", {0, 1040 - (600 - kRows) - 1}, {800, 600},
            {false, true, 600 - kRows, -440 - kRows}},
        {"at the top of a tall plot", {300, 0}, {800, 600},
            {true, true, 600 - kRows, -440 - kRows}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlotAxes::StripsOf(geometry, c.scroll, c.client), c.strips);
    }
}

TEST(PlotAxesTest, NumbersStandAtTheZoomsColumnsOnlyWhenOn)
{
    PlotGeometry geometry;
    geometry.SetScaleMax(1000);
    geometry.SetScaledMax(1000);
    PlotAxes axes;
    EXPECT_FALSE(axes.HasNumbers());
    const AxisLayout plain = axes.Place(geometry, SampleZoom(), 800, 1000, 0, 0);
    EXPECT_TRUE(plain.sampleTicks.empty());
    EXPECT_TRUE(plain.valueTicks.empty());
    EXPECT_TRUE(axes.SetNumbers(true));
    EXPECT_FALSE(axes.SetNumbers(true));
    for (int step : {1, 4, -4}) {
        SCOPED_TRACE(step);
        const SampleZoom zoom = SampleZoom::FromStep(step);
        const AxisLayout layout = axes.Place(geometry, zoom, 800, 1000, 0, 0);
        ASSERT_FALSE(layout.sampleTicks.empty());
        ASSERT_FALSE(layout.valueTicks.empty());
        for (const AxisTicks::Tick& tick : layout.sampleTicks)
            EXPECT_EQ(tick.nAt, zoom.SampleToX(tick.nValue));
        // The count label stands under the last column at the zoom.
        EXPECT_EQ(layout.count.left,
            PlotAxes::LinesOf(geometry, zoom, 800, 1000).lastX - PlotGeometry::kCharWidth);
    }
}

} // namespace
