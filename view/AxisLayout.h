// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/AxisTicks.h"
#include "view/PlotGeometry.h"

#include <functional>
#include <vector>

// Where the axes' labels stand in the picture being drawn (PlotGeometry's scale): the count
// label under the last sample, the maximum label left of the top tick, the captions, and,
// with the axis numbers on, the numbered ticks of both axes, which keep clear of those labels
// and of each other.
struct AxisLayout
{
    AxisTicks::Box count;
    AxisTicks::Box maximum;
    AxisTicks::Box xCaption;
    AxisTicks::Box yCaption;
    std::vector<AxisTicks::Tick> sampleTicks;
    std::vector<AxisTicks::Tick> valueTicks;
};

// Labels counted at PlotGeometry::kCharWidth a character. The plot has nCount samples (at
// least 1), the largest nMax, captions of nXCaption and nYCaption characters (an empty caption
// reserves no room). Sample k stands at xOfSample(k); without one, at kFirstSampleX + k.
// bNumbers: whether to place the numbered ticks. nColumns: the plot's columns along the x axis,
// where the count label stands (-1: nCount, one column per sample). rate above 0: the sample
// axis is numbered in seconds, or a spectrum's (bSpectrum) in hertz (AxisTicks::RateTicks).
AxisLayout PlaceAxisLabels(const PlotGeometry& geometry, int nCount, int nMax, int nXCaption,
    int nYCaption, bool bNumbers, const std::function<int(int)>& xOfSample = {}, int nColumns = -1,
    double rate = 0, bool bSpectrum = false);
