// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PlotAxes.h"

PlotAxes::Lines PlotAxes::LinesOf(
    const PlotGeometry& geometry, const SampleZoom& zoom, int nCount, int nMax)
{
    // The x axis runs one row below the baseline, clear of the sticks. With the baseline at row
    // 300 and the largest stick 200 high, axisY is 301 and topY is 100.
    const int nBaseline = geometry.Baseline();
    const int lastX = PlotGeometry::kYAxisX + zoom.Columns(nCount);
    return {nBaseline + 1, lastX, nBaseline - geometry.ScaleY(nMax),
        lastX + PlotGeometry::kAxisOverhang};
}

bool PlotAxes::SetNumbers(bool bOn)
{
    if (bOn == m_bNumbers)
        return false;
    m_bNumbers = bOn;
    return true;
}

AxisLayout PlotAxes::Place(const PlotGeometry& geometry, const SampleZoom& zoom, int nCount,
    int nMax, int nXCaption, int nYCaption, double rate, bool bSpectrum) const
{
    return PlaceAxisLabels(
        geometry, nCount, nMax, nXCaption, nYCaption, m_bNumbers,
        [zoom](int k) { return zoom.SampleToX(k); }, zoom.Columns(nCount), rate, bSpectrum);
}

PlotAxes::Strips PlotAxes::StripsOf(const PlotGeometry& geometry, CPoint scroll, CSize client)
{
    Strips strips;
    strips.bValue = scroll.x > 0;
    strips.nSampleTop = client.cy - kSampleStripRows;
    // Moves the baseline to the strip's first row: with nSampleTop 380 and the baseline at 500 the
    // shift is -120, so logical row 505 lands on client row 385.
    strips.nShiftY = strips.nSampleTop - geometry.Baseline();
    // With those numbers, a scroll of 100 puts the baseline at 400, so the strip is needed; at 120
    // it reaches 380 and the strip goes.
    strips.bSample = geometry.Baseline() - scroll.y > strips.nSampleTop;
    return strips;
}
