// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "framework/DC.h"
#include "view/Readout.h"

#include <algorithm>
#include <cstdint>

namespace {

// A window too low for the margins still shows a plot, taller than the window.
constexpr int kMinFittedMax = 10;

} // namespace

int CTavinView::ScaleY(int v) const
{
    if (m_nScaledMax == m_nScaleMax)
        return v;
    if (m_nScaleMax <= 0)
        return 0;
    const std::int64_t scaled = 2 * std::int64_t(v) * m_nScaledMax + m_nScaleMax;
    return int(scaled / (2 * std::int64_t(m_nScaleMax)));
}

int CTavinView::FittedMax() const
{
    if (m_nScaleMax <= 0)
        return 0;
    CRect client;
    GetClientRect(&client);
    return std::max(client.Height() - kMarginHeight, std::min<int>(m_nScaleMax, kMinFittedMax));
}

void CTavinView::ApplyScale()
{
    const int nScaledMax = m_bFitHeight ? FittedMax() : m_nScaleMax;
    if (nScaledMax == m_nWindowScaledMax)
        return;
    m_nWindowScaledMax = nScaledMax;
    m_nExtentY = m_nWindowScaledMax + kMarginHeight;
    // OnDraw sees the buffer's picture has another scale and redraws it whole.
    Invalidate(TRUE);
    // Last: new scroll sizes may resize the client, and the resize comes back here.
    SetScrollSizes(MM_TEXT, CSize {m_nExtentX, m_nExtentY});
}

int CTavinView::PictureWidth() const
{
    const int nLength = int(TrimmedReadout(m_strReadout).size());
    const int nReadoutRight = nLength == 0 ? 0 : kReadoutX + kCharWidth * nLength;
    return std::max(m_nCount + kMarginWidth, nReadoutRight);
}

CSize CTavinView::GetPictureSize() const
{
    return {PictureWidth(), m_nScaleMax + kMarginHeight};
}

void CTavinView::ApplyPictureWidth()
{
    const int nWidth = PictureWidth();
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
