// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "framework/core/CmdUI.h"

namespace {

int ClientWidth(const CTavinView& view)
{
    CRect client;
    view.GetClientRect(&client);
    return client.Width();
}

} // namespace

void CTavinView::SetZoom(SampleZoom zoom, int nAnchorX)
{
    const SampleZoom from = m_viewport.GetZoom();
    if (!m_viewport.SetZoom(zoom))
        return;
    const CPoint scroll = GetScrollPosition();
    const int x = SampleZoom::Rescale(from, zoom, scroll.x + nAnchorX);
    // OnDraw sees the buffer's picture has another zoom and redraws it whole.
    Invalidate(TRUE);
    ApplyExtent();
    ScrollToPosition({x - nAnchorX, scroll.y});
    // Another sample may now stand under a pointer at rest, whether the plot scrolled or not.
    m_pointer.Refresh(*this, m_viewport.GetZoom(), m_nCount, m_pSamples);
}

void CTavinView::OnViewZoomIn()
{
    if (const auto zoom = m_viewport.GetZoom().In())
        SetZoom(*zoom, ClientWidth(*this) / 2);
}

void CTavinView::OnUpdateViewZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_viewport.GetZoom().In() ? TRUE : FALSE);
}

void CTavinView::OnViewZoomOut()
{
    if (const auto zoom = m_viewport.GetZoom().Out(m_nCount, ClientWidth(*this)))
        SetZoom(*zoom, ClientWidth(*this) / 2);
}

void CTavinView::OnUpdateViewZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_viewport.GetZoom().Out(m_nCount, ClientWidth(*this)) ? TRUE : FALSE);
}

void CTavinView::OnViewActualSize()
{
    SetZoom(SampleZoom(), ClientWidth(*this) / 2);
}

void CTavinView::OnUpdateViewActualSize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_viewport.GetZoom().IsActualSize() ? FALSE : TRUE);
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
        m_viewport.ResetWheel();
        return FALSE;
    }
    const int nNotches = m_viewport.TakeWheelNotches(zDelta);
    for (int n = nNotches; n > 0; --n) {
        if (const auto zoom = m_viewport.GetZoom().In())
            SetZoom(*zoom, pt.x);
    }
    for (int n = nNotches; n < 0; ++n) {
        if (const auto zoom = m_viewport.GetZoom().Out(m_nCount, ClientWidth(*this)))
            SetZoom(*zoom, pt.x);
    }
    // The scroll may have stayed where it was (at an end) while the samples moved under the
    // pointer.
    if (!(nFlags & MK_LBUTTON))
        m_pointer.Show(*this, pt, m_viewport.GetZoom(), m_nCount, m_pSamples);
    return TRUE;
}
