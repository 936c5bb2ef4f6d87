// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/Bitmap.h"
#include "framework/DC.h"
#include "framework/core/Brush.h"
#include "view/PlotColours.h"
#include "view/Readout.h"

#include <algorithm>

namespace {

constexpr COLORREF kBackground = kPlotBackground;

} // namespace

void CTavinView::OnDraw(CDC* pDC)
{
    if (!m_pDoc || !pDC)
        return;
    if (pDC->IsPicture()) {
        DrawPicture(pDC);
        return;
    }
    m_pTargetDC = pDC;
    CRect client;
    GetClientRect(&client);
    const int cw = client.Width();
    const int ch = client.Height();
    // Printing and pictures keep one pixel per unit; only the window shows a fitted or zoomed
    // plot.
    const int nScaledMax = IsPaintingWindow() ? m_nWindowScaledMax : m_geometry.GetScaleMax();
    const SampleZoom zoom = IsPaintingWindow() ? m_zoom : SampleZoom();
    if (nScaledMax != m_geometry.GetScaledMax() || zoom != m_drawZoom) {
        m_geometry.SetScaledMax(nScaledMax);
        m_drawZoom = zoom;
        if (m_nCount != 0)
            m_nRedraw = RedrawBackground | RedrawAxes | RedrawSamples;
    }
    // Zoomed in, the plot may be many windows wide: the buffer holds a band around the part
    // in view instead, which keeps a full redraw to the window's width and the memory to a
    // window's.
    const bool bBand = m_drawZoom.PixelsPerSample() > 1;
    const PlotGeometry::Size needed {
        bBand ? cw : std::max(cw, m_nExtentX), std::max(ch, m_geometry.ExtentY())};
    const PlotGeometry::Size current {m_nBufferWidth, m_nBufferHeight};
    const PlotGeometry::Size buffer = PlotGeometry::BufferSize(current, needed);
    if (buffer != current) {
        m_nBufferHeight = buffer.height;
        m_nBufferWidth = buffer.width;
        CreateBackBuffer();
    }
    if (!m_pMemDC) {
        m_pTargetDC = nullptr;
        return;
    }
    const CPoint org = pDC->GetViewportOrg();
    // The band moves once the window shows columns outside it, centred on them.
    int nLeft = 0;
    if (bBand) {
        nLeft = m_nBufferLeft;
        if (-org.x < nLeft || -org.x + cw > nLeft + m_nBufferWidth)
            nLeft = std::max(0, -org.x - (m_nBufferWidth - cw) / 2);
    }
    const bool bBandMoved = nLeft != m_nBufferLeft;
    if (bBandMoved) {
        m_nBufferLeft = nLeft;
        m_pMemDC->SetViewportOrg(-nLeft, 0);
    }
    // How far right the layers can reach: the larger of the client area and the plot, and the
    // readout, counted at 12 units a character as the labels are; the whole band.
    const int nReach = bBand
        ? m_nBufferWidth
        : std::min(
            m_nBufferWidth, std::max(needed.width, PlotGeometry::ReadoutRight(int(kReadoutWidth))));
    // A full redraw draws the rows the window shows; the others are drawn when they come into
    // view. Rows drawn less wide than the layers now reach are drawn again.
    if ((m_nRedraw & RedrawBackground) || bBandMoved || nReach > m_validRows.GetRight()) {
        m_validRows.Restart(nReach);
        m_nRedraw = 0;
    }
    if (m_nRedraw & RedrawSamples) {
        m_pMemDC->IntersectClipRect(GetDrawnRect());
        DrawChangedLines(m_geometry.Baseline());
        m_pMemDC->ClearClip();
    }
    m_nRedraw = 0;
    // The rows shown that are not drawn yet: those shown, or those above and below the ones
    // drawn.
    const RowsToDraw missing = m_validRows.Show(-org.y, -org.y + ch, m_nBufferHeight);
    for (int i = 0; i < missing.count; ++i)
        DrawRowsAroundLines(missing.spans[i].top, missing.spans[i].bottom);
    const bool bLines = missing.count != 0 && m_nCount != 0;
    if (bLines)
        TakeLinePens(m_geometry.Baseline());
    const std::uint16_t* pHeights = bLines ? LineHeights() : nullptr;
    // The lines a strip of rows at a time, each strip copied to the window while its pixels
    // are still in the processor's cache. Strips end on multiples of kStripRows, whole device
    // rows at the usual scale factors, so that no row between two strips is left out.
    for (int y = -org.y, end = 0; y < -org.y + ch; y = end) {
        end = std::min((y / kStripRows + 1) * kStripRows, -org.y + ch);
        for (int i = 0; bLines && i < missing.count; ++i) {
            const RowSpan& rows = missing.spans[i];
            DrawLineRows(std::max(y, rows.top), std::min(end, rows.bottom), pHeights);
        }
        pDC->BitBlt(-org.x, y, cw, end - y, m_pMemDC.get(), -org.x, y, SRCCOPY);
    }
    m_pTargetDC = nullptr;
}

