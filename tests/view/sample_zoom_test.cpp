// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's zoom along the samples without a window: positions to samples and back at every
// step, the columns a selection change touches, the steps and Fit Width's choice, the rescale
// that keeps the sample under the pointer, and the stick a zoomed-out column draws.

#include "view/PlotGeometry.h"
#include "view/PlotSelection.h"
#include "view/SampleZoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace {

constexpr int kFirst = PlotGeometry::kFirstSampleX;

std::string Name(const SampleZoom& zoom)
{
    return "step " + std::to_string(zoom.GetStep());
}

std::vector<SampleZoom> EveryStep()
{
    std::vector<SampleZoom> zooms;
    for (int step : SampleZoom::kSteps)
        zooms.push_back(SampleZoom::FromStep(step));
    return zooms;
}

bool Contains(SampleZoom::SampleRange range, int i)
{
    return range.first <= i && i < range.end;
}

// Sample -> x -> sample lands on the first sample of the sample's column, every column of a
// sample maps back to it, and every column's x maps to a sample drawn there: at every step,
// for a series of one, a few and the most samples.
TEST(SampleZoomTest, PositionsAndSamplesRoundTripAtEveryStep)
{
    for (const SampleZoom& zoom : EveryStep()) {
        for (int n : {1, 5, 1023}) {
            SCOPED_TRACE(Name(zoom) + ", " + std::to_string(n) + " samples");
            const int p = zoom.PixelsPerSample();
            const int k = zoom.SamplesPerPixel();
            ASSERT_TRUE(p == 1 || k == 1);
            // The last sample's columns end the plot's columns.
            EXPECT_EQ(zoom.SampleToX(n - 1) + p, kFirst + zoom.Columns(n));
            EXPECT_EQ(zoom.PlotWidth(n), zoom.Columns(n) + PlotGeometry::kMarginWidth);
            for (int i = 0; i < n; ++i) {
                const int x = zoom.SampleToX(i);
                ASSERT_EQ(zoom.SampleAt(x, n), i - i % k) << "sample " << i;
                ASSERT_EQ(zoom.SampleAt(x + p - 1, n), i - i % k) << "sample " << i;
                if (i > 0) {
                    ASSERT_EQ(x - zoom.SampleToX(i - 1), i % k == 0 ? p : 0) << "sample " << i;
                }
            }
            for (int x = kFirst; x < kFirst + zoom.Columns(n); ++x) {
                const int i = zoom.SampleAt(x, n);
                ASSERT_TRUE(Contains(zoom.SamplesOfColumn(x - kFirst, n), i)) << "x " << x;
                ASSERT_LE(zoom.SampleToX(i), x);
                ASSERT_GT(zoom.SampleToX(i) + p, x);
            }
        }
    }
}

// Left of the samples is the first, past them the last, as a click is clamped; the one-column
// x is not clamped and never overflows.
TEST(SampleZoomTest, PositionsOutsideTheSamplesClampAsAClickDoes)
{
    for (const SampleZoom& zoom : EveryStep()) {
        SCOPED_TRACE(Name(zoom));
        const int n = 1023;
        const int end = kFirst + zoom.Columns(n);
        for (int x : {INT_MIN, -5000, 0, kFirst - 1})
            EXPECT_EQ(zoom.SampleAt(x, n), 0) << x;
        for (int x : {end, end + 1, INT_MAX / 2, INT_MAX})
            EXPECT_EQ(zoom.SampleAt(x, n), n - 1) << x;
        EXPECT_LT(zoom.XToSampleX(kFirst - 1), kFirst);
        EXPECT_GE(zoom.XToSampleX(end), kFirst + n);
        EXPECT_LT(zoom.XToSampleX(INT_MIN), 0);
        EXPECT_GT(zoom.XToSampleX(INT_MAX), 0);
    }
    // One column per sample changes nothing, even far outside.
    const SampleZoom actual;
    for (int x : {-100000, -1, 0, 100, 101, 5000, 100000})
        EXPECT_EQ(actual.XToSampleX(x), x);
}

