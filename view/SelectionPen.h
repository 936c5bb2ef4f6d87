// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which pen draws the sample line at x for a selection.
enum class SelectionPen { Normal, Single, Range };

// The single marker wins over the range; the comparisons are signed, so a range whose start is
// -1 takes in every line up to its end.
constexpr SelectionPen PenOfLine(int x, int nSingleX, int nRangeStartX, int nRangeEndX)
{
    if (x == nSingleX)
        return SelectionPen::Single;
    if (nRangeStartX <= x && x <= nRangeEndX)
        return SelectionPen::Range;
    return SelectionPen::Normal;
}
