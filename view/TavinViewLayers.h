// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the view's own files share: the layers of one picture as they are drawn through a CDC.

#include "document/TavinDoc.h"
#include "framework/core/Afx.h"
#include "view/PlotAxes.h"
#include "view/PlotGeometry.h"
#include "view/PlotSelection.h"
#include "view/SampleZoom.h"

class CDC;
class CTavinView;

// One picture being drawn: onto dc, at geometry's scale and zoom, of doc's nCount samples with
// their axes and readout.
struct PlotLayers
{
    CDC& dc;
    const CTavinDoc& doc;
    int nCount = 0;
    const PlotGeometry& geometry;
    const SampleZoom& zoom;
    const PlotAxes& axes;
    const CString& readout;
};

// The axes layer, or one axis of it (parts): the numbered ticks and the value grid when on
// (before the lines, which stand over the grid), then the axes, their end ticks, the count and
// maximum labels and the captions.
void DrawAxes(const PlotLayers& layers, PlotAxes::Parts parts = PlotAxes::Parts::Both);

// The logical x of point (client coordinates of view's window), as the view maps it.
int LogicalX(CTavinView& view, CPoint point);

// Scrolls view's window to the right end of its plot (PlotViewport::RightEnd), the vertical
// position kept.
void ScrollToRightEnd(CTavinView& view);

// The document's selection mode as the selection takes it.
inline SelectMode SelectModeOf(const CTavinDoc& doc)
{
    return doc.GetSelectMode() == SelectSingle ? SelectMode::Single : SelectMode::Range;
}