// A few placements worked out by hand.
TEST(SampleZoomTest, PlacesSamplesAsWorkedOut)
{
    struct Case
    {
        int step;
        int index;
        int x; // the sample's first column
        int xBack; // a column, and the one-column x of its sample
        int sampleXBack;
    };
    const Case cases[] = {
        {4, 10, 141, 144, 111},
        {4, 0, 101, 100, 100}, // left of the samples: x = 100 at one column per sample
        {3, 2, 107, 97, 99}, // floor(-4 / 3) = -2
        {-4, 10, 103, 103, 109},
        {-4, 1022, 356, 356, 1121},
        {-3, 5, 102, 104, 110},
        {1, 417, 518, 518, 518},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const SampleZoom zoom = SampleZoom::FromStep(c.step);
        EXPECT_EQ(zoom.SampleToX(c.index), c.x);
        EXPECT_EQ(zoom.XToSampleX(c.xBack), c.sampleXBack);
    }
    EXPECT_EQ(SampleZoom::FromStep(4).Columns(1023), 4092);
    EXPECT_EQ(SampleZoom::FromStep(-4).Columns(1023), 256);
    EXPECT_EQ(SampleZoom::FromStep(-64).Columns(1), 1);
    EXPECT_EQ(SampleZoom::FromStep(5), SampleZoom()); // not a step
}

// The columns of a selection change are exactly those that show one of its samples.
TEST(SampleZoomTest, ColumnsOfASpanAreThoseShowingItsSamples)
{
    const int n = 50;
    const ColumnSpan spans[]
        = {{kFirst, kFirst}, {kFirst + 3, kFirst + 3}, {kFirst + 3, kFirst + 8},
            {kFirst + 7, kFirst + 12}, {kFirst + 49, kFirst + 49}, {kFirst, kFirst + 49}};
    for (const SampleZoom& zoom : EveryStep()) {
        for (const ColumnSpan& span : spans) {
            SCOPED_TRACE(Name(zoom) + ", samples " + std::to_string(span.first - kFirst) + " to "
                + std::to_string(span.last - kFirst));
            const ColumnSpan columns = zoom.ColumnsOf(span);
            for (int x = kFirst; x < kFirst + zoom.Columns(n); ++x) {
                const SampleZoom::SampleRange shown = zoom.SamplesOfColumn(x - kFirst, n);
                const bool bShowsOne
                    = shown.first <= span.last - kFirst && span.first - kFirst < shown.end;
                ASSERT_EQ(columns.first <= x && x <= columns.last, bShowsOne) << "x " << x;
            }
        }
        EXPECT_TRUE(zoom.ColumnsOf(ColumnSpan {}).empty());
    }
}

// The columns' samples follow each other without a gap or an overlap and end with the series.
TEST(SampleZoomTest, ColumnsShowEverySampleOnce)
{
    for (const SampleZoom& zoom : EveryStep()) {
        for (int n : {1, 7, 1023}) {
            SCOPED_TRACE(Name(zoom) + ", " + std::to_string(n) + " samples");
            int next = 0;
            for (int c = 0; c < zoom.Columns(n); ++c) {
                const SampleZoom::SampleRange shown = zoom.SamplesOfColumn(c, n);
                if (shown.first != next) {
                    ASSERT_EQ(shown.first, next - 1) << "column " << c; // zoomed in: again
                }
                ASSERT_LT(shown.first, shown.end) << "column " << c;
                next = shown.end;
            }
            EXPECT_EQ(next, n);
            const SampleZoom::SampleRange past = zoom.SamplesOfColumn(zoom.Columns(n), n);
            EXPECT_EQ(past.first, past.end);
        }
    }
}

TEST(SampleZoomTest, StepsRunInAndOutToTheirEnds)
{
    std::vector<int> in;
    for (auto zoom = SampleZoom().In(); zoom; zoom = zoom->In())
        in.push_back(zoom->GetStep());
    EXPECT_EQ(in, (std::vector<int> {2, 3, 4, 6, 8, 12, 16}));

    // A plot wider than any window steps out to the farthest step.
    std::vector<int> out;
    for (auto zoom = SampleZoom().Out(1023, 0); zoom; zoom = zoom->Out(1023, 0))
        out.push_back(zoom->GetStep());
    EXPECT_EQ(out, (std::vector<int> {-2, -3, -4, -6, -8, -12, -16, -24, -32, -48, -64}));

    // Zooming out stops once the plot fits the window: 1023 / 2 columns and the margins are
    // 652 wide.
    const auto half = SampleZoom().Out(1023, 700);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->GetStep(), -2);
    EXPECT_FALSE(half->Out(1023, 700));
    EXPECT_FALSE(SampleZoom().Out(1023, 1163));
    EXPECT_TRUE(SampleZoom().Out(1023, 1162));
    EXPECT_FALSE(SampleZoom().Out(0, 200));
}

