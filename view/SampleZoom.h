// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/PlotSelection.h"
#include "view/SelectionPen.h"

#include <array>
#include <cstdint>
#include <optional>

// A window's horizontal scale: how many pixel columns each sample takes (zoomed in), or how
// many samples share one column (zoomed out). Columns count from PlotGeometry::kFirstSampleX;
// at one column per sample (the default, and every page and picture) sample i stands at
// kFirstSampleX + i. Zoomed in, sample i takes the columns from SampleToX(i) on, each of them
// the same stick; zoomed out, column c shows samples c x n .. c x n + n - 1 (n the samples per
// column) as one stick, the tallest of them. A position maps back to the first sample of its
// column, so a click, a drag, the readout and the value under the pointer all name the sample
// a stick stands for.
class SampleZoom
{
public:
    // The steps from the farthest out to the farthest in: a step s > 0 gives each sample s
    // columns, a step s < 0 puts -s samples in each column; 1 is one column per sample.
    static constexpr std::array<int, 19> kSteps
        = {-64, -48, -32, -24, -16, -12, -8, -6, -4, -3, -2, 1, 2, 3, 4, 6, 8, 12, 16};

    // One column per sample.
    SampleZoom() = default;
    // The zoom of a step of kSteps; a step not in the table gives one column per sample.
    static SampleZoom FromStep(int nStep);

    int GetStep() const { return m_nStep; }
    bool IsActualSize() const { return m_nStep == 1; }
    // Columns each sample takes: 1 when zoomed out.
    int PixelsPerSample() const { return m_nStep > 0 ? m_nStep : 1; }
    // Samples each column shows: 1 when zoomed in.
    int SamplesPerPixel() const { return m_nStep < 0 ? -m_nStep : 1; }
    bool operator==(const SampleZoom&) const = default;

    // Zoom In: the next step in, none at the last.
    std::optional<SampleZoom> In() const;
    // Zoom Out: the next step out, none at the farthest step or while the samples of nCount
    // and the margins fit a client nClientWidth wide already (zooming further only shrinks a
    // plot that shows whole).
    std::optional<SampleZoom> Out(int nCount, int nClientWidth) const;
    // Fit Width: the largest step at which nCount samples and the margins fit nClientWidth;
    // the farthest step out when none does.
    static SampleZoom FitWidth(int nCount, int nClientWidth);

    // The columns the samples of a series of nCount take: nCount x the columns per sample, or
    // nCount / the samples per column rounded up.
    int Columns(int nCount) const;
    // The plot's width for nCount samples: its columns and PlotGeometry::kMarginWidth.
    int PlotWidth(int nCount) const;
    // The x of sample index's first column.
    int SampleToX(int index) const;
    // The x that the sample under x has at one column per sample: kFirstSampleX + the index of
    // the first sample of x's column, not clamped (left of the samples it is less than
    // kFirstSampleX, past them at least kFirstSampleX + nCount). The identity at one column
    // per sample.
    int XToSampleX(int x) const;
    // The index of the sample under x, clamped to the samples of nCount (at least 1) as a
    // click is: the first left of them, the last past them.
    int SampleAt(int x, int nCount) const;
    // The columns that show the samples whose one-column x lie in samples (as PlotSelection
    // gives them); none for none.
    ColumnSpan ColumnsOf(ColumnSpan samples) const;
    // The samples column c (0-based) of a series of nCount shows: first .. end - 1, within
    // the series (empty past it).
    struct SampleRange
    {
        int first = 0;
        int end = 0;
    };
    SampleRange SamplesOfColumn(int c, int nCount) const;
    // The logical x that shows, at zoom to, what x shows at zoom from (the first column of
    // the position when zooming in, the column holding it when zooming out): a pointer at x
    // keeps its sample in place when the scroll position moves by the difference.
    static int Rescale(SampleZoom from, SampleZoom to, int x);

private:
    explicit SampleZoom(int nStep)
        : m_nStep(nStep)
    {
    }
    int m_nStep = 1;
};

// The stick of one column zoomed out: the tallest of its samples, so that no peak vanishes,
// and the pen that wins among theirs (the single marker over the range over the normal pen).
struct ColumnStick
{
    std::uint16_t height = 0;
    SelectionPen pen = SelectionPen::Normal;
    bool operator==(const ColumnStick&) const = default;
};
// The stick of column c at zoom for nCount samples pSamples and selection.
ColumnStick StickOfColumn(const SampleZoom& zoom, int c, const std::uint16_t* pSamples, int nCount,
    const PlotSelection& selection);
