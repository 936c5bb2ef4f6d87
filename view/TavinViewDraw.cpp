// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/Bitmap.h"
#include "framework/DC.h"
#include "framework/core/Brush.h"
#include "view/Readout.h"
#include "view/SelectionPen.h"

#include <algorithm>
#include <utility>

namespace {

constexpr COLORREF kBackground = RGB(222, 225, 245);
constexpr COLORREF kAxes = RGB(50, 0, 60);

int Length(const CString& text)
{
    return static_cast<int>(text.size());
}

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
    const int nScaledMax = IsPaintingWindow() ? m_nWindowScaledMax : m_nScaleMax;
    if (nScaledMax != m_nScaledMax) {
        m_nScaledMax = nScaledMax;
        if (m_nCount != 0)
            m_nRedraw = RedrawBackground | RedrawAxes | RedrawSamples;
    }
    const int nExtentY = m_nScaledMax + kMarginHeight;
    const int W = std::max(cw, m_nExtentX);
    const int H = std::max(ch, nExtentY);
    if (m_nBufferWidth < W || m_nBufferHeight < H || m_nBufferWidth > W + 400
        || m_nBufferHeight > H + 400) {
        m_nBufferHeight = H + 200;
        m_nBufferWidth = W + 200;
        CreateBackBuffer();
    }
    if (!m_pMemDC) {
        m_pTargetDC = nullptr;
        return;
    }
    // How far right the layers can reach: the larger of the client area and the plot, and the
    // readout, counted at 12 units a character as the labels are.
    const int nReach
        = std::min(m_nBufferWidth, std::max(W, kReadoutX + kCharWidth * int(kReadoutWidth)));
    const CPoint org = pDC->GetViewportOrg();
    // A full redraw draws the rows the window shows; the others are drawn when they come into
    // view. Rows drawn less wide than the layers now reach are drawn again.
    if ((m_nRedraw & RedrawBackground) || nReach > m_nValidRight) {
        m_nValidTop = m_nValidBottom = 0;
        m_nValidRight = nReach;
        m_nRedraw = 0;
    }
    if (m_nRedraw & RedrawSamples) {
        m_pMemDC->IntersectClipRect(CRect {0, m_nValidTop, m_nValidRight, m_nValidBottom});
        DrawChangedLines(Baseline());
        m_pMemDC->ClearClip();
    }
    m_nRedraw = 0;
    // The rows shown that are not drawn yet: those shown, or those above and below the ones
    // drawn.
    const int shownTop = std::clamp(-org.y, 0, m_nBufferHeight);
    const int shownBottom = std::clamp(-org.y + ch, shownTop, m_nBufferHeight);
    std::pair<int, int> missing[2];
    int nMissing = 0;
    if (shownBottom < m_nValidTop || shownTop > m_nValidBottom) {
        missing[nMissing++] = {shownTop, shownBottom};
        m_nValidTop = shownTop;
        m_nValidBottom = shownBottom;
    } else {
        if (shownTop < m_nValidTop)
            missing[nMissing++] = {shownTop, m_nValidTop};
        if (shownBottom > m_nValidBottom)
            missing[nMissing++] = {m_nValidBottom, shownBottom};
        m_nValidTop = std::min(m_nValidTop, shownTop);
        m_nValidBottom = std::max(m_nValidBottom, shownBottom);
    }
    for (int i = 0; i < nMissing; ++i)
        DrawRowsAroundLines(missing[i].first, missing[i].second);
    const bool bLines = nMissing != 0 && m_nCount != 0;
    if (bLines)
        TakeLinePens(Baseline());
    const std::uint16_t* pHeights = bLines ? LineHeights() : nullptr;
    // The lines a strip of rows at a time, each strip copied to the window while its pixels
    // are still in the processor's cache. Strips end on multiples of kStripRows, whole device
    // rows at the usual scale factors, so that no row between two strips is left out.
    for (int y = -org.y, end = 0; y < -org.y + ch; y = end) {
        end = std::min((y / kStripRows + 1) * kStripRows, -org.y + ch);
        for (int i = 0; bLines && i < nMissing; ++i)
            DrawLineRows(std::max(y, missing[i].first), std::min(end, missing[i].second), pHeights);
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
    const int nWindowScaledMax = m_nScaledMax;
    m_nScaledMax = m_nScaleMax;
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
        const int B = Baseline();
        DrawAxes(*pDC, B);
        CollectLinePens();
        DrawSampleLayer(*pDC, B, m_linePens.data());
    }
    m_nScaledMax = nWindowScaledMax;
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
    m_nValidTop = m_nValidBottom = m_nValidRight = 0;
}

void CTavinView::ReleaseBackBuffer()
{
    m_pMemDC->SelectObject(m_pOldBitmap);
    m_pBitmap->DeleteObject();
    m_pBitmap.reset();
}

CRect CTavinView::LineBlock() const
{
    const int B = Baseline();
    return {kFirstSampleX, B - m_nScaledMax + 1, m_nValidRight, B};
}

