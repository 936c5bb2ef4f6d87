// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PlotSelection.h"

#include "view/PlotGeometry.h"

#include <algorithm>

ColumnSpan PlotSelection::Press(int x, SelectMode mode, int nCount)
{
    const PlotSelection before = *this;
    // A press at the x of the last press or move counts too: dropping it would keep an old
    // anchor, and the next drag would build a range the user never chose.
    m_nLastX = x;
    const int clamped = PlotGeometry::ClampX(x, nCount);
    if (mode == SelectMode::Single) {
        m_nRangeEndX = -1;
        m_nRangeStartX = -1;
        m_nSingleX = clamped;
    } else {
        m_nSingleX = -1;
        m_nRangeEndX = clamped;
        m_nRangeStartX = clamped;
        m_nAnchorX = clamped;
    }
    return ChangedSince(before, nCount);
}

std::optional<ColumnSpan> PlotSelection::Drag(int x, SelectMode mode, int nCount)
{
    if (x == m_nLastX)
        return std::nullopt;
    const PlotSelection before = *this;
    m_nLastX = x;
    const int clamped = PlotGeometry::ClampX(x, nCount);
    if (mode == SelectMode::Single) {
        m_nSingleX = clamped;
    } else if (x < m_nAnchorX) {
        m_nRangeEndX = m_nAnchorX;
        m_nRangeStartX = clamped;
    } else {
        m_nRangeStartX = m_nAnchorX;
        m_nRangeEndX = clamped;
    }
    return ChangedSince(before, nCount);
}

ColumnSpan PlotSelection::ChangedSince(const PlotSelection& before, int nCount) const
{
    ColumnSpan changed;
    bool bAny = false;
    for (int x = PlotGeometry::kFirstSampleX; x < PlotGeometry::kFirstSampleX + nCount; ++x) {
        if (before.PenAt(x) != PenAt(x)) {
            changed.first = bAny ? changed.first : x;
            changed.last = x;
            bAny = true;
        }
    }
    return changed;
}