void CTavinView::DrawPicture(CDC* pDC)
{
    // What a full redraw puts into the buffer, but straight onto the page or picture: a vector
    // device keeps every line and text sharp at its own resolution, and an image needs no
    // buffer beside it. The window's size plays no part: every page and file is the same
    // picture.
    // One pixel per unit, whatever the window's scale and zoom; the window's own state is kept.
    const int nWindowScaledMax = m_geometry.GetScaledMax();
    const SampleZoom windowZoom = m_drawZoom;
    m_geometry.SetScaledMax(m_geometry.GetScaleMax());
    m_drawZoom = SampleZoom();
    const CSize picture = GetPictureSize();
    CRect area {0, 0, picture.cx, picture.cy};
    CRect box;
    if (pDC->GetClipBox(&box)) {
        area = {std::max(area.left, box.left), std::max(area.top, box.top),
            std::min(area.right, box.right), std::min(area.bottom, box.bottom)};
    }
    CBrush brush(kBackground);
    pDC->FillRect(area, &brush);
    if (m_nCount != 0) {
        const int nBaseline = m_geometry.Baseline();
        DrawAxes(*pDC, nBaseline);
        CollectLinePens({0, m_nCount});
        DrawSampleLayer(*pDC, nBaseline, m_linePens.data());
    }
    m_geometry.SetScaledMax(nWindowScaledMax);
    m_drawZoom = windowZoom;
}

void CTavinView::CreateBackBuffer()
{
    if (!m_pTargetDC)
        return;
    if (!m_pMemDC) {
        m_pMemDC = std::make_unique<CDC>();
        m_pMemDC->CreateCompatibleDC(m_pTargetDC);
    }
    if (m_pBitmap)
        ReleaseBackBuffer();
    m_pBitmap = std::make_unique<CBitmap>();
    m_pBitmap->CreateCompatibleBitmap(m_pTargetDC, m_nBufferWidth, m_nBufferHeight);
    m_pOldBitmap = m_pMemDC->SelectObject(m_pBitmap.get());
    // Nothing of the new bitmap is drawn yet; rows are filled as they come into view.
    m_validRows.Clear();
}

void CTavinView::ReleaseBackBuffer()
{
    m_pMemDC->SelectObject(m_pOldBitmap);
    m_pBitmap->DeleteObject();
    m_pBitmap.reset();
}

CRect CTavinView::LineBlock() const
{
    return {
        PlotGeometry::kFirstSampleX, m_geometry.TallestTop(), DrawnRight(), m_geometry.Baseline()};
}

SampleZoom::SampleRange CTavinView::BufferColumns() const
{
    const int nColumns = m_drawZoom.Columns(m_nCount);
    const int first = std::clamp(m_nBufferLeft - PlotGeometry::kFirstSampleX, 0, nColumns);
    return {first, std::clamp(DrawnRight() - PlotGeometry::kFirstSampleX, first, nColumns)};
}

void CTavinView::DrawRowsAroundLines(int nTop, int nBottom)
{
    CDC& dc = *m_pMemDC;
    dc.IntersectClipRect(CRect {m_nBufferLeft, nTop, DrawnRight(), nBottom});
    CBrush brush(kBackground);
    const CRect all {m_nBufferLeft, 0, DrawnRight(), m_nBufferHeight};
    if (m_nCount == 0) {
        dc.FillRect(all, &brush);
    } else {
        const CRect block = LineBlock();
        dc.FillRect(CRect {all.left, 0, all.right, block.top}, &brush);
        dc.FillRect(CRect {all.left, block.top, block.left, block.bottom}, &brush);
        dc.FillRect(CRect {all.left, block.bottom, all.right, all.bottom}, &brush);
        const int nBaseline = m_geometry.Baseline();
        DrawAxes(dc, nBaseline);
        dc.TextOut(
            PlotGeometry::kReadoutX, nBaseline + PlotGeometry::kReadoutBelowBaseline, m_strReadout);
    }
    dc.ClearClip();
}

void CTavinView::DrawLineRows(int nTop, int nBottom, const std::uint16_t* pHeights)
{
    if (nTop >= nBottom)
        return;
    CDC& dc = *m_pMemDC;
    dc.IntersectClipRect(CRect {m_nBufferLeft, nTop, DrawnRight(), nBottom});
    CBrush brush(kBackground);
    const CRect block = LineBlock();
    dc.DrawSticks(PlotGeometry::kFirstSampleX + m_lineColumns.first, m_geometry.Baseline(),
        pHeights, m_linePens.data(), m_lineColumns.end - m_lineColumns.first, &brush, &block);
    dc.ClearClip();
    if (m_bAxisNumbers)
        DrawGridInLineRows(nTop, nBottom, pHeights);
}

CPen* CTavinView::PenForX(int x)
{
    return PenOf(m_selection.PenAt(x));
}

