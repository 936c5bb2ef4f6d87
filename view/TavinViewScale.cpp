// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "framework/DC.h"
#include "framework/WinApp.h"
#include "view/TavinViewLayers.h"

// Keeps the scroll range and position in step with the plot's extent and the window's size. A
// fit-height switch, or a resize while fitted, goes through ApplyExtent, which passes the
// viewport's extent to the scroll view. A followed plot then returns to its right end, which
// depends on the client's width.
void ScrollToRightEnd(CTavinView& view)
{
    CRect client;
    view.GetClientRect(&client);
    view.ScrollToPosition(
        {view.GetViewport().RightEnd(client.Width()), view.GetScrollPosition().y});
}

void CTavinView::ApplyExtent()
{
    CRect client;
    GetClientRect(&client);
    // The extent is stored before SetScrollSizes below, so a nested call through OnSize compares
    // against the new one and can end here.
    if (!m_viewport.SetExtent(m_viewport.ScaledMaxFor(m_buffer.GetGeometry(), client.Height()),
            m_viewport.WidthFor(m_nCount, m_selection.GetLength())))
        return;
    // OnDraw sees the buffer's picture has another scale or width and redraws it whole.
    Invalidate(TRUE);
    // Last: new scroll sizes may resize the client, and the resize comes back here.
    SetScrollSizes(MM_TEXT, m_viewport.GetExtent());
    if (m_viewport.GetFollow() == PlotViewport::Follow::Following)
        ScrollToRightEnd(*this);
}

CSize CTavinView::GetPictureSize() const
{
    return {PlotGeometry::PictureWidth(m_nCount, m_selection.GetLength()),
        m_buffer.GetGeometry().PictureHeight()};
}

void CTavinView::SetFitHeight(bool bOn)
{
    if (!m_viewport.SetFitHeight(bOn, GetScrollPosition().y))
        return;
    ApplyExtent();
    // Only after ApplyExtent has set the unfitted extent, as the row may lie beyond the fitted
    // one.
    if (!bOn)
        ScrollToPosition({GetScrollPosition().x, m_viewport.GetUnfittedScrollY()});
}

void CTavinView::OnSize(UINT, int, int)
{
    if (m_viewport.GetFitHeight())
        ApplyExtent();
    // Needed even when ApplyExtent was skipped or returned early: a new width alone moves the
    // right end.
    if (m_viewport.GetFollow() == PlotViewport::Follow::Following)
        ScrollToRightEnd(*this);
}

void CTavinView::OnViewFitHeight()
{
    SetFitHeight(!m_viewport.GetFitHeight());
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kSettingsSection, kFitHeightEntry, m_viewport.GetFitHeight() ? 1 : 0);
}

void CTavinView::OnUpdateViewFitHeight(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_viewport.GetFitHeight() ? 1 : 0);
    pCmdUI->Enable(TRUE);
}
