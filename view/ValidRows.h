// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

// Rows top .. bottom - 1 of the back buffer.
struct RowSpan
{
    int top = 0;
    int bottom = 0;
    bool operator==(const RowSpan&) const = default;
};

// The rows to draw after some came into view: at most two spans, in the order given.
struct RowsToDraw
{
    std::array<RowSpan, 2> spans;
    int count = 0;
};

// Which part of the back buffer holds the picture as it is now: the rows m_nValidTop ..
// m_nValidBottom - 1, from the left edge to m_nValidRight. The valid rows are always one
// block: rows are drawn only when they come into view, and a block of rows shown apart from
// the valid ones replaces them.
class ValidRows
{
public:
    // No row holds the picture and none is drawn at any width (a new bitmap).
    void Clear() { m_nValidTop = m_nValidBottom = m_nValidRight = 0; }
    // The picture changes all over: no row holds it, and rows are drawn nReach wide from now.
    void Restart(int nReach);
    // The rows nShownTop .. nShownBottom - 1 (clamped to 0 .. nBufferHeight) come into view:
    // answers those among them that are not valid and takes them as valid, since the caller
    // draws them now. Rows shown apart from the valid block replace it.
    RowsToDraw Show(int nShownTop, int nShownBottom, int nBufferHeight);

    int GetTop() const { return m_nValidTop; }
    int GetBottom() const { return m_nValidBottom; }
    int GetRight() const { return m_nValidRight; }

private:
    int m_nValidTop = 0;
    int m_nValidBottom = 0;
    int m_nValidRight = 0;
};
