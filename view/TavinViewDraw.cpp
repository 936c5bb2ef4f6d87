// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "framework/core/Brush.h"
#include "view/PlotColours.h"
#include "view/Readout.h"
#include "view/TavinViewLayers.h"

#include <algorithm>

namespace {

constexpr COLORREF kBackground = kPlotBackground;

// Rows of the buffer drawn and copied to the window at a time: a strip stays in the
// processor's cache between the two.
constexpr int kStripRows = 64;

// The sample lines of buffer's last collected pens with ppPens (null: skipped), then the
// readout.
void DrawSampleLayer(const PlotLayers& layers, PlotBuffer& buffer, const std::uint16_t* pSamples,
    CPen* const* ppPens)
{
    const SampleZoom::SampleRange columns = buffer.LineColumns();
    const int nBaseline = layers.geometry.Baseline();
    layers.dc.DrawSticks(PlotGeometry::kFirstSampleX + columns.first, nBaseline,
        buffer.LineHeights(layers.geometry, layers.zoom, pSamples, layers.nCount), ppPens,
        columns.end - columns.first);
    layers.dc.TextOut(
        PlotGeometry::kReadoutX, nBaseline + PlotGeometry::kReadoutBelowBaseline, layers.readout);
}

// What a full redraw puts into the buffer, but straight onto the page or picture: a vector
// device keeps every line and text sharp at its own resolution, and an image needs no buffer
// beside it. The window's size plays no part: every page and file is the same picture.
void DrawPicture(const PlotLayers& layers, PlotBuffer& buffer, const std::uint16_t* pSamples,
    const PlotSelection& selection, CSize picture)
{
    CDC& dc = layers.dc;
    CRect area {0, 0, picture.cx, picture.cy};
    CRect box;
    if (dc.GetClipBox(&box)) {
        area = {std::max(area.left, box.left), std::max(area.top, box.top),
            std::min(area.right, box.right), std::min(area.bottom, box.bottom)};
    }
    CBrush brush(kBackground);
    dc.FillRect(area, &brush);
    if (layers.nCount != 0) {
        DrawAxes(layers);
        buffer.CollectLinePens({0, layers.nCount}, layers.zoom, pSamples, layers.nCount, selection);
        DrawSampleLayer(layers, buffer, pSamples, buffer.LinePens());
    }
}

// Draws into the buffer's rows nTop .. nBottom - 1, as wide as the drawn rows, every layer
// but the lines' block (PlotBuffer::LineBlock): the background, the axes and their labels,
// and the readout; the background only without samples.
void DrawRowsAroundLines(const PlotLayers& layers, PlotBuffer& buffer, int nTop, int nBottom)
{
    CDC& dc = layers.dc;
    const int nLeft = buffer.GetLeft();
    const int nRight = buffer.DrawnRight();
    dc.IntersectClipRect(CRect {nLeft, nTop, nRight, nBottom});
    CBrush brush(kBackground);
    const CRect all {nLeft, 0, nRight, buffer.GetSize().height};
    if (layers.nCount == 0) {
        dc.FillRect(all, &brush);
    } else {
        const CRect block = buffer.LineBlock();
        dc.FillRect(CRect {all.left, 0, all.right, block.top}, &brush);
        dc.FillRect(CRect {all.left, block.top, block.left, block.bottom}, &brush);
        dc.FillRect(CRect {all.left, block.bottom, all.right, all.bottom}, &brush);
        DrawAxes(layers);
        // The x axis covers the bottom row of every line.
        buffer.ForgetLines();
        dc.TextOut(PlotGeometry::kReadoutX,
            layers.geometry.Baseline() + PlotGeometry::kReadoutBelowBaseline, layers.readout);
    }
    dc.ClearClip();
}

// The grid rows among nTop .. nBottom - 1 inside the lines' block, with the lines over them
// again, after DrawLineRows cleared the block: the pixels a picture gets there.
void DrawGridInLineRows(const PlotLayers& layers, const PlotBuffer& buffer, int nTop, int nBottom,
    const std::uint16_t* pHeights)
{
    CDC& dc = layers.dc;
    const CRect block = buffer.LineBlock();
    const int nBaseline = layers.geometry.Baseline();
    const int nMax = layers.doc.GetMax();
    const int gridEnd
        = PlotAxes::LinesOf(layers.geometry, layers.zoom, layers.nCount, nMax).gridEnd;
    const SampleZoom::SampleRange columns = buffer.LineColumns();
    CPen grid(PS_SOLID, 1, kPlotGrid);
    const AxisLayout layout = layers.axes.Place(layers.geometry, layers.zoom, layers.nCount, nMax,
        int(layers.doc.GetXCaption().size()), int(layers.doc.GetYCaption().size()),
        layers.doc.GetRate(), !layers.doc.IsSourceData());
    for (const AxisTicks::Tick& tick : layout.valueTicks) {
        const int y = tick.nAt;
        if (y < std::max(nTop, block.top) || y >= std::min(nBottom, block.bottom))
            continue;
        // The grid first and the lines over it, as a picture gets them.
        dc.IntersectClipRect(CRect {buffer.GetLeft(), y, buffer.DrawnRight(), y + 1});
        CPen* pOldPen = dc.SelectObject(&grid);
        dc.MoveTo(PlotGeometry::kFirstSampleX, y);
        dc.LineTo(gridEnd, y);
        dc.SelectObject(pOldPen);
        dc.DrawSticks(PlotGeometry::kFirstSampleX + columns.first, nBaseline, pHeights,
            buffer.LinePens(), columns.end - columns.first);
        dc.ClearClip();
    }
}

// Draws the lines' block in rows nTop .. nBottom - 1 with the pens of the last TakeLinePens
// and pHeights: the lines and the background around them, in one pass, each row once.
void DrawLineRows(const PlotLayers& layers, const PlotBuffer& buffer, int nTop, int nBottom,
    const std::uint16_t* pHeights)
{
    if (nTop >= nBottom)
        return;
    CDC& dc = layers.dc;
    dc.IntersectClipRect(CRect {buffer.GetLeft(), nTop, buffer.DrawnRight(), nBottom});
    CBrush brush(kBackground);
    const CRect block = buffer.LineBlock();
    const SampleZoom::SampleRange columns = buffer.LineColumns();
    dc.DrawSticks(PlotGeometry::kFirstSampleX + columns.first, layers.geometry.Baseline(), pHeights,
        buffer.LinePens(), columns.end - columns.first, &brush, &block);
    dc.ClearClip();
    if (layers.axes.HasNumbers())
        DrawGridInLineRows(layers, buffer, nTop, nBottom, pHeights);
}

} // namespace