void CTavinView::DrawRowsAroundLines(int nTop, int nBottom)
{
    CDC& dc = *m_pMemDC;
    dc.IntersectClipRect(CRect {0, nTop, m_nValidRight, nBottom});
    CBrush brush(kBackground);
    const CRect all {0, 0, m_nValidRight, m_nBufferHeight};
    if (m_nCount == 0) {
        dc.FillRect(all, &brush);
    } else {
        const CRect block = LineBlock();
        dc.FillRect(CRect {0, 0, all.right, block.top}, &brush);
        dc.FillRect(CRect {0, block.top, block.left, block.bottom}, &brush);
        dc.FillRect(CRect {0, block.bottom, all.right, all.bottom}, &brush);
        DrawAxes(dc, Baseline());
        dc.TextOut(kReadoutX, Baseline() + kReadoutBelowBaseline, m_strReadout);
    }
    dc.ClearClip();
}

void CTavinView::DrawLineRows(int nTop, int nBottom, const std::uint16_t* pHeights)
{
    if (nTop >= nBottom)
        return;
    CDC& dc = *m_pMemDC;
    dc.IntersectClipRect(CRect {0, nTop, m_nValidRight, nBottom});
    CBrush brush(kBackground);
    const CRect block = LineBlock();
    dc.DrawSticks(kFirstSampleX, Baseline(), pHeights, m_linePens.data(), m_nCount, &brush, &block);
    dc.ClearClip();
}

void CTavinView::DrawAxes(CDC& dc, int B)
{
    const int N = m_nCount;
    const int M = m_pDoc->GetMax();
    const int top = ScaleY(M); // the largest stick's height
    const int lastX = kYAxisX + N; // the last sample's x
    const int labelRight = kYAxisX - kYLabelGap;
    CPen pen(PS_SOLID, 2, kAxes);
    CPen* pOldPen = dc.SelectObject(&pen);

    dc.MoveTo(kYAxisX, B + 1);
    dc.LineTo(lastX + kAxisOverhang, B + 1);
    dc.MoveTo(kYAxisX, B + 1);
    dc.LineTo(kYAxisX, B - top - kAxisOverhang);
    dc.SetBkColor(kBackground);

    dc.MoveTo(lastX, B + 1);
    dc.LineTo(lastX, B + 1 + kEndTickLength);
    const CString count = DecimalText(N);
    dc.TextOut(lastX - kCharWidth * (Length(count) / 2), B + kXLabelBelowBaseline, count);
    const CString& xCaption = m_pDoc->GetXCaption();
    dc.TextOut(
        kYAxisX + (N + kCharWidth * Length(xCaption)) / 2, B + kXLabelBelowBaseline, xCaption);

    dc.MoveTo(kYAxisX, B - top);
    dc.LineTo(kYAxisX - kTopTickLength, B - top);
    const CString maximum = DecimalText(M);
    dc.TextOut(labelRight - kCharWidth * Length(maximum), B - top - kMaxLabelAbove, maximum);
    const CString& yCaption = m_pDoc->GetYCaption();
    dc.TextOut(labelRight - kCharWidth * Length(yCaption), B - top / 2, yCaption);

    dc.SelectObject(pOldPen);
    // The x axis covers the bottom row of every line.
    if (&dc == m_pMemDC.get())
        m_bDrawnPensValid = false;
}

CPen* CTavinView::PenForX(int x)
{
    switch (PenOfLine(x, m_nSingleX, m_nRangeStartX, m_nRangeEndX)) {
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
    if (m_nScaledMax == m_nScaleMax)
        return m_pSamples;
    m_scaledHeights.resize(m_nCount);
    for (int i = 0; i < m_nCount; ++i)
        m_scaledHeights[std::size_t(i)] = std::uint16_t(std::min(ScaleY(m_pSamples[i]), 65535));
    return m_scaledHeights.data();
}

void CTavinView::CollectLinePens()
{
    m_linePens.resize(m_nCount);
    for (int i = 0; i < m_nCount; ++i)
        m_linePens[std::size_t(i)] = PenForX(kFirstSampleX + i);
}

void CTavinView::TakeLinePens(int B)
{
    CollectLinePens();
    m_drawnPens.assign(m_linePens.begin(), m_linePens.end());
    m_nDrawnBaseline = B;
    m_bDrawnPensValid = true;
}

void CTavinView::DrawChangedLines(int B)
{
    const std::size_t N = m_nCount;
    const bool bSkip = m_bDrawnPensValid && m_nDrawnBaseline == B && m_drawnPens.size() == N;
    CollectLinePens();
    m_drawnPens.resize(N);
    for (std::size_t i = 0; i < N; ++i) {
        CPen* pPen = m_linePens[i];
        if (bSkip && m_drawnPens[i] == pPen)
            m_linePens[i] = nullptr;
        m_drawnPens[i] = pPen;
    }
    m_nDrawnBaseline = B;
    m_bDrawnPensValid = true;
    DrawSampleLayer(*m_pMemDC, B, m_linePens.data());
}

void CTavinView::DrawSampleLayer(CDC& dc, int B, CPen* const* ppPens)
{
    dc.DrawSticks(kFirstSampleX, B, LineHeights(), ppPens, m_nCount);
    dc.TextOut(kReadoutX, B + kReadoutBelowBaseline, m_strReadout);
}
