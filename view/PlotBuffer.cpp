// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PlotBuffer.h"

#include <algorithm>

PlotBuffer::PlotBuffer()
    : m_penNormal(PS_SOLID, 1, RGB(50, 10, 100))
    , m_penSingle(PS_SOLID, 1, RGB(120, 120, 160))
    , m_penRange(PS_SOLID, 1, RGB(80, 80, 220))
{
}

void PlotBuffer::SetSamples(int nMax)
{
    // The heights' key holds the scale and columns but not the sample values, so new samples of
    // the same count and maximum would otherwise be drawn with the old heights.
    m_geometry.SetScaleMax(nMax);
    m_drawnPens.clear();
    m_heightsKey.reset();
}

void PlotBuffer::SetScale(int nScaledMax, const SampleZoom& zoom, bool bSamples)
{
    if (nScaledMax == m_geometry.GetScaledMax() && zoom == m_zoom)
        return;
    m_geometry.SetScaledMax(nScaledMax);
    m_zoom = zoom;
    if (bSamples)
        m_nRedraw = RedrawAll;
}

bool PlotBuffer::Resize(PlotGeometry::Size needed)
{
    const PlotGeometry::Size size = PlotGeometry::BufferSize(m_size, needed);
    if (size == m_size)
        return false;
    m_size = size;
    return true;
}

bool PlotBuffer::PlaceBand(int nScrollX, int nClientWidth)
{
    // Without a band the left column returns to 0, which counts as a move when zooming out from a
    // band that stood elsewhere.
    int nLeft = 0;
    if (IsBand()) {
        nLeft = m_nLeft;
        // The band stays while the window lies inside it. A band 1000 wide at 0 with a window of
        // 800 scrolled to 1500 moves to 1400, which leaves 100 spare columns on either side for
        // small scrolls.
        if (nScrollX < nLeft || nScrollX + nClientWidth > nLeft + m_size.width)
            nLeft = std::max(0, nScrollX - (m_size.width - nClientWidth) / 2);
    }
    if (nLeft == m_nLeft)
        return false;
    m_nLeft = nLeft;
    return true;
}

bool PlotBuffer::BeginPaint(int nReach, bool bBandMoved)
{
    if ((m_nRedraw & RedrawBackground) || bBandMoved || nReach > m_validRows.GetRight()) {
        m_validRows.Restart(nReach);
        m_nRedraw = 0;
    }
    // Starting over has already cleared the requests, so this is true just when samples were
    // requested and the drawn rows are still good. After a restart the rows are drawn as Show
    // hands them out.
    const bool bSamplesAlone = (m_nRedraw & RedrawSamples) != 0;
    m_nRedraw = 0;
    return bSamplesAlone;
}

CRect PlotBuffer::GetDrawnRect() const
{
    return {m_nLeft, m_validRows.GetTop(), DrawnRight(), m_validRows.GetBottom()};
}

CRect PlotBuffer::LineBlock() const
{
    return {
        PlotGeometry::kFirstSampleX, m_geometry.TallestTop(), DrawnRight(), m_geometry.Baseline()};
}

SampleZoom::SampleRange PlotBuffer::Columns(int nCount) const
{
    const int nColumns = m_zoom.Columns(nCount);
    // The end is clamped from first upwards, so the range may be empty but never negative.
    // CollectLinePens relies on this when it turns the difference into an unsigned size.
    const int first = std::clamp(m_nLeft - PlotGeometry::kFirstSampleX, 0, nColumns);
    return {first, std::clamp(DrawnRight() - PlotGeometry::kFirstSampleX, first, nColumns)};
}

CPen* PlotBuffer::PenOf(SelectionPen pen)
{
    switch (pen) {
    case SelectionPen::Single:
        return &m_penSingle;
    case SelectionPen::Range:
        return &m_penRange;
    default:
        return &m_penNormal;
    }
}

void PlotBuffer::CollectLinePens(SampleZoom::SampleRange columns, const SampleZoom& zoom,
    const std::uint16_t* pSamples, int nCount, const PlotSelection& selection)
{
    m_lineColumns = columns;
    m_linePens.resize(std::size_t(columns.end - columns.first));
    const int p = zoom.PixelsPerSample();
    // Column c belongs to sample c / p. The band may begin inside a block: with p 4 and first
    // column 10, sample 2 covers columns 10 and 11, and sample 3 starts at 12.
    if (p > 1) {
        // Each sample's pen once for its whole block, without a division per column: this
        // runs over the whole band at every drag step.
        for (int c = columns.first, i = c / p, j = c % p; c < columns.end;) {
            CPen* pPen = PenOf(selection.PenAt(PlotGeometry::kFirstSampleX + i));
            for (; j < p && c < columns.end; ++j, ++c)
                m_linePens[std::size_t(c - columns.first)] = pPen;
            j = 0;
            ++i;
        }
        return;
    }
    if (zoom.IsActualSize()) {
        for (int c = columns.first; c < columns.end; ++c) {
            m_linePens[std::size_t(c - columns.first)]
                = PenOf(selection.PenAt(PlotGeometry::kFirstSampleX + c));
        }
        return;
    }
    // Zoomed out, a column stands for several samples, so StickOfColumn has to choose among their
    // pens.
    for (int c = columns.first; c < columns.end; ++c) {
        m_linePens[std::size_t(c - columns.first)]
            = PenOf(StickOfColumn(zoom, c, pSamples, nCount, selection).pen);
    }
}