CPen* CTavinView::PenOf(SelectionPen pen)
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

const std::uint16_t* CTavinView::LineHeights()
{
    const SampleZoom::SampleRange columns = m_lineColumns;
    const bool bScaled = m_geometry.GetScaledMax() != m_geometry.GetScaleMax();
    if (!bScaled && m_drawZoom.IsActualSize())
        return m_pSamples + columns.first;
    // The heights stay while the samples, the scale and the columns do: a drag step asks for
    // them again and changes only pens.
    const HeightsKey key {columns.first, columns.end, m_drawZoom.GetStep(),
        m_geometry.GetScaledMax(), m_geometry.GetScaleMax()};
    if (m_bHeightsValid && key == m_heightsKey)
        return m_scaledHeights.data();
    m_heightsKey = key;
    m_bHeightsValid = true;
    m_scaledHeights.resize(std::size_t(columns.end - columns.first));
    const auto put = [&](int c, int v) {
        m_scaledHeights[std::size_t(c - columns.first)]
            = std::uint16_t(std::min(bScaled ? m_geometry.ScaleY(v) : v, 65535));
    };
    const int p = m_drawZoom.PixelsPerSample();
    if (p > 1) {
        // Zoomed in, every column of a sample's block is the sample's line.
        for (int c = columns.first, i = c / p, j = c % p; c < columns.end; ++c) {
            put(c, m_pSamples[i]);
            if (++j == p) {
                j = 0;
                ++i;
            }
        }
        return m_scaledHeights.data();
    }
    for (int c = columns.first; c < columns.end; ++c) {
        const SampleZoom::SampleRange samples = m_drawZoom.SamplesOfColumn(c, m_nCount);
        // The tallest of a column's samples, so that no peak vanishes when zoomed out.
        int v = 0;
        for (int i = samples.first; i < samples.end; ++i)
            v = std::max<int>(v, m_pSamples[i]);
        put(c, v);
    }
    return m_scaledHeights.data();
}

void CTavinView::CollectLinePens(SampleZoom::SampleRange columns)
{
    m_lineColumns = columns;
    m_linePens.resize(std::size_t(columns.end - columns.first));
    const int p = m_drawZoom.PixelsPerSample();
    if (p > 1) {
        // Each sample's pen once for its whole block, without a division per column: this
        // runs over the whole band at every drag step.
        for (int c = columns.first, i = c / p, j = c % p; c < columns.end;) {
            CPen* pPen = PenForX(PlotGeometry::kFirstSampleX + i);
            for (; j < p && c < columns.end; ++j, ++c)
                m_linePens[std::size_t(c - columns.first)] = pPen;
            j = 0;
            ++i;
        }
        return;
    }
    if (m_drawZoom.IsActualSize()) {
        for (int c = columns.first; c < columns.end; ++c)
            m_linePens[std::size_t(c - columns.first)] = PenForX(PlotGeometry::kFirstSampleX + c);
        return;
    }
    for (int c = columns.first; c < columns.end; ++c) {
        m_linePens[std::size_t(c - columns.first)]
            = PenOf(StickOfColumn(m_drawZoom, c, m_pSamples, m_nCount, m_selection).pen);
    }
}

void CTavinView::TakeLinePens(int nBaseline)
{
    CollectLinePens(BufferColumns());
    m_drawnPens.assign(m_linePens.begin(), m_linePens.end());
    m_nDrawnBaseline = nBaseline;
    m_nDrawnFirstColumn = m_lineColumns.first;
    m_bDrawnPensValid = true;
}

void CTavinView::DrawChangedLines(int nBaseline)
{
    const SampleZoom::SampleRange columns = BufferColumns();
    const std::size_t nCount = std::size_t(columns.end - columns.first);
    const bool bSkip = m_bDrawnPensValid && m_nDrawnBaseline == nBaseline
        && m_nDrawnFirstColumn == columns.first && m_drawnPens.size() == nCount;
    CollectLinePens(columns);
    m_drawnPens.resize(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        CPen* pPen = m_linePens[i];
        if (bSkip && m_drawnPens[i] == pPen)
            m_linePens[i] = nullptr;
        m_drawnPens[i] = pPen;
    }
    m_nDrawnBaseline = nBaseline;
    m_nDrawnFirstColumn = columns.first;
    m_bDrawnPensValid = true;
    DrawSampleLayer(*m_pMemDC, nBaseline, m_linePens.data());
}

void CTavinView::DrawSampleLayer(CDC& dc, int nBaseline, CPen* const* ppPens)
{
    dc.DrawSticks(PlotGeometry::kFirstSampleX + m_lineColumns.first, nBaseline, LineHeights(),
        ppPens, m_lineColumns.end - m_lineColumns.first);
    dc.TextOut(
        PlotGeometry::kReadoutX, nBaseline + PlotGeometry::kReadoutBelowBaseline, m_strReadout);
}
