// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ValidRows.h"

#include <algorithm>

// Tracks the buffer's drawn rows as one block, which Show extends or replaces, answering just the
// rows still to draw; Restart empties it.
void ValidRows::Restart(int nReach)
{
    m_nValidTop = m_nValidBottom = 0;
    m_nValidRight = nReach;
}

RowsToDraw ValidRows::Show(int nShownTop, int nShownBottom, int nBufferHeight)
{
    const int top = std::clamp(nShownTop, 0, nBufferHeight);
    const int bottom = std::clamp(nShownBottom, top, nBufferHeight);
    RowsToDraw missing;
    // Touching blocks join: with 100 .. 200 valid, showing 200 .. 300 answers {200, 300} and
    // leaves 100 .. 300 valid, while 201 .. 300 replaces the block, as a gap can't be recorded.
    if (bottom < m_nValidTop || top > m_nValidBottom) {
        missing.spans[missing.count++] = {top, bottom};
        m_nValidTop = top;
        m_nValidBottom = bottom;
        return missing;
    }
    if (top < m_nValidTop)
        missing.spans[missing.count++] = {top, m_nValidTop};
    if (bottom > m_nValidBottom)
        missing.spans[missing.count++] = {m_nValidBottom, bottom};
    m_nValidTop = std::min(m_nValidTop, top);
    m_nValidBottom = std::max(m_nValidBottom, bottom);
    return missing;
}
