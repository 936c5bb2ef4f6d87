// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "framework/DC.h"
#include "framework/Wnd.h"

#include <algorithm>
#include <optional>

namespace {

// The selection's move for a key, none for a key that keeps its default processing.
std::optional<KeyMove> KeyMoveOf(UINT nChar, bool bControl)
{
    switch (nChar) {
    case VK_LEFT:
        return bControl ? KeyMove::TenLeft : KeyMove::Left;
    case VK_RIGHT:
        return bControl ? KeyMove::TenRight : KeyMove::Right;
    case VK_HOME:
        return KeyMove::First;
    case VK_END:
        return KeyMove::Last;
    default:
        return std::nullopt;
    }
}

} // namespace

void CTavinView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Shift changes nothing (a range's free end is what Shift stretches elsewhere too); Alt
    // is left to the window.
    const std::optional<KeyMove> move
        = GetKeyState(VK_MENU) < 0 ? std::nullopt : KeyMoveOf(nChar, GetKeyState(VK_CONTROL) < 0);
    if (!move) {
        CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // The left and right keys belong to the selection, even with nothing to select.
    if (m_nCount == 0 || !m_pDoc)
        return;
    KeyMoveResult result;
    for (UINT n = 0; n < nRepCnt; ++n)
        result = m_selection.MoveByKey(*move, CurrentSelectMode(), m_nCount);
    // Rebuilt and redrawn as a release does, so the readout follows every key.
    FinishSelection();
    KeepInSight(result.x);
}

void CTavinView::KeepInSight(int x)
{
    // The line's columns at the window's zoom (zoomed in a sample takes several, and all of
    // them come into sight), in the window by the view's own mapping of logical points.
    CClientDC dc(this);
    const int index = x - PlotGeometry::kFirstSampleX;
    const int first = m_zoom.SampleToX(index);
    CPoint left {first, 0};
    CPoint right {std::max(first, m_zoom.SampleToX(index + 1) - 1), 0};
    dc.LPtoDP(&left);
    dc.LPtoDP(&right);
    CRect client;
    GetClientRect(&client);
    CPoint scroll = GetScrollPosition();
    if (left.x < client.left)
        scroll.x += left.x - client.left;
    else if (right.x >= client.right)
        scroll.x += right.x - client.right + 1;
    else
        return;
    ScrollToPosition(scroll);
}
