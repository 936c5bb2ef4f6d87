// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "framework/MDIChildWnd.h"
#include "framework/MDIFrameWnd.h"
#include "framework/core/AfxRes.h"
#include "view/Readout.h"

#include <optional>

SelectMode CTavinView::CurrentSelectMode() const
{
    return m_pDoc->GetSelectMode() == SelectSingle ? SelectMode::Single : SelectMode::Range;
}

int CTavinView::LogicalX(CPoint point)
{
    CClientDC dc(this);
    dc.DPtoLP(&point);
    return point.x;
}

int CTavinView::SampleXAt(CPoint point)
{
    return m_zoom.XToSampleX(LogicalX(point));
}

void CTavinView::OnLButtonDown(UINT, CPoint point)
{
    // A drag may scroll the plot under the pointer (beyond an edge): the sample named before
    // the press would soon be another one's place.
    OnMouseLeave();
    const int x = SampleXAt(point);
    if (m_nCount == 0 || !m_pDoc)
        return;
    const ColumnSpan changed = m_selection.Press(x, CurrentSelectMode(), m_nCount);
    m_nRedraw |= RedrawSamples;
    InvalidateColumns(changed);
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
    const std::optional<ColumnSpan> changed
        = m_selection.Drag(SampleXAt(point), CurrentSelectMode(), m_nCount);
    if (!changed)
        return;
    m_nRedraw |= RedrawSamples;
    InvalidateColumns(*changed);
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
    const int index = m_zoom.SampleAt(LogicalX(point), m_nCount);
    pFrame->SetMessageText(FormatPointerValue(index, m_pSamples[index]));
    m_bShowingPointerValue = true;
    m_pointerShown = point;
}

void CTavinView::OnMouseLeave()
{
    if (!m_bShowingPointerValue)
        return;
    m_bShowingPointerValue = false;
    if (CFrameWnd* pFrame = MessageFrame())
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CTavinView::InvalidateColumns(ColumnSpan samples)
{
    const ColumnSpan columns = m_zoom.ColumnsOf(samples);
    // The lines are all that a press or a move changes, and the copy of a whole client area
    // costs more than the lines: the paint's copy is clipped to their columns.
    if (columns.empty())
        return;
    const CPoint scroll = GetScrollPosition();
    CRect client;
    GetClientRect(&client);
    const CRect area {columns.first - scroll.x, 0, columns.last + 1 - scroll.x, client.bottom};
    InvalidateRect(&area, TRUE);
}

void CTavinView::OnLButtonUp(UINT, CPoint)
{
    if (m_nCount == 0)
        return;
    FinishSelection();
    Default();
}

void CTavinView::FinishSelection()
{
    UpdateReadout();
    ApplyPictureWidth();
    m_nRedraw |= RedrawSamples;
    Invalidate(TRUE);
}

void CTavinView::UpdateReadout()
{
    if (!m_pDoc)
        return;
    const int nCount = m_nCount;
    if (CurrentSelectMode() == SelectMode::Single) {
        if (m_selection.GetSingleX() == -1)
            return;
        const int index = m_selection.GetSingleX() - PlotGeometry::kFirstSampleX;
        m_strReadout = (0 <= index && index < nCount)
            ? FormatValueReadout(m_strValueLabel, index, m_pDoc->GetValue(index))
            : BlankReadout();
        return;
    }
    if (m_selection.GetRangeStartX() == -1 || m_selection.GetRangeEndX() == -1)
        return;
    const int first = m_selection.GetRangeStartX() - PlotGeometry::kFirstSampleX;
    const int last = m_selection.GetRangeEndX() - PlotGeometry::kFirstSampleX;
    // Markers survive a replacement of the samples; a shorter series can leave them beyond it.
    m_strReadout = (0 <= first && first <= last && last < nCount)
        ? FormatRangeReadout(m_strStatLabel, first, last, m_pDoc->ComputeStatistic(first, last))
        : BlankReadout();
}
