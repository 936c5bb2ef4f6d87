// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/PlotSelection.h"
#include "view/SelectionPen.h"

#include <array>
#include <cstdint>
#include <optional>

// A window's horizontal scale: a ratio of P pixel columns to Q samples, from 1/64 to 16
// columns a sample. Columns count from PlotGeometry::kFirstSampleX; at one column per sample
// (the default, and every page and picture) sample i stands at kFirstSampleX + i, and in
// general its first column is floor(i x P / Q). Zoomed in (P > Q), sample i takes the columns
// from SampleToX(i) up to the next sample's, each of them the same stick; zoomed out (P < Q),
// column c shows the samples whose first column it is as one stick, the tallest of them. A
// position maps back to the sample of its column, zoomed out the first of them, so a click, a
// drag, the readout and the value under the pointer all name the sample a stick stands for.
// Zoom In and Out go by the steps of kSteps; Fit Width takes whatever ratio fills the window.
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

    // The step of kSteps this zoom is, 0 for a ratio between them (Fit Width's).
    int GetStep() const { return m_nStep; }
    bool IsActualSize() const { return m_nColumns == m_nSamples; }
    // More columns than samples.
    bool IsZoomedIn() const { return m_nColumns > m_nSamples; }
    // The ratio in lowest terms: GetColumns() columns to GetSamples() samples.
    int GetColumns() const { return m_nColumns; }
    int GetSamples() const { return m_nSamples; }
    // Columns each sample takes where that is a whole number (Q = 1), else 1.
    int PixelsPerSample() const { return m_nSamples == 1 ? m_nColumns : 1; }
    // Samples each column shows where that is a whole number (P = 1), else 1.
    int SamplesPerPixel() const { return m_nColumns == 1 ? m_nSamples : 1; }
    bool operator==(const SampleZoom&) const = default;

    // Zoom In: the next step in, none at the last.
    std::optional<SampleZoom> In() const;
    // Zoom Out: the next step out, none at the farthest step or while the samples of nCount
    // and the margins fit a client nClientWidth wide already (zooming further only shrinks a
    // plot that shows whole).
    std::optional<SampleZoom> Out(int nCount, int nClientWidth) const;
    // Fit Width: the ratio at which nCount samples and the margins take nClientWidth, the
    // samples' columns exactly as many as the client has beside the margins (zoomed out, as
    // many as the ratio's rounding leaves, never more); 16 columns a sample at most, 1/64 at
    // least (and for no samples, 16).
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
    // The ratio nColumns / nSamples, both at least 1, in lowest terms, with its step where it
    // is one.
    SampleZoom(int nColumns, int nSamples);
    // The step s of kSteps as a ratio: s / 1 for s > 0, 1 / -s for s < 0.
    static SampleZoom OfStep(int nStep);
    // Whether this ratio is less than other's.
    bool IsFartherOutThan(const SampleZoom& other) const;

    int m_nStep = 1;
    int m_nColumns = 1;
    int m_nSamples = 1;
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
