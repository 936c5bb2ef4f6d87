// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "view/TavinViewLayers.h"

#include <optional>

int LogicalX(CTavinView& view, CPoint point)
{
    CClientDC dc(&view);
    dc.DPtoLP(&point);
    return point.x;
}

namespace {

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
        m_pointer.Show(*this, point, m_viewport.GetZoom(), m_nCount, m_pSamples);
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

void CTavinView::OnMouseLeave()
{
    m_pointer.Leave(*this);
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
