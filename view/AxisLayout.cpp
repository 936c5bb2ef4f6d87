// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/AxisLayout.h"

// Turns the plot's scale and label lengths into boxes for the count label, the maximum label and
// both captions, then places numbered ticks around them. The four boxes come first because the
// tick functions take them as reserved space. A negative nColumns stands for one column per
// sample, and without bNumbers both tick lists stay empty.
AxisLayout PlaceAxisLabels(const PlotGeometry& geometry, int nCount, int nMax, int nXCaption,
    int nYCaption, bool bNumbers, const std::function<int(int)>& xOfSample, int nColumns,
    double rate, bool bSpectrum)
{
    using Geometry = PlotGeometry;
    const int cw = Geometry::kCharWidth;
    const int h = AxisTicks::kLabelHeight;
    const int nBaseline = geometry.Baseline();
    const int top = geometry.ScaleY(nMax);
    if (nColumns < 0)
        nColumns = nCount;
    const int lastX = Geometry::kYAxisX + nColumns;
    const int labelY = nBaseline + Geometry::kXLabelBelowBaseline;
    const int topY = nBaseline - top;
    const int labelRight = Geometry::kYAxisX - Geometry::kYLabelGap;
    const int nCountWidth = cw * AxisTicks::DigitCount(nCount);
    const int nMaxWidth = cw * AxisTicks::DigitCount(nMax);

    AxisLayout layout;
    // The count label's left edge moves by whole characters: half its digits, rounded down.
    const int countLeft = lastX - cw * (AxisTicks::DigitCount(nCount) / 2);
    // With nCount 256 the label is 36 wide and starts 12 left of lastX; with 1000 it is 48 wide
    // and starts 24 left.
    layout.count = {countLeft, labelY, countLeft + nCountWidth, labelY + h};
    const int maxTop = topY - Geometry::kMaxLabelAbove;
    layout.maximum = {labelRight - nMaxWidth, maxTop, labelRight, maxTop + h};
    const int xCaptionLeft = Geometry::kYAxisX + (nColumns + cw * nXCaption) / 2;
    layout.xCaption = {xCaptionLeft, labelY, xCaptionLeft + cw * nXCaption, labelY + h};
    const int yCaptionTop = nBaseline - top / 2;
    layout.yCaption = {labelRight - cw * nYCaption, yCaptionTop, labelRight, yCaptionTop + h};
    if (!bNumbers)
        return layout;

    std::vector<AxisTicks::Box> reserved {layout.count, layout.maximum};
    // An empty caption's box has no width but keeps its height, and Near's gap would still drop
    // ticks beside it, so it stays out.
    if (nXCaption > 0)
        reserved.push_back(layout.xCaption);
    if (nYCaption > 0)
        reserved.push_back(layout.yCaption);
    // Calling an empty std::function throws, so the default mapping stands in for it.
    const std::function<int(int)> x
        = xOfSample ? xOfSample : [](int k) { return Geometry::kFirstSampleX + k; };
    layout.sampleTicks = rate > 0
        ? AxisTicks::RateTicks(nCount, rate, bSpectrum, x, labelY, reserved)
        : AxisTicks::SampleTicks(nCount, x, labelY, reserved);
    layout.valueTicks = AxisTicks::ValueTicks(
        nMax, [&](int v) { return nBaseline - geometry.ScaleY(v); }, labelRight, reserved);
    return layout;
}
