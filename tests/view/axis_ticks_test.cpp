// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The numbered ticks of both axes without a window: their round steps, and labels that keep
// clear of each other and of the plot's own labels at every size and scale.

#include "view/AxisLayout.h"
#include "view/AxisTicks.h"
#include "view/PlotGeometry.h"
#include "view/SampleZoom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using AxisTicks::Box;
using AxisTicks::Tick;

std::vector<int> Values(const std::vector<Tick>& ticks)
{
    std::vector<int> values;
    for (const Tick& tick : ticks)
        values.push_back(tick.nValue);
    return values;
}

// Every multiple of nStep from 0 to nLast.
std::vector<int> Multiples(int nStep, int nLast)
{
    std::vector<int> values;
    for (int v = 0; v <= nLast; v += nStep)
        values.push_back(v);
    return values;
}

TEST(AxisTicksTest, RoundStepsFollowOneTwoFive)
{
    const struct
    {
        int step;
        int next;
    } cases[] = {{1, 2}, {2, 5}, {5, 10}, {10, 20}, {20, 50}, {50, 100}, {500, 1000}, {1000, 2000},
        {20000, 50000}};
    for (const auto& c : cases)
        EXPECT_EQ(AxisTicks::NextRoundStep(c.step), c.next) << c.step;
    EXPECT_EQ(AxisTicks::DigitCount(0), 1);
    EXPECT_EQ(AxisTicks::DigitCount(9), 1);
    EXPECT_EQ(AxisTicks::DigitCount(10), 2);
    EXPECT_EQ(AxisTicks::DigitCount(1023), 4);
    EXPECT_EQ(AxisTicks::DigitCount(65535), 5);
}

