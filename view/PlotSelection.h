// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/SelectionPen.h"

#include <optional>

// How a press and a drag select: one sample, or a range from the press to the pointer.
enum class SelectMode { Single, Range };

// The sample lines x = first .. last (inclusive) whose pen changed; none when first > last.
struct ColumnSpan
{
    int first = 0;
    int last = -1;
    bool empty() const { return first > last; }
    bool operator==(const ColumnSpan&) const = default;
};

// A key that moves the selection: one sample either way (Left, Right), ten (with Ctrl), or to
// the first or the last sample (Home, End).
enum class KeyMove { Left, Right, TenLeft, TenRight, First, Last };

// What a key move changed: the lines whose pen changed, and the x of the marker or range end
// it moved, which the window keeps in sight.
struct KeyMoveResult
{
    ColumnSpan changed;
    int x = -1;
};

// One view's selection, moved by the left button or by keys: the single marker m_nSingleX, or the
// range m_nRangeStartX .. m_nRangeEndX stretched from m_nAnchorX. Markers are logical x coordinates
// of sample lines (PlotGeometry::kFirstSampleX + index), -1 for none, and each one set is clamped
// to the samples there were when it was set: a later, shorter series can leave it beyond them.
// m_nLastX is the unclamped x of the last handled press or move.
class PlotSelection
{
public:
    // A press at logical x over nCount samples (at least 1): in single mode the marker goes to
    // the clamped x and the range is cleared; in range mode the marker is cleared and the
    // range and its anchor start at the clamped x. Handled even at the last handled x, which
    // it becomes. Answers the lines whose pen changed.
    ColumnSpan Press(int x, SelectMode mode, int nCount);
    // A move to x with the button held: nothing at the last handled x (no answer); otherwise
    // the marker moves there (single mode), or the range runs from the anchor to the clamped x,
    // in either direction, by the unclamped x against the anchor (range mode; without an
    // anchor the range starts at -1, which takes in every line up to its end). Answers the
    // lines whose pen changed, possibly none.
    std::optional<ColumnSpan> Drag(int x, SelectMode mode, int nCount);
    // A key over nCount samples (at least 1); every x it sets is clamped to the samples.
    // Single mode: the marker moves by the key from where it is, or else from the range's free
    // end, or else from sample 0; the range is cleared. Range mode: the range's free end (the
    // end that is not its anchor) moves by the key and the range runs from the anchor to it,
    // in either direction. Without a range to move (none pressed, or the single marker set
    // since) the first key starts one there: its anchor at the single marker, or else at
    // sample 0, which it clears. The last handled x of presses and moves stays as it was.
    KeyMoveResult MoveByKey(KeyMove key, SelectMode mode, int nCount);
    // The pen of the line at x.
    SelectionPen PenAt(int x) const
    {
        return PenOfLine(x, m_nSingleX, m_nRangeStartX, m_nRangeEndX);
    }

    int GetSingleX() const { return m_nSingleX; }
    int GetAnchorX() const { return m_nAnchorX; }
    int GetRangeStartX() const { return m_nRangeStartX; }
    int GetRangeEndX() const { return m_nRangeEndX; }
    int GetLastX() const { return m_nLastX; }

private:
    // Whether a range with its anchor is there for a key to move, and no single marker since.
    bool HasRangeToMove() const;
    // The end of the range that is not its anchor.
    int FreeEndX() const;
    // The lines of nCount whose pen differs between the selection before and now.
    ColumnSpan ChangedSince(const PlotSelection& before, int nCount) const;

    int m_nSingleX = -1;
    int m_nAnchorX = -1;
    int m_nRangeStartX = -1;
    int m_nRangeEndX = -1;
    int m_nLastX = -1;
};
