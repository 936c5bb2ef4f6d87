// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/Bitmap.h"
#include "framework/core/Brush.h"
#include "framework/DC.h"
#include "view/Readout.h"
#include "view/SelectionPen.h"

#include <algorithm>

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
    const int B = Baseline();
    // What the layers can reach: the larger of the client area and the plot, and the readout,
    // counted at 12 units a character as the labels are.
    const CSize reach {std::max(W, kReadoutX + kCharWidth * int(kReadoutWidth)), H};
    // In a full redraw the block right of the y axis, from the top of the tallest line down to
    // the row above the baseline, is left out of the background fill: the sample layer writes
    // the lines and the background around them in one pass, each row once. Nothing else draws
    // inside that block.
    const bool bOnePass = m_nCount != 0 && (m_nRedraw & RedrawBackground)
        && (m_nRedraw & RedrawSamples);
    const CRect block {kFirstSampleX, B - m_nScaledMax + 1, FillExtent(reach).cx, B};
    if (m_nRedraw & RedrawBackground)
        FillBackgroundAround(bOnePass ? block : CRect {}, reach);
    if (m_nRedraw & (RedrawAxes | RedrawSamples)) {
        m_nDrawnRight = std::max(m_nDrawnRight, reach.cx);
        m_nDrawnBottom = std::max(m_nDrawnBottom, reach.cy);
    }
    if (m_nRedraw & RedrawAxes)
        DrawAxes(*m_pMemDC, B);
    if (m_nRedraw & RedrawSamples)
        DrawSamples(B, m_nRedraw == RedrawSamples, bOnePass ? &block : nullptr);
    m_nRedraw = 0;

    const CPoint org = pDC->GetViewportOrg();
    pDC->BitBlt(-org.x, -org.y, cw, ch, m_pMemDC.get(), -org.x, -org.y, SRCCOPY);
    m_pTargetDC = nullptr;
}

void CTavinView::DrawPicture(CDC* pDC)
{
    // What a full redraw puts into the buffer's top-left W x H, but straight onto the page or
    // picture: a vector device keeps every line and text sharp at its own resolution, and an
    // image needs no buffer beside it.
    CRect client;
    GetClientRect(&client);
    // One pixel per unit, whatever the window's scale; the window's own state is kept.
    const int nWindowScaledMax = m_nScaledMax;
    m_nScaledMax = m_nScaleMax;
    CRect area {0, 0, std::max(client.Width(), m_nExtentX),
        std::max(client.Height(), m_nScaledMax + kMarginHeight)};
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
    FillBackground();
    if (m_nCount != 0)
        m_nRedraw = RedrawBackground | RedrawAxes | RedrawSamples;
}

void CTavinView::ReleaseBackBuffer()
{
    m_pMemDC->SelectObject(m_pOldBitmap);
    m_pBitmap->DeleteObject();
    m_pBitmap.reset();
}

void CTavinView::FillBackground()
{
    FillBackgroundAround(CRect {}, CSize {m_nBufferWidth, m_nBufferHeight});
}

CSize CTavinView::FillExtent(CSize reach) const
{
    return {std::min(m_nBufferWidth, std::max(reach.cx, m_nDrawnRight)),
        std::min(m_nBufferHeight, std::max(reach.cy, m_nDrawnBottom))};
}

void CTavinView::FillBackgroundAround(const CRect& hole, CSize reach)
{
    // Beyond what any layer reached since the buffer was last filled whole, it is background
    // still: the fill covers only the part that was or will be drawn on.
    CBrush brush(kBackground);
    CDC& dc = *m_pMemDC;
    const CSize extent = FillExtent(reach);
    const int W = extent.cx;
    const int H = extent.cy;
    if (hole.right <= hole.left || hole.bottom <= hole.top) {
        dc.FillRect(CRect {0, 0, W, H}, &brush);
    } else {
        dc.FillRect(CRect {0, 0, W, hole.top}, &brush);
        dc.FillRect(CRect {0, hole.top, hole.left, hole.bottom}, &brush);
        dc.FillRect(CRect {hole.right, hole.top, W, hole.bottom}, &brush);
        dc.FillRect(CRect {0, hole.bottom, W, H}, &brush);
    }
    m_nDrawnRight = 0;
    m_nDrawnBottom = 0;
    m_bDrawnPensValid = false;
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
    dc.TextOut(kYAxisX + (N + kCharWidth * Length(xCaption)) / 2, B + kXLabelBelowBaseline,
        xCaption);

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

void CTavinView::DrawSamples(int B, bool bOnlyChangedPens, const CRect* pClear)
{
    const std::size_t N = m_nCount;
    const bool bSkip = bOnlyChangedPens && m_bDrawnPensValid && m_nDrawnBaseline == B
        && m_drawnPens.size() == N;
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
    if (!pClear) {
        DrawSampleLayer(*m_pMemDC, B, m_linePens.data());
        return;
    }
    CBrush brush(kBackground);
    m_pMemDC->DrawSticks(kFirstSampleX, B, LineHeights(), m_linePens.data(), m_nCount, &brush,
        pClear);
    m_pMemDC->TextOut(kReadoutX, B + kReadoutBelowBaseline, m_strReadout);
}

void CTavinView::DrawSampleLayer(CDC& dc, int B, CPen* const* ppPens)
{
    dc.DrawSticks(kFirstSampleX, B, LineHeights(), ppPens, m_nCount);
    dc.TextOut(kReadoutX, B + kReadoutBelowBaseline, m_strReadout);
}