TEST(SampleZoomTest, FitWidthFillsTheWindowAtAnyRatio)
{
    struct Case
    {
        int count;
        int width;
        int columns; // the ratio in lowest terms
        int samples;
    };
    const Case cases[] = {
        {1023, 1163, 1, 1}, // exactly
        {1023, 1162, 1022, 1023},
        {1023, 2186, 2, 1},
        {1023, 600, 460, 1023},
        {800, 1200, 53, 40}, // 1060 / 800
        {100, 1200, 53, 5},
        {1, 400, 16, 1}, // at most 16 columns a sample
        {0, 300, 16, 1},
        {1023, 156, 16, 1023}, // 16 columns, just above 1/64
        {1023, 150, 1, 64}, // at least 1/64: wider than the window
        {1023, 10, 1, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " samples in " + std::to_string(c.width));
        const SampleZoom fit = SampleZoom::FitWidth(c.count, c.width);
        EXPECT_EQ(fit.GetColumns(), c.columns);
        EXPECT_EQ(fit.GetSamples(), c.samples);
        const bool bBounded = (c.columns == 16 && c.samples == 1) || c.samples == 64;
        if (!bBounded) {
            EXPECT_EQ(fit.PlotWidth(c.count), c.width);
        }
        if (fit.In()) {
            EXPECT_GT(fit.In()->PlotWidth(c.count), c.width);
        }
    }
    // A ratio that is a step of the table is that step; others are none.
    EXPECT_EQ(SampleZoom::FitWidth(1023, 2186).GetStep(), 2);
    EXPECT_EQ(SampleZoom::FitWidth(1023, 150).GetStep(), -64);
    EXPECT_EQ(SampleZoom::FitWidth(1023, 600).GetStep(), 0);
    // Zoom In and Out go from a ratio between the steps to the next step either way.
    EXPECT_EQ(SampleZoom::FitWidth(1023, 600).In()->GetStep(), -2);
    EXPECT_EQ(SampleZoom::FitWidth(1023, 600).Out(1023, 599)->GetStep(), -3);
    EXPECT_EQ(SampleZoom::FitWidth(800, 1200).In()->GetStep(), 2);
}

// At any ratio the columns share the samples out in order, each sample in one column zoomed
// out and every column one sample's zoomed in; a position maps back to the sample its column
// stands for (zoomed out the first), and a sample's columns are those that show it.
TEST(SampleZoomTest, EveryRatioPlacesEverySampleOnce)
{
    for (const auto& [count, width] : std::vector<std::pair<int, int>> {
             {1023, 1162}, {1023, 600}, {1023, 900}, {800, 1200}, {100, 1200}, {7, 150}}) {
        SCOPED_TRACE(std::to_string(count) + " samples in " + std::to_string(width));
        const SampleZoom zoom = SampleZoom::FitWidth(count, width);
        const int nColumns = zoom.Columns(count);
        int next = 0;
        for (int c = 0; c < nColumns; ++c) {
            const SampleZoom::SampleRange shown = zoom.SamplesOfColumn(c, count);
            ASSERT_LT(shown.first, shown.end) << "column " << c;
            if (zoom.IsZoomedIn()) {
                ASSERT_TRUE(shown.first == next - 1 || shown.first == next) << "column " << c;
                next = shown.end;
            } else {
                ASSERT_EQ(shown.first, next) << "column " << c;
                next = shown.end;
            }
            EXPECT_EQ(zoom.XToSampleX(kFirst + c), kFirst + shown.first);
            EXPECT_EQ(zoom.SampleAt(kFirst + c, count), shown.first);
        }
        EXPECT_EQ(next, count);
        EXPECT_EQ(zoom.SamplesOfColumn(nColumns, count).first, count);
        for (int i = 0; i < count; ++i) {
            const ColumnSpan columns = zoom.ColumnsOf({kFirst + i, kFirst + i});
            ASSERT_EQ(columns.first, zoom.SampleToX(i));
            for (int x = columns.first; x <= columns.last; ++x) {
                const SampleZoom::SampleRange shown = zoom.SamplesOfColumn(x - kFirst, count);
                ASSERT_TRUE(shown.first <= i && i < shown.end) << "sample " << i;
            }
        }
    }
}