// The sample axis takes the smallest round step whose labels keep two characters apart, at any
// mapping of samples to columns: one pixel a sample today, and the wider and narrower ones a
// zoom gives.
TEST(AxisTicksTest, SampleStepIsTheSmallestWhoseLabelsKeepApart)
{
    const struct Case
    {
        const char* name;
        int count;
        int pixels; // per sample, over
        int samples; // samples
        int step;
    } cases[] = {
        // 4-digit labels are 48 wide: 100 columns apart leave 52, 50 only 2.
        {"1023 at one pixel", 1023, 1, 1, 100},
        {"800 at one pixel", 800, 1, 1, 100},
        // 2-digit labels: 50 columns leave 26 (20 would leave none).
        {"99 at one pixel", 99, 1, 1, 50},
        {"800 at three pixels", 800, 3, 1, 20},
        {"1023 at eight pixels", 1023, 8, 1, 10},
        {"100 at forty pixels", 100, 40, 1, 2},
        {"1023 at four samples a pixel", 1023, 1, 4, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto x = [&c](int k) { return 101 + k * c.pixels / c.samples; };
        const std::vector<Tick> ticks = AxisTicks::SampleTicks(c.count, x, 0, {});
        EXPECT_EQ(Values(ticks), Multiples(c.step, c.count - 1));
        for (const Tick& tick : ticks) {
            EXPECT_EQ(tick.nAt, x(tick.nValue));
            // Centred under its sample.
            EXPECT_LE(std::abs((tick.label.left + tick.label.right) / 2 - tick.nAt), 1);
        }
    }
    EXPECT_TRUE(AxisTicks::SampleTicks(0, [](int k) { return k; }, 0, {}).empty());
    // Too few samples for a second label: sample 0 alone.
    EXPECT_EQ(Values(AxisTicks::SampleTicks(5, [](int k) { return k; }, 0, {})), (Multiples(1, 0)));
}

// The value axis takes the smallest round step whose labels keep kValueLabelGap apart, at one
// pixel a unit and at the scales Fit Height gives.
TEST(AxisTicksTest, ValueStepFollowsTheScale)
{
    const struct Case
    {
        const char* name;
        int max;
        int scaledMax;
        int step;
    } cases[] = {
        // Labels 14 high need 40 rows from tick to tick.
        {"2000 at one pixel", 2000, 2000, 50},
        {"558 at one pixel", 558, 558, 50},
        {"2000 fitted to 400", 2000, 400, 200},
        {"2000 fitted to 800", 2000, 800, 100},
        {"100 fitted to 600", 100, 600, 10},
        {"10 fitted to 900", 10, 900, 1},
        {"30 at one pixel: one tick", 30, 30, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotGeometry geometry;
        geometry.SetScaleMax(c.max);
        geometry.SetScaledMax(c.scaledMax);
        const auto y = [&](int v) { return geometry.Baseline() - geometry.ScaleY(v); };
        const std::vector<Tick> ticks = AxisTicks::ValueTicks(c.max, y, 90, {});
        EXPECT_EQ(Values(ticks), Multiples(c.step, c.max));
        for (const Tick& tick : ticks) {
            EXPECT_EQ(tick.nAt, y(tick.nValue));
            EXPECT_EQ(tick.label.right, 90);
        }
    }
}

TEST(AxisTicksTest, TicksNearAReservedBoxAreLeftOut)
{
    const auto x = [](int k) { return 101 + k; };
    // Sample 700's label covers columns 783 .. 818: a box that leaves 3 columns before it
    // takes it out, one that leaves 4 keeps it.
    const std::vector<Tick> near = AxisTicks::SampleTicks(800, x, 100, {{760, 100, 780, 114}});
    EXPECT_EQ(Values(near), (std::vector<int> {0, 100, 200, 300, 400, 500, 600}));
    const std::vector<Tick> clear = AxisTicks::SampleTicks(800, x, 100, {{760, 100, 779, 114}});
    EXPECT_EQ(Values(clear), Multiples(100, 799));
    // Rows count too: a box 3 rows under the labels takes them all out, one 4 rows under none.
    EXPECT_TRUE(AxisTicks::SampleTicks(800, x, 100, {{0, 117, 2000, 130}}).empty());
    EXPECT_EQ(AxisTicks::SampleTicks(800, x, 100, {{0, 118, 2000, 130}}).size(), 8u);
}

// Whatever the count, maximum and scale, no two labels of the picture come closer than one
// unit, none touches the count or maximum label, and all lie inside the picture.
TEST(AxisLayoutTest, LabelsNeverMeetEachOtherOrThePlotsLabels)
{
    const int counts[] = {
        1, 2, 5, 7, 9, 10, 11, 12, 50, 64, 99, 100, 101, 105, 640, 799, 800, 999, 1000, 1001, 1023};
    const int maxima[] = {0, 1, 5, 9, 10, 12, 13, 25, 30, 41, 50, 99, 100, 101, 557, 558, 999, 1000,
        1999, 2000, 65535};
    // One pixel a unit (0), and windows that Fit Height fills.
    const int scaledMaxima[] = {0, 10, 37, 260, 860, 1400};
    const std::vector<std::pair<int, int>> captions = {{0, 0}, {9, 6}};
    int nPlacedSample = 0;
    int nPlacedValue = 0;
    for (const int count : counts)
        for (const int max : maxima)
            for (const int scaledMax : scaledMaxima)
                for (const auto& [xCaption, yCaption] : captions) {
                    PlotGeometry geometry;
                    geometry.SetScaleMax(max);
                    geometry.SetScaledMax(scaledMax == 0 || max == 0 ? max : scaledMax);
                    const AxisLayout layout
                        = PlaceAxisLabels(geometry, count, max, xCaption, yCaption, true);
                    const std::string where = "count " + std::to_string(count) + ", max "
                        + std::to_string(max) + ", scaled " + std::to_string(scaledMax)
                        + ", captions " + std::to_string(xCaption);
                    std::vector<Box> numbers;
                    for (const Tick& tick : layout.sampleTicks) {
                        ASSERT_LT(tick.nValue, count) << where;
                        numbers.push_back(tick.label);
                    }
                    for (const Tick& tick : layout.valueTicks) {
                        ASSERT_LE(tick.nValue, max) << where;
                        numbers.push_back(tick.label);
                    }
                    nPlacedSample += int(layout.sampleTicks.size());
                    nPlacedValue += int(layout.valueTicks.size());
                    std::vector<Box> theirs {layout.count, layout.maximum};
                    if (xCaption)
                        theirs.push_back(layout.xCaption);
                    if (yCaption)
                        theirs.push_back(layout.yCaption);
                    const Box picture {
                        0, 0, PlotGeometry::PictureWidth(count, 0), geometry.ExtentY()};
                    for (std::size_t i = 0; i < numbers.size(); ++i) {
                        const Box& a = numbers[i];
                        ASSERT_TRUE(a.left >= picture.left && a.right <= picture.right
                            && a.top >= picture.top && a.bottom <= picture.bottom)
                            << where << ": label of tick " << i << " outside the picture";
                        for (const Box& b : theirs)
                            ASSERT_FALSE(AxisTicks::Near(a, b, 1, 1))
                                << where << ": tick " << i << " meets a plot label";
                        for (std::size_t j = i + 1; j < numbers.size(); ++j)
                            ASSERT_FALSE(AxisTicks::Near(a, numbers[j], 1, 1))
                                << where << ": ticks " << i << " and " << j << " meet";
                    }
                }
    // The rule leaves labels out only where they would meet: the table places plenty.
    EXPECT_GT(nPlacedSample, 1000);
    EXPECT_GT(nPlacedValue, 1000);
}

TEST(AxisLayoutTest, ThePlotsOwnLabelsStandWhereTheyAlwaysDid)
{
    // The test curve: count label 800 at (888, 604), maximum label 558 at (54, 28).
    PlotGeometry geometry;
    geometry.SetScaleMax(558);
    geometry.SetScaledMax(558);
    const AxisLayout off = PlaceAxisLabels(geometry, 800, 558, 0, 0, false);
    EXPECT_EQ(off.count, (Box {888, 604, 924, 618}));
    EXPECT_EQ(off.maximum, (Box {54, 28, 90, 42}));
    EXPECT_EQ(off.xCaption.left, 500);
    EXPECT_EQ(off.yCaption.top, 319);
    EXPECT_TRUE(off.sampleTicks.empty());
    EXPECT_TRUE(off.valueTicks.empty());
    // With the numbers: samples 0 to 700 every 100 under the axis, values 0 to 500 every 50
    // (550 would touch the maximum label).
    const AxisLayout on = PlaceAxisLabels(geometry, 800, 558, 0, 0, true);
    EXPECT_EQ(Values(on.sampleTicks), Multiples(100, 700));
    EXPECT_EQ(Values(on.valueTicks), Multiples(50, 500));
    EXPECT_EQ(on.sampleTicks[1].nAt, 201);
    EXPECT_EQ(on.sampleTicks[1].label, (Box {183, 604, 219, 618}));
    EXPECT_EQ(on.valueTicks[1].nAt, 598 - 50);
    EXPECT_EQ(on.valueTicks[1].label, (Box {66, 541, 90, 555}));
}

// Zoomed, the sample ticks stand at the first column of their sample (SampleZoom's mapping),
// one round step apart, their labels apart from each other and from the count label, which
// stands under the last column, all within the zoomed plot.
TEST(AxisLayoutTest, SampleTicksFollowEveryZoom)
{
    using Geometry = PlotGeometry;
    const int counts[] = {1, 2, 9, 10, 99, 100, 300, 800, 1000, 1023};
    const int maxima[] = {0, 9, 558, 2000};
    for (const int step : SampleZoom::kSteps)
        for (const int count : counts)
            for (const int max : maxima) {
                const SampleZoom zoom = SampleZoom::FromStep(step);
                PlotGeometry geometry;
                geometry.SetScaleMax(max);
                geometry.SetScaledMax(max);
                const AxisLayout layout = PlaceAxisLabels(
                    geometry, count, max, 0, 0, true, [zoom](int k) { return zoom.SampleToX(k); },
                    zoom.Columns(count));
                const std::string where = "step " + std::to_string(step) + ", count "
                    + std::to_string(count) + ", max " + std::to_string(max);
                const int lastX = Geometry::kYAxisX + zoom.Columns(count);
                EXPECT_EQ(layout.count.left,
                    lastX - Geometry::kCharWidth * (AxisTicks::DigitCount(count) / 2))
                    << where;
                const std::vector<Tick>& ticks = layout.sampleTicks;
                int tickStep = 0;
                for (std::size_t i = 0; i < ticks.size(); ++i) {
                    const Tick& tick = ticks[i];
                    ASSERT_LT(tick.nValue, count) << where;
                    ASSERT_EQ(tick.nAt, zoom.SampleToX(tick.nValue)) << where;
                    ASSERT_GE(tick.label.left, 0) << where;
                    ASSERT_LE(tick.label.right, zoom.PlotWidth(count)) << where;
                    ASSERT_FALSE(AxisTicks::Near(tick.label, layout.count, 1, 1)) << where;
                    for (const Tick& value : layout.valueTicks)
                        ASSERT_FALSE(AxisTicks::Near(tick.label, value.label, 1, 1)) << where;
                    if (i == 0)
                        continue;
                    ASSERT_FALSE(AxisTicks::Near(ticks[i - 1].label, tick.label, 1, 1)) << where;
                    // Neighbours a round step apart: only the last ticks, next to the count
                    // label, are ever left out, so none is missing in between.
                    const int gap = tick.nValue - ticks[i - 1].nValue;
                    if (tickStep == 0)
                        tickStep = gap;
                    ASSERT_EQ(gap, tickStep) << where;
                }
                if (tickStep != 0) {
                    int lead = tickStep;
                    while (lead % 10 == 0)
                        lead /= 10;
                    EXPECT_TRUE(lead == 1 || lead == 2 || lead == 5) << where << ": " << tickStep;
                }
            }

    // The steps of the test curve's 800 samples: as dense as their labels allow at each zoom.
    struct Case
    {
        int step;
        std::vector<int> samples;
    };
    const Case cases[] = {
        {1, Multiples(100, 700)},
        {4, Multiples(20, 780)},
        {16, Multiples(5, 795)},
        {-4, {0, 500}},
        // 13 columns: sample 0's label would touch the count label.
        {-64, {}},
    };
    for (const Case& c : cases) {
        const SampleZoom zoom = SampleZoom::FromStep(c.step);
        PlotGeometry geometry;
        geometry.SetScaleMax(558);
        geometry.SetScaledMax(558);
        const AxisLayout layout = PlaceAxisLabels(
            geometry, 800, 558, 0, 0, true, [zoom](int k) { return zoom.SampleToX(k); },
            zoom.Columns(800));
        EXPECT_EQ(Values(layout.sampleTicks), c.samples) << "step " << c.step;
        // The value axis does not depend on the zoom.
        EXPECT_EQ(Values(layout.valueTicks), Multiples(50, 500)) << "step " << c.step;
    }
}

} // namespace
