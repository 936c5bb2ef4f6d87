// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"
#include "framework/core/Pen.h"
#include "view/PlotGeometry.h"
#include "view/PlotSelection.h"
#include "view/SampleZoom.h"
#include "view/ValidRows.h"

#include <cstdint>
#include <optional>
#include <vector>

// What the window's back buffer holds and what its next paint must draw there: its size, the
// band of the plot it holds when zoomed in, the scale and zoom of its picture, the layers
// requested (the one redraw state), the rows that hold the picture (ValidRows), the pen each
// line was last drawn with, and the lines' heights at the picture's scale. The pixels live on
// a surface (CBackBuffer); this part decides what goes onto it and holds no surface itself.
class PlotBuffer
{
public:
    // The layers a paint draws into the buffer, as requested.
    enum : int {
        RedrawBackground = 1,
        RedrawAxes = 2,
        RedrawSamples = 4,
        RedrawAll = RedrawBackground | RedrawAxes | RedrawSamples
    };

    PlotBuffer();

    // Requests layers for the next paint; nothing is requested until the first request but the
    // background.
    void Request(int nLayers) { m_nRedraw |= nLayers; }
    int GetRedraw() const { return m_nRedraw; }

    // The document's maximum, the largest sample's height at one pixel per unit, after its
    // samples may have been replaced: no line drawn and no height made before is current.
    void SetSamples(int nMax);
    // The picture under the lines changed (the x axis covers their bottom row): every line is
    // drawn again at the next sample layer.
    void ForgetLines() { m_drawnPens.clear(); }
    // The scale (the largest stick's height) and the zoom of the buffer's picture; a change
    // requests every layer where there are samples (bSamples).
    void SetScale(int nScaledMax, const SampleZoom& zoom, bool bSamples);
    const PlotGeometry& GetGeometry() const { return m_geometry; }
    const SampleZoom& GetZoom() const { return m_zoom; }
    // Zoomed in, the buffer holds a band of the plot as wide as the window instead of the
    // whole width.
    bool IsBand() const { return m_zoom.IsZoomedIn(); }

    // Takes the size a paint needs (PlotGeometry::BufferSize): answers whether the bitmap must
    // be made again at GetSize(), which BitmapMade then says.
    bool Resize(PlotGeometry::Size needed);
    PlotGeometry::Size GetSize() const { return m_size; }
    // A new bitmap: none of its rows holds the picture.
    void BitmapMade() { m_validRows.Clear(); }
    // For a window that shows the logical columns nScrollX .. nScrollX + nClientWidth - 1:
    // zoomed in, the band moves once they leave it, centred on them (never left of 0); answers
    // whether it moved. Without a band the buffer's left column stays logical x 0.
    bool PlaceBand(int nScrollX, int nClientWidth);
    // The logical x of the buffer's left column.
    int GetLeft() const { return m_nLeft; }

    // Begins a paint whose layers reach nReach columns from the buffer's left, the band
    // having moved or not: a background request, a moved band or a wider reach than the
    // drawn rows have starts the picture over (no row holds it; rows are drawn when shown).
    // Answers whether the sample layer alone is to be drawn over the rows that hold the
    // picture (GetDrawnRect); every request is taken.
    bool BeginPaint(int nReach, bool bBandMoved);
    // The rows nTop .. nBottom - 1 come into view: those not drawn yet (ValidRows::Show).
    RowsToDraw Show(int nTop, int nBottom)
    {
        return m_validRows.Show(nTop, nBottom, m_size.height);
    }
    // The part of the buffer that holds the picture as it is now, in logical units.
    CRect GetDrawnRect() const;
    // The logical x right of the rows that hold the picture.
    int DrawnRight() const { return m_nLeft + m_validRows.GetRight(); }
    // The block right of the y axis, from the top of the tallest line down to the row above
    // the baseline: only the lines draw inside it.
    CRect LineBlock() const;
    // The columns of the plot (0-based) the drawn rows reach, of nCount samples.
    SampleZoom::SampleRange Columns(int nCount) const;

    // The pens of the sample lines: unselected, the single marker and the range.
    CPen* PenOf(SelectionPen pen);
    // The pen of every line of columns at zoom (zoomed out, the pen that wins among a
    // column's samples), for the lines drawn next (LinePens).
    void CollectLinePens(SampleZoom::SampleRange columns, const SampleZoom& zoom,
        const std::uint16_t* pSamples, int nCount, const PlotSelection& selection);
    // The pens of the buffer's columns for lines drawn whole, kept as the pens they are drawn
    // with.
    void TakeLinePens(const std::uint16_t* pSamples, int nCount, const PlotSelection& selection);
    // The pens of the buffer's columns for the sample layer drawn alone: null for every line
    // already drawn with its pen at the same baseline and columns (a line covers the same
    // pixels every time), all of them while the lines drawn are not known.
    void TakeChangedPens(const std::uint16_t* pSamples, int nCount, const PlotSelection& selection);
    CPen* const* LinePens() const { return m_linePens.data(); }
    SampleZoom::SampleRange LineColumns() const { return m_lineColumns; }
    // The heights of the lines of the last CollectLinePens at geometry's scale and zoom: the
    // samples themselves at one pixel per unit and one column per sample; otherwise scaled,
    // and zoomed out the tallest of a column's samples. Kept while samples, scale and columns
    // stay.
    const std::uint16_t* LineHeights(const PlotGeometry& geometry, const SampleZoom& zoom,
        const std::uint16_t* pSamples, int nCount);

private:
    // What m_scaledHeights were made for.
    struct HeightsKey
    {
        int first = 0;
        int end = 0;
        int columns = 1;
        int samples = 1;
        int scaledMax = 0;
        int scaleMax = 0;
        bool operator==(const HeightsKey&) const = default;
    };

    int m_nRedraw = RedrawBackground;
    PlotGeometry m_geometry;
    SampleZoom m_zoom;
    PlotGeometry::Size m_size;
    int m_nLeft = 0;
    ValidRows m_validRows;
    CPen m_penNormal;
    CPen m_penSingle;
    CPen m_penRange;
    // The lines drawn next: their columns and pens.
    SampleZoom::SampleRange m_lineColumns;
    std::vector<CPen*> m_linePens;
    // The pen each line was last drawn with, from m_nDrawnFirstColumn on at m_nDrawnBaseline;
    // empty while not known.
    std::vector<const CPen*> m_drawnPens;
    int m_nDrawnFirstColumn = 0;
    int m_nDrawnBaseline = 0;
    std::vector<std::uint16_t> m_scaledHeights;
    // None until made, and after the samples changed.
    std::optional<HeightsKey> m_heightsKey;
};
