// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PlotSelection.h"

#include "view/PlotGeometry.h"

#include <algorithm>

// Moves a marker or a range over the sample lines and tells the caller which lines need another
// pen. Press, Drag and MoveByKey each copy the selection, change the markers in place and let
// ChangedSince compare the two states. A range press sets the anchor that later drags and keys
// stretch from, so it belongs before a range drag.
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
    // Compares the unclamped x, so moving on beyond the last sample is still handled and answers
    // an empty span rather than no answer.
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

namespace {

// Where key takes a marker at x (clamped) over nCount samples.
int KeyTarget(KeyMove key, int x, int nCount)
{
    const int first = PlotGeometry::kFirstSampleX;
    switch (key) {
    case KeyMove::Left:
        return PlotGeometry::ClampX(x - 1, nCount);
    case KeyMove::Right:
        return PlotGeometry::ClampX(x + 1, nCount);
    case KeyMove::TenLeft:
        return PlotGeometry::ClampX(x - 10, nCount);
    case KeyMove::TenRight:
        return PlotGeometry::ClampX(x + 10, nCount);
    case KeyMove::First:
        return first;
    case KeyMove::Last:
        return first + nCount - 1;
    }
    return x;
}

} // namespace

bool PlotSelection::HasRangeToMove() const
{
    // The anchor alone proves nothing, since a single-mode press clears the range ends but leaves
    // the anchor set.
    return m_nSingleX == -1 && m_nAnchorX != -1 && m_nRangeStartX != -1 && m_nRangeEndX != -1;
}

int PlotSelection::FreeEndX() const
{
    return m_nRangeStartX < m_nAnchorX ? m_nRangeStartX : m_nRangeEndX;
}

KeyMoveResult PlotSelection::MoveByKey(KeyMove key, SelectMode mode, int nCount)
{
    const PlotSelection before = *this;
    const int first = PlotGeometry::kFirstSampleX;
    // Markers set over a longer series may lie beyond this one: each starts from its clamp.
    int target = 0;
    if (mode == SelectMode::Single) {
        const int from = m_nSingleX != -1 ? m_nSingleX : HasRangeToMove() ? FreeEndX() : first;
        target = KeyTarget(key, PlotGeometry::ClampX(from, nCount), nCount);
        m_nRangeEndX = -1;
        m_nRangeStartX = -1;
        m_nSingleX = target;
    } else {
        if (!HasRangeToMove()) {
            // The new range starts one sample wide, so its free end is the anchor itself and the
            // key moves on from there. The marker must be read before it is cleared below.
            m_nAnchorX = m_nSingleX != -1 ? m_nSingleX : first;
            m_nRangeStartX = m_nAnchorX;
            m_nRangeEndX = m_nAnchorX;
            m_nSingleX = -1;
        }
        const int freeEnd = FreeEndX();
        // If only 5 samples are left (101 .. 105), an anchor at 110 and a free end at 120 both
        // become 105, and Left then gives 104 .. 105.
        m_nAnchorX = PlotGeometry::ClampX(m_nAnchorX, nCount);
        target = KeyTarget(key, PlotGeometry::ClampX(freeEnd, nCount), nCount);
        m_nRangeStartX = std::min(m_nAnchorX, target);
        m_nRangeEndX = std::max(m_nAnchorX, target);
    }
    return {ChangedSince(before, nCount), target};
}

// The span runs from the first changed line to the last, with unchanged lines between them
// included: changes at 110 and 150 alone give 110 .. 150. Lines beyond nCount are not compared.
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