void PlotBuffer::TakeLinePens(
    const std::uint16_t* pSamples, int nCount, const PlotSelection& selection)
{
    CollectLinePens(Columns(nCount), m_zoom, pSamples, nCount, selection);
    // Kept as a copy, because TakeChangedPens puts nulls into m_linePens and still needs the real
    // pens to compare with.
    m_drawnPens.assign(m_linePens.begin(), m_linePens.end());
    m_nDrawnBaseline = m_geometry.Baseline();
    m_nDrawnFirstColumn = m_lineColumns.first;
}

void PlotBuffer::TakeChangedPens(
    const std::uint16_t* pSamples, int nCount, const PlotSelection& selection)
{
    const SampleZoom::SampleRange columns = Columns(nCount);
    const std::size_t nLines = std::size_t(columns.end - columns.first);
    // Pens are compared by index, so an index must mean the same column at the same height on the
    // buffer. Another baseline, first column or count makes the old pens useless, as does the list
    // emptied by ForgetLines or SetSamples.
    const bool bSkip = m_nDrawnBaseline == m_geometry.Baseline()
        && m_nDrawnFirstColumn == columns.first && m_drawnPens.size() == nLines;
    CollectLinePens(columns, m_zoom, pSamples, nCount, selection);
    m_drawnPens.resize(nLines);
    for (std::size_t i = 0; i < nLines; ++i) {
        CPen* pPen = m_linePens[i];
        if (bSkip && m_drawnPens[i] == pPen)
            m_linePens[i] = nullptr;
        // Stores the pen read before the null was set, so a skipped line keeps its pen on record
        // for the next comparison.
        m_drawnPens[i] = pPen;
    }
    m_nDrawnBaseline = m_geometry.Baseline();
    m_nDrawnFirstColumn = columns.first;
}

const std::uint16_t* PlotBuffer::LineHeights(
    const PlotGeometry& geometry, const SampleZoom& zoom, const std::uint16_t* pSamples, int nCount)
{
    // The columns come from the last CollectLinePens, which must therefore run first, with the
    // same zoom and count.
    const SampleZoom::SampleRange columns = m_lineColumns;
    const bool bScaled = geometry.GetScaledMax() != geometry.GetScaleMax();
    // Here a sample is its own height, so the caller gets a pointer into the samples without a
    // copy. In both cases index 0 of the result is the first column, not sample 0.
    if (!bScaled && zoom.IsActualSize())
        return pSamples + columns.first;
    // The heights stay while the samples, the scale and the columns do: a drag step asks for
    // them again and changes only pens.
    const HeightsKey key {columns.first, columns.end, zoom.GetColumns(), zoom.GetSamples(),
        geometry.GetScaledMax(), geometry.GetScaleMax()};
    // The returned pointer refers to m_scaledHeights and holds until a call with another key
    // rebuilds it.
    if (m_heightsKey == key)
        return m_scaledHeights.data();
    m_heightsKey = key;
    m_scaledHeights.resize(std::size_t(columns.end - columns.first));
    const auto put = [&](int c, int v) {
        // Capped before narrowing to 16 bits, where a height of 70000 would wrap round to 4464.
        m_scaledHeights[std::size_t(c - columns.first)]
            = std::uint16_t(std::min(bScaled ? geometry.ScaleY(v) : v, 65535));
    };
    const int p = zoom.PixelsPerSample();
    if (p > 1) {
        // Zoomed in, every column of a sample's block is the sample's line.
        for (int c = columns.first, i = c / p, j = c % p; c < columns.end; ++c) {
            put(c, pSamples[i]);
            // Counts through the block instead of dividing for each column, starting part of the
            // way in when the band cuts the first block.
            if (++j == p) {
                j = 0;
                ++i;
            }
        }
        return m_scaledHeights.data();
    }
    for (int c = columns.first; c < columns.end; ++c) {
        const SampleZoom::SampleRange samples = zoom.SamplesOfColumn(c, nCount);
        // The tallest of a column's samples, so that no peak vanishes when zoomed out.
        int v = 0;
        for (int i = samples.first; i < samples.end; ++i)
            v = std::max<int>(v, pSamples[i]);
        // The tallest value is found first and scaled once: samples 3, 9 and 4 give the height of
        // 9. A column without samples gets the height of 0.
        put(c, v);
    }
    return m_scaledHeights.data();
}