// Zooming from any step to any other keeps what stood at a position there: the column at the
// rescaled position shows the sample the position showed before (the same sample whenever the
// new step draws one sample per column).
TEST(SampleZoomTest, RescaleKeepsTheSampleUnderAPosition)
{
    const int n = 1023;
    for (const SampleZoom& from : EveryStep()) {
        for (const SampleZoom& to : EveryStep()) {
            SCOPED_TRACE(Name(from) + " to " + Name(to));
            for (int x = kFirst; x < kFirst + from.Columns(n); x += 5) {
                const int i = from.SampleAt(x, n);
                const int moved = SampleZoom::Rescale(from, to, x);
                ASSERT_TRUE(Contains(to.SamplesOfColumn(moved - kFirst, n), i)) << "x " << x;
                if (to.SamplesPerPixel() == 1) {
                    ASSERT_EQ(to.SampleAt(moved, n), i) << "x " << x;
                }
            }
        }
    }
}

// A zoomed-out column stands as tall as the tallest of its samples, so no peak vanishes, and
// takes the selection's pen when any of its samples has it, the single marker first.
TEST(SampleZoomTest, ColumnsKeepTheirPeakAndTheSelectionsPen)
{
    const std::uint16_t samples[] = {10, 500, 10, 10, 7, 7, 7, 7, 3};
    const int n = 9;
    const SampleZoom quarter = SampleZoom::FromStep(-4);
    PlotSelection none;
    EXPECT_EQ(
        StickOfColumn(quarter, 0, samples, n, none), (ColumnStick {500, SelectionPen::Normal}));
    EXPECT_EQ(StickOfColumn(quarter, 2, samples, n, none), (ColumnStick {3, SelectionPen::Normal}));

    struct Case
    {
        const char* name;
        SelectMode mode;
        int pressIndex;
        int dragIndex; // -1: no drag
        int column;
        SelectionPen pen;
    };
    const Case cases[] = {
        {"a range over one low sample of the column", SelectMode::Range, 3, -1, 0,
            SelectionPen::Range},
        {"a range ending in the column", SelectMode::Range, 6, 3, 0, SelectionPen::Range},
        {"a range beside the column", SelectMode::Range, 4, 6, 0, SelectionPen::Normal},
        {"the single marker on a low sample", SelectMode::Single, 2, -1, 0, SelectionPen::Single},
        {"the single marker in the next column", SelectMode::Single, 4, -1, 1,
            SelectionPen::Single},
        {"the single marker elsewhere", SelectMode::Single, 4, -1, 0, SelectionPen::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotSelection selection;
        selection.Press(kFirst + c.pressIndex, c.mode, n);
        if (c.dragIndex >= 0)
            selection.Drag(kFirst + c.dragIndex, c.mode, n);
        const ColumnStick stick = StickOfColumn(quarter, c.column, samples, n, selection);
        EXPECT_EQ(stick.pen, c.pen);
        EXPECT_EQ(stick.height, c.column == 0 ? 500 : 7);
    }

    // Over a whole random series at every step out: each sample stands within its column's
    // stick, and the tallest column is the tallest sample.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(0, 2000);
    std::vector<std::uint16_t> series(1023);
    for (auto& v : series)
        v = std::uint16_t(value(random));
    series[517] = 2001;
    for (const SampleZoom& zoom : EveryStep()) {
        SCOPED_TRACE(Name(zoom));
        int tallest = 0;
        for (int c = 0; c < zoom.Columns(1023); ++c) {
            const ColumnStick stick = StickOfColumn(zoom, c, series.data(), 1023, none);
            const SampleZoom::SampleRange shown = zoom.SamplesOfColumn(c, 1023);
            for (int i = shown.first; i < shown.end; ++i)
                ASSERT_GE(stick.height, series[std::size_t(i)]) << "column " << c;
            tallest = std::max<int>(tallest, stick.height);
        }
        EXPECT_EQ(tallest, 2001);
    }
}

} // namespace
