// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "framework/DC.h"
#include "view/Readout.h"

int CTavinView::FittedMax() const
{
    CRect client;
    GetClientRect(&client);
    return m_geometry.FittedMax(client.Height());
}

void CTavinView::ApplyScale()
{
    const int nScaledMax = m_bFitHeight ? FittedMax() : m_geometry.GetScaleMax();
    if (nScaledMax == m_nWindowScaledMax)
        return;
    m_nWindowScaledMax = nScaledMax;
    m_nExtentY = m_nWindowScaledMax + PlotGeometry::kMarginHeight;
    // OnDraw sees the buffer's picture has another scale and redraws it whole.
    Invalidate(TRUE);
    // Last: new scroll sizes may resize the client, and the resize comes back here.
    SetScrollSizes(MM_TEXT, CSize {m_nExtentX, m_nExtentY});
}

int CTavinView::PictureWidth() const
{
    return PlotGeometry::PictureWidth(m_nCount, int(TrimmedReadout(m_strReadout).size()));
}

int CTavinView::WindowWidth() const
{
    return PlotGeometry::PictureWidth(
        m_zoom.Columns(m_nCount), int(TrimmedReadout(m_strReadout).size()));
}

CSize CTavinView::GetPictureSize() const
{
    return {PictureWidth(), m_geometry.PictureHeight()};
}

void CTavinView::ApplyPictureWidth()
{
    const int nWidth = WindowWidth();
    if (nWidth == m_nExtentX)
        return;
    m_nExtentX = nWidth;
    Invalidate(TRUE);
    SetScrollSizes(MM_TEXT, CSize {m_nExtentX, m_nExtentY});
}

void CTavinView::SetFitHeight(bool bOn)
{
    if (bOn == m_bFitHeight)
        return;
    if (bOn)
        m_nUnfittedScrollY = GetScrollPosition().y;
    m_bFitHeight = bOn;
    ApplyScale();
    if (!bOn)
        ScrollToPosition({GetScrollPosition().x, m_nUnfittedScrollY});
}

void CTavinView::OnSize(UINT, int, int)
{
    if (m_bFitHeight)
        ApplyScale();
}

void CTavinView::OnViewFitHeight()
{
    SetFitHeight(!m_bFitHeight);
}

void CTavinView::OnUpdateViewFitHeight(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bFitHeight ? 1 : 0);
    pCmdUI->Enable(TRUE);
}
