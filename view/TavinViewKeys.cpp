// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "framework/DC.h"
#include "framework/Wnd.h"
#include "view/TavinViewLayers.h"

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

// Scrolls the least that brings the line at one-column x (as the selection keeps it) into
// the window, if it is not. In sight means right of the value axis's strip: while the window
// is scrolled right the strip covers its first kFirstSampleX columns, so a line is brought to
// the strip's right edge, or the window all the way back to its left end.
void KeepInSight(CTavinView& view, int x)
{
    // The line's columns at the window's zoom (zoomed in a sample takes several, and all of
    // them come into sight), in the window by the view's own mapping of logical points.
    const SampleZoom& zoom = view.GetViewport().GetZoom();
    CClientDC dc(&view);
    const int index = x - PlotGeometry::kFirstSampleX;
    const int first = zoom.SampleToX(index);
    CPoint left {first, 0};
    CPoint right {std::max(first, zoom.SampleToX(index + 1) - 1), 0};
    dc.LPtoDP(&left);
    dc.LPtoDP(&right);
    CRect client;
    view.GetClientRect(&client);
    const int nMove = PlotViewport::ScrollToShow(
        left.x, right.x, client.left + PlotGeometry::kFirstSampleX, client.right);
    if (nMove == 0)
        return;
    CPoint scroll = view.GetScrollPosition();
    scroll.x += nMove;
    view.ScrollToPosition(scroll);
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
        result = m_selection.GetMarkers().MoveByKey(*move, SelectModeOf(*m_pDoc), m_nCount);
    // Rebuilt and redrawn as a release does, so the readout follows every key.
    UpdateReadout();
    ApplyExtent();
    m_buffer.Request(RedrawSamples);
    Invalidate(TRUE);
    KeepInSight(*this, result.x);
    // End on a live plot goes on to the right end, where following starts again.
    if (*move == KeyMove::Last && m_viewport.GetFollow() != PlotViewport::Follow::None)
        ScrollToRightEnd(*this);
}
