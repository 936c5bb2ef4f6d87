// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"
#include "view/AxisLayout.h"
#include "view/PlotGeometry.h"
#include "view/SampleZoom.h"

// The axes of a picture at a scale (PlotGeometry) and a zoom: where their lines, end ticks,
// labels and, with View > Axis Numbers on, the numbered ticks and the value grid stand.
class PlotAxes
{
public:
    // Where the axis lines run for nCount samples (at least 1) up to nMax: the x axis on row
    // axisY from the y axis (PlotGeometry::kYAxisX) to kAxisOverhang past lastX, the last
    // column's x, which its end tick marks; the y axis up to kAxisOverhang above topY, the
    // largest stick's top, which its top tick marks; the value grid from kFirstSampleX to
    // gridEnd.
    struct Lines
    {
        int axisY = 0;
        int lastX = 0;
        int topY = 0;
        int gridEnd = 0;
        bool operator==(const Lines&) const = default;
    };
    static Lines LinesOf(
        const PlotGeometry& geometry, const SampleZoom& zoom, int nCount, int nMax);

    // Which parts of the axes a drawing takes: both, or the value axis alone (its line, top
    // tick, maximum label, caption and numbers) or the sample axis alone (its line, end tick,
    // count label, caption and numbers). The grid goes only with both.
    enum class Parts { Both, Value, Sample };

    // The strips that keep the axes in sight in a window scrolled to scroll with a client of
    // client's size, at geometry's scale, each drawn over the background on top of the plot.
    // The value axis's strip: the picture's columns 0 .. kFirstSampleX - 1 at the client's
    // columns 0 .. kFirstSampleX - 1, at the rows scrolled to, while the window is scrolled
    // right. The sample axis's strip: kSampleStripRows rows of the picture from the baseline
    // down, at the client's bottom rows nSampleTop .. (logical row y at client row
    // y + nShiftY), at the columns scrolled to, while the baseline would stand lower in the
    // window than nSampleTop. Clicks go through both to the plot under them.
    static constexpr int kSampleStripRows
        = PlotGeometry::kXLabelBelowBaseline + AxisTicks::kLabelHeight + 4;
    struct Strips
    {
        bool bValue = false;
        bool bSample = false;
        int nSampleTop = 0;
        int nShiftY = 0;
        bool operator==(const Strips&) const = default;
    };
    static Strips StripsOf(const PlotGeometry& geometry, CPoint scroll, CSize client);

    // The numbered ticks and the value grid, off at first. Answers whether it changed.
    bool SetNumbers(bool bOn);
    bool HasNumbers() const { return m_bNumbers; }

    // The labels, and the numbered ticks when on, of nCount samples (at least 1) up to nMax
    // with captions of nXCaption and nYCaption characters; sample ticks stand at the zoom's
    // columns; with a sample rate (rate > 0) they are numbered in seconds, or in hertz for a
    // spectrum (bSpectrum), as PlaceAxisLabels says.
    AxisLayout Place(const PlotGeometry& geometry, const SampleZoom& zoom, int nCount, int nMax,
        int nXCaption, int nYCaption, double rate = 0, bool bSpectrum = false) const;

private:
    bool m_bNumbers = false;
};
