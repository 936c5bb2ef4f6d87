// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "framework/core/CmdUI.h"

namespace {

// One notch of a mouse wheel; a touchpad sends the same turn in smaller parts.
constexpr int kWheelNotch = 120;

int ClientWidth(const CTavinView& view)
{
    CRect client;
    view.GetClientRect(&client);
    return client.Width();
}

} // namespace

void CTavinView::SetZoom(SampleZoom zoom, int nAnchorX)
{
    if (zoom == m_zoom)
        return;
    const CPoint scroll = GetScrollPosition();
    const int x = SampleZoom::Rescale(m_zoom, zoom, scroll.x + nAnchorX);
    m_zoom = zoom;
    // OnDraw sees the buffer's picture has another zoom and redraws it whole.
    Invalidate(TRUE);
    ApplyPictureWidth();
    ScrollToPosition({x - nAnchorX, scroll.y});
    // Another sample may now stand under a pointer at rest, whether the plot scrolled or not.
    if (m_bShowingPointerValue)
        ShowValueUnderPointer(m_pointerShown);
}

void CTavinView::OnViewZoomIn()
{
    if (const auto zoom = m_zoom.In())
        SetZoom(*zoom, ClientWidth(*this) / 2);
}

void CTavinView::OnUpdateViewZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_zoom.In() ? TRUE : FALSE);
}

void CTavinView::OnViewZoomOut()
{
    if (const auto zoom = m_zoom.Out(m_nCount, ClientWidth(*this)))
        SetZoom(*zoom, ClientWidth(*this) / 2);
}

void CTavinView::OnUpdateViewZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_zoom.Out(m_nCount, ClientWidth(*this)) ? TRUE : FALSE);
}

void CTavinView::OnViewActualSize()
{
    SetZoom(SampleZoom(), ClientWidth(*this) / 2);
}

void CTavinView::OnUpdateViewActualSize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_zoom.IsActualSize() ? FALSE : TRUE);
}

void CTavinView::OnViewFitWidth()
{
    if (m_nCount != 0)
        SetZoom(SampleZoom::FitWidth(m_nCount, ClientWidth(*this)), 0);
}

void CTavinView::OnUpdateViewFitWidth(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nCount != 0 ? TRUE : FALSE);
}

BOOL CTavinView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (!(nFlags & MK_CONTROL)) {
        m_nWheelDelta = 0;
        return FALSE;
    }
    m_nWheelDelta += zDelta;
    for (; m_nWheelDelta >= kWheelNotch; m_nWheelDelta -= kWheelNotch) {
        if (const auto zoom = m_zoom.In())
            SetZoom(*zoom, pt.x);
    }
    for (; m_nWheelDelta <= -kWheelNotch; m_nWheelDelta += kWheelNotch) {
        if (const auto zoom = m_zoom.Out(m_nCount, ClientWidth(*this)))
            SetZoom(*zoom, pt.x);
    }
    // The scroll may have stayed where it was (at an end) while the samples moved under the
    // pointer.
    if (!(nFlags & MK_LBUTTON))
        ShowValueUnderPointer(pt);
    return TRUE;
}