void CTavinView::OnDraw(CDC* pDC)
{
    if (!m_pDoc || !pDC)
        return;
    const CString& readout = m_selection.GetReadout();
    const PlotSelection& selection = m_selection.GetMarkers();
    if (pDC->IsPicture()) {
        // One pixel per unit, whatever the window's scale and zoom; the window's own state is
        // kept.
        PlotGeometry geometry = m_buffer.GetGeometry();
        geometry.SetScaledMax(geometry.GetScaleMax());
        const SampleZoom zoom;
        const PlotLayers layers {*pDC, *m_pDoc, m_nCount, geometry, zoom, m_axes, readout};
        DrawPicture(layers, m_buffer, m_pSamples, selection, GetPictureSize());
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int cw = client.Width();
    const int ch = client.Height();
    // Printing and pictures keep one pixel per unit; only the window shows a fitted or zoomed
    // plot.
    const bool bWindow = IsPaintingWindow();
    m_buffer.SetScale(bWindow ? m_viewport.GetScaledMax() : m_buffer.GetGeometry().GetScaleMax(),
        bWindow ? m_viewport.GetZoom() : SampleZoom(), m_nCount != 0);
    const PlotGeometry& geometry = m_buffer.GetGeometry();
    // Zoomed in, the plot may be many windows wide: the buffer holds a band around the part
    // in view instead, which keeps a full redraw to the window's width and the memory to a
    // window's.
    const PlotGeometry::Size needed {
        m_buffer.IsBand() ? cw : std::max(cw, int(m_viewport.GetExtent().cx)),
        std::max(ch, geometry.ExtentY())};
    if (m_buffer.Resize(needed))
        m_buffer.CreateBackBuffer(pDC);
    CDC* pMemDC = m_buffer.GetSurface();
    if (!pMemDC)
        return;
    const CPoint org = pDC->GetViewportOrg();
    // Wherever the window was scrolled or zoomed to, a live plot follows when it shows the
    // right end and stops where it does not.
    if (bWindow)
        m_viewport.FollowAt(-org.x, cw);
    const bool bBandMoved = m_buffer.PlaceBand(-org.x, cw);
    if (bBandMoved)
        pMemDC->SetViewportOrg(-m_buffer.GetLeft(), 0);
    // How far right the layers can reach: the larger of the client area and the plot, and the
    // readout, counted at 12 units a character as the labels are; the whole band.
    const int nBufferWidth = m_buffer.GetSize().width;
    const int nReach = m_buffer.IsBand()
        ? nBufferWidth
        : std::min(
            nBufferWidth, std::max(needed.width, PlotGeometry::ReadoutRight(int(kReadoutWidth))));
    const PlotLayers layers {
        *pMemDC, *m_pDoc, m_nCount, geometry, m_buffer.GetZoom(), m_axes, readout};
    // A full redraw draws the rows the window shows; the others are drawn when they come into
    // view. Rows drawn less wide than the layers now reach are drawn again. The sample layer
    // alone draws every line whose selection pen changed since it was drawn (all of them over
    // a picture that is not intact), then the readout: each line covers the same pixels every
    // time, so the buffer ends up as a full redraw leaves it.
    if (m_buffer.BeginPaint(nReach, bBandMoved)) {
        pMemDC->IntersectClipRect(m_buffer.GetDrawnRect());
        m_buffer.TakeChangedPens(m_pSamples, m_nCount, selection);
        DrawSampleLayer(layers, m_buffer, m_pSamples, m_buffer.LinePens());
        pMemDC->ClearClip();
    }
    // The rows shown that are not drawn yet: those shown, or those above and below the ones
    // drawn.
    const RowsToDraw missing = m_buffer.Show(-org.y, -org.y + ch);
    for (int i = 0; i < missing.count; ++i)
        DrawRowsAroundLines(layers, m_buffer, missing.spans[i].top, missing.spans[i].bottom);
    const bool bLines = missing.count != 0 && m_nCount != 0;
    if (bLines)
        m_buffer.TakeLinePens(m_pSamples, m_nCount, selection);
    const std::uint16_t* pHeights = bLines
        ? m_buffer.LineHeights(geometry, m_buffer.GetZoom(), m_pSamples, m_nCount)
        : nullptr;
    // The lines a strip of rows at a time, each strip copied to the window while its pixels
    // are still in the processor's cache. Strips end on multiples of kStripRows, whole device
    // rows at the usual scale factors, so that no row between two strips is left out.
    for (int y = -org.y, end = 0; y < -org.y + ch; y = end) {
        end = std::min((y / kStripRows + 1) * kStripRows, -org.y + ch);
        for (int i = 0; bLines && i < missing.count; ++i) {
            const RowSpan& rows = missing.spans[i];
            DrawLineRows(
                layers, m_buffer, std::max(y, rows.top), std::min(end, rows.bottom), pHeights);
        }
        pDC->BitBlt(-org.x, y, cw, end - y, pMemDC, -org.x, y, SRCCOPY);
    }
    // Scrolled or zoomed, the axes stay in sight: drawn over the copy, never into the buffer,
    // so that the buffer keeps the whole plot's picture.
    const PlotAxes::Strips strips = PlotAxes::StripsOf(geometry, {-org.x, -org.y}, {cw, ch});
    if (m_nCount != 0 && (strips.bValue || strips.bSample)) {
        const PlotLayers window {
            *pDC, *m_pDoc, m_nCount, geometry, m_buffer.GetZoom(), m_axes, readout};
        m_strips.Paint(window, strips, org, cw, ch);
    }
}
