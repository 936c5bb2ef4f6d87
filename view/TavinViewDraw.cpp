// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/Bitmap.h"
#include "framework/Brush.h"
#include "framework/DC.h"
#include "view/Readout.h"
#include "view/SelectionPen.h"

#include <algorithm>

namespace {

constexpr COLORREF kBackground = RGB(222, 225, 245);
constexpr COLORREF kAxes = RGB(50, 0, 60);

// Labels are placed at 12 units per character, whatever the font.
int Length(const CString& text)
{
    return static_cast<int>(text.size());
}

} // namespace

void CTavinView::OnDraw(CDC* pDC)
{
    if (!m_pDoc || !pDC)
        return;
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
    const int nExtentY = m_nScaledMax + 140;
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
    if (m_nRedraw & RedrawBackground)
        FillBackground();
    const int B = nExtentY - 100;
    if (m_nRedraw & RedrawAxes)
        DrawAxes(B);
    if (m_nRedraw & RedrawSamples)
        DrawSamples(B, m_nRedraw == RedrawSamples);
    m_nRedraw = 0;

    const CPoint org = pDC->GetViewportOrg();
    pDC->BitBlt(-org.x, -org.y, cw, ch, m_pMemDC.get(), -org.x, -org.y, SRCCOPY);
    m_pTargetDC = nullptr;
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
    CBrush brush(kBackground);
    m_pMemDC->FillRect(CRect {0, 0, m_nBufferWidth, m_nBufferHeight}, &brush);
    m_bDrawnPensValid = false;
}

void CTavinView::DrawAxes(int B)
{
    CDC& dc = *m_pMemDC;
    const int N = m_nCount;
    const int M = m_pDoc->GetMax();
    const int top = ScaleY(M); // the largest stick's height
    CPen pen(PS_SOLID, 2, kAxes);
    CPen* pOldPen = dc.SelectObject(&pen);

    dc.MoveTo(100, B + 1);
    dc.LineTo(N + 110, B + 1);
    dc.MoveTo(100, B + 1);
    dc.LineTo(100, B - top - 10);
    dc.SetBkColor(kBackground);

    dc.MoveTo(N + 100, B + 1);
    dc.LineTo(N + 100, B + 7);
    const CString count = DecimalText(N);
    dc.TextOut(N + 100 - 12 * (Length(count) / 2), B + 6, count);
    const CString& xCaption = m_pDoc->GetXCaption();
    dc.TextOut(100 + (N + 12 * Length(xCaption)) / 2, B + 6, xCaption);

    dc.MoveTo(100, B - top);
    dc.LineTo(94, B - top);
    const CString maximum = DecimalText(M);
    dc.TextOut(90 - 12 * Length(maximum), B - top - 12, maximum);
    const CString& yCaption = m_pDoc->GetYCaption();
    dc.TextOut(90 - 12 * Length(yCaption), B - top / 2, yCaption);

    dc.SelectObject(pOldPen);
    // The x axis covers the bottom row of every line.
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

void CTavinView::DrawSamples(int B, bool bOnlyChangedPens)
{
    CDC& dc = *m_pMemDC;
    const int N = m_nCount;
    const bool bSkip = bOnlyChangedPens && m_bDrawnPensValid && m_nDrawnBaseline == B
        && m_drawnPens.size() == std::size_t(N);
    if (!bSkip)
        m_drawnPens.assign(std::size_t(N), nullptr);
    for (int x = 101; x <= N + 100; ++x) {
        const int i = x - 101;
        CPen* pPen = PenForX(x);
        if (bSkip && m_drawnPens[std::size_t(i)] == pPen)
            continue;
        dc.MoveTo(x, B);
        dc.SelectObject(pPen);
        dc.LineTo(x, B - ScaleY(m_pSamples[i]));
        m_drawnPens[std::size_t(i)] = pPen;
    }
    m_nDrawnBaseline = B;
    m_bDrawnPensValid = true;
    dc.TextOut(121, B + 26, m_strReadout);
}
