// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "framework/MDIChildWnd.h"
#include "framework/MDIFrameWnd.h"
#include "framework/core/AfxRes.h"
#include "view/Readout.h"
#include "view/TavinViewLayers.h"

#include <optional>

namespace {

int LogicalX(CTavinView& view, CPoint point)
{
    CClientDC dc(&view);
    dc.DPtoLP(&point);
    return point.x;
}

// The frame whose status bar shows the value under the pointer; nullptr without one.
CFrameWnd* MessageFrame(const CTavinView& view)
{
    CMDIChildWnd* pChild = view.GetParentFrame();
    return pChild ? pChild->GetMDIFrame() : nullptr;
}

// Invalidates the columns of the sample lines given (at one column per sample, as the
// selection gives them), from the top of the client area down.
void InvalidateColumns(CTavinView& view, ColumnSpan samples)
{
    const ColumnSpan columns = view.GetViewport().GetZoom().ColumnsOf(samples);
    // The lines are all that a press or a move changes, and the copy of a whole client area
    // costs more than the lines: the paint's copy is clipped to their columns.
    if (columns.empty())
        return;
    const CPoint scroll = view.GetScrollPosition();
    CRect client;
    view.GetClientRect(&client);
    const CRect area {columns.first - scroll.x, 0, columns.last + 1 - scroll.x, client.bottom};
    view.InvalidateRect(&area, TRUE);
}

} // namespace

void CTavinView::OnLButtonDown(UINT, CPoint point)
{
    // A drag may scroll the plot under the pointer (beyond an edge): the sample named before
    // the press would soon be another one's place.
    OnMouseLeave();
    const int x = m_viewport.GetZoom().XToSampleX(LogicalX(*this, point));
    if (m_nCount == 0 || !m_pDoc)
        return;
    const ColumnSpan changed = m_selection.GetMarkers().Press(x, SelectModeOf(*m_pDoc), m_nCount);
    m_buffer.Request(RedrawSamples);
    InvalidateColumns(*this, changed);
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
    const std::optional<ColumnSpan> changed = m_selection.GetMarkers().Drag(
        m_viewport.GetZoom().XToSampleX(LogicalX(*this, point)), SelectModeOf(*m_pDoc), m_nCount);
    if (!changed)
        return;
    m_buffer.Request(RedrawSamples);
    InvalidateColumns(*this, *changed);
    Default();
}

void CTavinView::ShowValueUnderPointer(CPoint point)
{
    CFrameWnd* pFrame = MessageFrame(*this);
    if (!pFrame || m_nCount == 0 || !m_pSamples)
        return;
    // Only the status bar changes: no marker, no readout, nothing redrawn.
    const int index = m_viewport.GetZoom().SampleAt(LogicalX(*this, point), m_nCount);
    pFrame->SetMessageText(FormatPointerValue(index, m_pSamples[index]));
    m_pointerShown = point;
}

void CTavinView::OnMouseLeave()
{
    if (!m_pointerShown)
        return;
    m_pointerShown.reset();
    if (CFrameWnd* pFrame = MessageFrame(*this))
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CTavinView::OnLButtonUp(UINT, CPoint)
{
    if (m_nCount == 0)
        return;
    UpdateReadout();
    ApplyExtent();
    m_buffer.Request(RedrawSamples);
    Invalidate(TRUE);
    Default();
}
