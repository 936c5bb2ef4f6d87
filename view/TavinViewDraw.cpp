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
    // Printing and pictures keep one pixel per unit; only the window shows a fitted plot.
    const int nScaledMax = IsPaintingWindow() ? m_nWindowScaledMax : m_geometry.GetScaleMax();
    if (nScaledMax != m_geometry.GetScaledMax()) {
        m_geometry.SetScaledMax(nScaledMax);
        if (m_nCount != 0)
            m_nRedraw = RedrawBackground | RedrawAxes | RedrawSamples;
    }
    const PlotGeometry::Size needed {std::max(cw, m_nExtentX), std::max(ch, m_geometry.ExtentY())};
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
    // How far right the layers can reach: the larger of the client area and the plot, and the
    // readout, counted at 12 units a character as the labels are.
    const int nReach = std::min(
        m_nBufferWidth, std::max(needed.width, PlotGeometry::ReadoutRight(int(kReadoutWidth))));
    const CPoint org = pDC->GetViewportOrg();
    // A full redraw draws the rows the window shows; the others are drawn when they come into
    // view. Rows drawn less wide than the layers now reach are drawn again.
    if ((m_nRedraw & RedrawBackground) || nReach > m_validRows.GetRight()) {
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
    // One pixel per unit, whatever the window's scale; the window's own state is kept.
    const int nWindowScaledMax = m_geometry.GetScaledMax();
    m_geometry.SetScaledMax(m_geometry.GetScaleMax());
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
        CollectLinePens();
        DrawSampleLayer(*pDC, nBaseline, m_linePens.data());
    }
    m_geometry.SetScaledMax(nWindowScaledMax);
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
    return {PlotGeometry::kFirstSampleX, m_geometry.TallestTop(), m_validRows.GetRight(),
        m_geometry.Baseline()};
}

void CTavinView::DrawRowsAroundLines(int nTop, int nBottom)
{
    CDC& dc = *m_pMemDC;
    dc.IntersectClipRect(CRect {0, nTop, m_validRows.GetRight(), nBottom});
    CBrush brush(kBackground);
    const CRect all {0, 0, m_validRows.GetRight(), m_nBufferHeight};
    if (m_nCount == 0) {
        dc.FillRect(all, &brush);
    } else {
        const CRect block = LineBlock();
        dc.FillRect(CRect {0, 0, all.right, block.top}, &brush);
        dc.FillRect(CRect {0, block.top, block.left, block.bottom}, &brush);
        dc.FillRect(CRect {0, block.bottom, all.right, all.bottom}, &brush);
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
    dc.IntersectClipRect(CRect {0, nTop, m_validRows.GetRight(), nBottom});
    CBrush brush(kBackground);
    const CRect block = LineBlock();
    dc.DrawSticks(PlotGeometry::kFirstSampleX, m_geometry.Baseline(), pHeights, m_linePens.data(),
        m_nCount, &brush, &block);
    dc.ClearClip();
    if (m_bAxisNumbers)
        DrawGridInLineRows(nTop, nBottom, pHeights);
}

CPen* CTavinView::PenForX(int x)
{
    switch (m_selection.PenAt(x)) {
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
    if (m_geometry.GetScaledMax() == m_geometry.GetScaleMax())
        return m_pSamples;
    m_scaledHeights.resize(m_nCount);
    for (int i = 0; i < m_nCount; ++i)
        m_scaledHeights[std::size_t(i)]
            = std::uint16_t(std::min(m_geometry.ScaleY(m_pSamples[i]), 65535));
    return m_scaledHeights.data();
}

void CTavinView::CollectLinePens()
{
    m_linePens.resize(m_nCount);
    for (int i = 0; i < m_nCount; ++i)
        m_linePens[std::size_t(i)] = PenForX(PlotGeometry::kFirstSampleX + i);
}

void CTavinView::TakeLinePens(int nBaseline)
{
    CollectLinePens();
    m_drawnPens.assign(m_linePens.begin(), m_linePens.end());
    m_nDrawnBaseline = nBaseline;
    m_bDrawnPensValid = true;
}

void CTavinView::DrawChangedLines(int nBaseline)
{
    const std::size_t nCount = m_nCount;
    const bool bSkip
        = m_bDrawnPensValid && m_nDrawnBaseline == nBaseline && m_drawnPens.size() == nCount;
    CollectLinePens();
    m_drawnPens.resize(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        CPen* pPen = m_linePens[i];
        if (bSkip && m_drawnPens[i] == pPen)
            m_linePens[i] = nullptr;
        m_drawnPens[i] = pPen;
    }
    m_nDrawnBaseline = nBaseline;
    m_bDrawnPensValid = true;
    DrawSampleLayer(*m_pMemDC, nBaseline, m_linePens.data());
}

void CTavinView::DrawSampleLayer(CDC& dc, int nBaseline, CPen* const* ppPens)
{
    dc.DrawSticks(PlotGeometry::kFirstSampleX, nBaseline, LineHeights(), ppPens, m_nCount);
    dc.TextOut(
        PlotGeometry::kReadoutX, nBaseline + PlotGeometry::kReadoutBelowBaseline, m_strReadout);
}
