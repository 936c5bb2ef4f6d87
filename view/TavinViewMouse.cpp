// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "framework/MDIChildWnd.h"
#include "framework/MDIFrameWnd.h"
#include "framework/core/AfxRes.h"
#include "view/Readout.h"
#include "view/SelectionPen.h"

#include <algorithm>
#include <climits>

int CTavinView::ClampX(int x) const
{
    if (x < kFirstSampleX)
        return kFirstSampleX;
    if (x < kFirstSampleX + m_nCount)
        return x;
    return kFirstSampleX + m_nCount - 1;
}

int CTavinView::LogicalX(CPoint point)
{
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&point);
    return point.x;
}

void CTavinView::OnLButtonDown(UINT, CPoint point)
{
    // A drag may scroll the plot under the pointer (beyond an edge): the sample named before
    // the press would soon be another one's place.
    OnMouseLeave();
    const int x = LogicalX(point);
    if (m_nCount == 0 || !m_pDoc)
        return;
    // A press at the x of the last press or move is handled too: dropping it would keep an old
    // anchor, and the next drag would build a range the user never chose.
    m_nLastX = x;
    const int c = ClampX(x);
    const int nOldSingleX = m_nSingleX;
    const int nOldRangeStartX = m_nRangeStartX;
    const int nOldRangeEndX = m_nRangeEndX;
    if (m_pDoc->GetSelectMode() == SelectSingle) {
        m_nRangeEndX = -1;
        m_nRangeStartX = -1;
        m_nSingleX = c;
    } else {
        m_nSingleX = -1;
        m_nRangeEndX = c;
        m_nRangeStartX = c;
        m_nAnchorX = c;
    }
    m_nRedraw |= RedrawSamples;
    InvalidateChangedLines(nOldSingleX, nOldRangeStartX, nOldRangeEndX);
}

void CTavinView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!(nFlags & MK_LBUTTON)) {
        ShowValueUnderPointer(point);
        Default();
        return;
    }
    if (m_nCount == 0 || !m_pDoc) {
        Default();
        return;
    }
    const int x = LogicalX(point);
    if (x == m_nLastX)
        return;
    m_nLastX = x;
    const int c = ClampX(x);
    const int nOldSingleX = m_nSingleX;
    const int nOldRangeStartX = m_nRangeStartX;
    const int nOldRangeEndX = m_nRangeEndX;
    if (m_pDoc->GetSelectMode() == SelectSingle) {
        m_nSingleX = c;
    } else if (x < m_nAnchorX) {
        m_nRangeEndX = m_nAnchorX;
        m_nRangeStartX = c;
    } else {
        m_nRangeStartX = m_nAnchorX;
        m_nRangeEndX = c;
    }
    m_nRedraw |= RedrawSamples;
    InvalidateChangedLines(nOldSingleX, nOldRangeStartX, nOldRangeEndX);
    Default();
}

CFrameWnd* CTavinView::MessageFrame() const
{
    CMDIChildWnd* pChild = GetParentFrame();
    return pChild ? pChild->GetMDIFrame() : nullptr;
}

void CTavinView::ShowValueUnderPointer(CPoint point)
{
    CFrameWnd* pFrame = MessageFrame();
    if (!pFrame || m_nCount == 0 || !m_pSamples)
        return;
    // Only the status bar changes: no marker, no readout, nothing redrawn.
    const int i = ClampX(LogicalX(point)) - kFirstSampleX;
    pFrame->SetMessageText(FormatPointerValue(i, m_pSamples[i]));
    m_bShowingPointerValue = true;
}

void CTavinView::OnMouseLeave()
{
    if (!m_bShowingPointerValue)
        return;
    m_bShowingPointerValue = false;
    if (CFrameWnd* pFrame = MessageFrame())
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CTavinView::InvalidateChangedLines(int nOldSingleX, int nOldRangeStartX, int nOldRangeEndX)
{
    // The lines are all that a press or a move changes, and the copy of a whole client area
    // costs more than the lines: the paint's copy is clipped to their columns.
    int first = INT_MAX;
    int last = INT_MIN;
    for (int x = kFirstSampleX; x < kFirstSampleX + m_nCount; ++x) {
        if (PenOfLine(x, nOldSingleX, nOldRangeStartX, nOldRangeEndX)
            != PenOfLine(x, m_nSingleX, m_nRangeStartX, m_nRangeEndX)) {
            first = std::min(first, x);
            last = x;
        }
    }
    if (first > last)
        return;
    const CPoint scroll = GetScrollPosition();
    CRect client;
    GetClientRect(&client);
    const CRect columns {first - scroll.x, 0, last + 1 - scroll.x, client.bottom};
    InvalidateRect(&columns, TRUE);
}

void CTavinView::OnLButtonUp(UINT, CPoint)
{
    if (m_nCount == 0)
        return;
    UpdateReadout();
    ApplyPictureWidth();
    m_nRedraw |= RedrawSamples;
    Invalidate(TRUE);
    Default();
}

void CTavinView::UpdateReadout()
{
    if (!m_pDoc)
        return;
    const int N = m_nCount;
    if (m_pDoc->GetSelectMode() == SelectSingle) {
        if (m_nSingleX == -1)
            return;
        const int i = m_nSingleX - kFirstSampleX;
        m_strReadout = (0 <= i && i < N)
            ? FormatValueReadout(m_strValueLabel, i, m_pDoc->GetValue(i))
            : BlankReadout();
        return;
    }
    if (m_nRangeStartX == -1 || m_nRangeEndX == -1)
        return;
    const int first = m_nRangeStartX - kFirstSampleX;
    const int last = m_nRangeEndX - kFirstSampleX;
    // Markers survive a replacement of the samples; a shorter series can leave them beyond it.
    m_strReadout = (0 <= first && first <= last && last < N)
        ? FormatRangeReadout(m_strStatLabel, first, last, m_pDoc->ComputeStatistic(first, last))
        : BlankReadout();
}
