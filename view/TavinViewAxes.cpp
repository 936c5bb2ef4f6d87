// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "framework/WinApp.h"
#include "view/PlotColours.h"
#include "view/Readout.h"

#include <algorithm>

namespace {

// Numbered ticks reach this far below the x axis and left of the y axis, shorter than the
// end and top ticks, which mark the count and the maximum.
constexpr int kNumberTickLength = 4;

} // namespace

AxisLayout CTavinView::PlaceLabels() const
{
    // Sample ticks stand at the columns of the picture's zoom (one per sample for pictures).
    const SampleZoom zoom = m_drawZoom;
    return PlaceAxisLabels(
        m_geometry, m_nCount, m_pDoc->GetMax(), int(m_pDoc->GetXCaption().size()),
        int(m_pDoc->GetYCaption().size()), m_bAxisNumbers,
        [zoom](int k) { return zoom.SampleToX(k); }, m_drawZoom.Columns(m_nCount),
        m_pDoc->GetRate(), !m_pDoc->IsSourceData());
}

void CTavinView::DrawAxes(CDC& dc, int nBaseline)
{
    using Geometry = PlotGeometry;
    const AxisLayout layout = PlaceLabels();
    const int nCount = m_nCount;
    const int nMax = m_pDoc->GetMax();
    const int top = m_geometry.ScaleY(nMax); // the largest stick's height
    const int lastX = Geometry::kYAxisX + m_drawZoom.Columns(nCount); // the last column's x
    const int axisY = nBaseline + 1;
    const int topY = nBaseline - top;
    if (m_bAxisNumbers)
        DrawAxisNumbers(dc, layout, nBaseline);
    CPen pen(PS_SOLID, 2, kPlotAxes);
    CPen* pOldPen = dc.SelectObject(&pen);

    dc.MoveTo(Geometry::kYAxisX, axisY);
    dc.LineTo(lastX + Geometry::kAxisOverhang, axisY);
    dc.MoveTo(Geometry::kYAxisX, axisY);
    dc.LineTo(Geometry::kYAxisX, topY - Geometry::kAxisOverhang);
    dc.SetBkColor(kPlotBackground);

    dc.MoveTo(lastX, axisY);
    dc.LineTo(lastX, axisY + Geometry::kEndTickLength);
    dc.TextOut(layout.count.left, layout.count.top, DecimalText(nCount));
    dc.TextOut(layout.xCaption.left, layout.xCaption.top, m_pDoc->GetXCaption());

    dc.MoveTo(Geometry::kYAxisX, topY);
    dc.LineTo(Geometry::kYAxisX - Geometry::kTopTickLength, topY);
    dc.TextOut(layout.maximum.left, layout.maximum.top, DecimalText(nMax));
    dc.TextOut(layout.yCaption.left, layout.yCaption.top, m_pDoc->GetYCaption());

    dc.SelectObject(pOldPen);
    // The x axis covers the bottom row of every line.
    if (&dc == m_pMemDC.get())
        m_bDrawnPensValid = false;
}

void CTavinView::DrawAxisNumbers(CDC& dc, const AxisLayout& layout, int nBaseline)
{
    using Geometry = PlotGeometry;
    const int gridEnd = Geometry::kYAxisX + m_drawZoom.Columns(m_nCount) + Geometry::kAxisOverhang;
    CPen grid(PS_SOLID, 1, kPlotGrid);
    CPen* pOldPen = dc.SelectObject(&grid);
    // The value 0 lies on the x axis, which is its grid line.
    for (const AxisTicks::Tick& tick : layout.valueTicks) {
        if (tick.nAt < nBaseline) {
            dc.MoveTo(Geometry::kFirstSampleX, tick.nAt);
            dc.LineTo(gridEnd, tick.nAt);
        }
    }
    CPen ticks(PS_SOLID, 1, kPlotAxes);
    dc.SelectObject(&ticks);
    dc.SetBkColor(kPlotBackground);
    for (const AxisTicks::Tick& tick : layout.valueTicks) {
        dc.MoveTo(Geometry::kYAxisX, tick.nAt);
        dc.LineTo(Geometry::kYAxisX - 1 - kNumberTickLength, tick.nAt);
        dc.TextOut(tick.label.left, tick.label.top, DecimalText(tick.nValue));
    }
    const int axisY = nBaseline + 1;
    for (const AxisTicks::Tick& tick : layout.sampleTicks) {
        dc.MoveTo(tick.nAt, axisY);
        dc.LineTo(tick.nAt, axisY + 1 + kNumberTickLength);
        dc.TextOut(tick.label.left, tick.label.top,
            tick.text.empty() ? DecimalText(tick.nValue) : tick.text);
    }
    dc.SelectObject(pOldPen);
}

void CTavinView::DrawGridInLineRows(int nTop, int nBottom, const std::uint16_t* pHeights)
{
    CDC& dc = *m_pMemDC;
    const CRect block = LineBlock();
    const int nBaseline = m_geometry.Baseline();
    const int gridEnd
        = PlotGeometry::kYAxisX + m_drawZoom.Columns(m_nCount) + PlotGeometry::kAxisOverhang;
    CPen grid(PS_SOLID, 1, kPlotGrid);
    for (const AxisTicks::Tick& tick : PlaceLabels().valueTicks) {
        const int y = tick.nAt;
        if (y < std::max(nTop, block.top) || y >= std::min(nBottom, block.bottom))
            continue;
        // The grid first and the lines over it, as a picture gets them.
        dc.IntersectClipRect(CRect {m_nBufferLeft, y, DrawnRight(), y + 1});
        CPen* pOldPen = dc.SelectObject(&grid);
        dc.MoveTo(PlotGeometry::kFirstSampleX, y);
        dc.LineTo(gridEnd, y);
        dc.SelectObject(pOldPen);
        dc.DrawSticks(PlotGeometry::kFirstSampleX + m_lineColumns.first, nBaseline, pHeights,
            m_linePens.data(), m_lineColumns.end - m_lineColumns.first);
        dc.ClearClip();
    }
}

bool CTavinView::AxisNumbersAtStart()
{
    const CWinApp* pApp = AfxGetApp();
    return pApp && pApp->GetProfileInt(kSettingsSection, kAxisNumbersEntry, 0) != 0;
}

void CTavinView::SetAxisNumbers(bool bOn)
{
    if (bOn == m_bAxisNumbers)
        return;
    m_bAxisNumbers = bOn;
    if (m_nCount != 0)
        m_nRedraw = RedrawBackground | RedrawAxes | RedrawSamples;
    Invalidate(TRUE);
}

void CTavinView::OnViewAxisNumbers()
{
    SetAxisNumbers(!m_bAxisNumbers);
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kSettingsSection, kAxisNumbersEntry, m_bAxisNumbers ? 1 : 0);
}

void CTavinView::OnUpdateViewAxisNumbers(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bAxisNumbers ? 1 : 0);
    pCmdUI->Enable(TRUE);
}
