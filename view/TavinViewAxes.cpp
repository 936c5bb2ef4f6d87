// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "framework/WinApp.h"
#include "view/PlotColours.h"
#include "view/Readout.h"
#include "view/TavinViewLayers.h"

namespace {

// Numbered ticks reach this far below the x axis and left of the y axis, shorter than the
// end and top ticks, which mark the count and the maximum.
constexpr int kNumberTickLength = 4;

// The numbered ticks, their labels and, with both parts, the value grid (before the lines,
// which stand over the grid).
void DrawAxisNumbers(const PlotLayers& layers, const AxisLayout& layout,
    const PlotAxes::Lines& lines, PlotAxes::Parts parts)
{
    using Geometry = PlotGeometry;
    // The order matters: grid lines go down first, so the ticks and labels drawn after them stay
    // on top.
    CDC& dc = layers.dc;
    const bool bValue = parts != PlotAxes::Parts::Sample;
    const bool bSample = parts != PlotAxes::Parts::Value;
    const int nBaseline = layers.geometry.Baseline();
    CPen grid(PS_SOLID, 1, kPlotGrid);
    CPen* pOldPen = dc.SelectObject(&grid);
    // The value 0 lies on the x axis, which is its grid line.
    for (const AxisTicks::Tick& tick : layout.valueTicks) {
        // y grows downwards, so a smaller nAt lies above the baseline. Grid lines are drawn only
        // when both parts are asked for together; a call for one axis alone gets its ticks and
        // labels without them.
        if (tick.nAt < nBaseline && parts == PlotAxes::Parts::Both) {
            dc.MoveTo(Geometry::kFirstSampleX, tick.nAt);
            dc.LineTo(lines.gridEnd, tick.nAt);
        }
    }
    CPen ticks(PS_SOLID, 1, kPlotAxes);
    dc.SelectObject(&ticks);
    dc.SetBkColor(kPlotBackground);
    for (const AxisTicks::Tick& tick : layout.valueTicks) {
        if (!bValue)
            break;
        dc.MoveTo(Geometry::kYAxisX, tick.nAt);
        // The extra 1 makes up for LineTo leaving out its end point: with a length of 4 the tick
        // covers kYAxisX to kYAxisX - 4.
        dc.LineTo(Geometry::kYAxisX - 1 - kNumberTickLength, tick.nAt);
        dc.TextOut(tick.label.left, tick.label.top, DecimalText(tick.nValue));
    }
    for (const AxisTicks::Tick& tick : layout.sampleTicks) {
        if (!bSample)
            break;
        dc.MoveTo(tick.nAt, lines.axisY);
        dc.LineTo(tick.nAt, lines.axisY + 1 + kNumberTickLength);
        // A tick that brings its own text shows that; otherwise its value is written as a decimal
        // number.
        dc.TextOut(tick.label.left, tick.label.top,
            tick.text.empty() ? DecimalText(tick.nValue) : tick.text);
    }
    // The caller's pen goes back before the two local pens are destroyed, so the device context is
    // never left holding a dead one.
    dc.SelectObject(pOldPen);
}

} // namespace

void DrawAxes(const PlotLayers& layers, PlotAxes::Parts parts)
{
    using Geometry = PlotGeometry;
    CDC& dc = layers.dc;
    const CTavinDoc& doc = layers.doc;
    const bool bValue = parts != PlotAxes::Parts::Sample;
    const bool bSample = parts != PlotAxes::Parts::Value;
    const int nCount = layers.nCount;
    const int nMax = doc.GetMax();
    // The layout is worked out for both axes whatever parts says, so an axis drawn alone gets the
    // same positions as in a full drawing. The captions go in as character counts, not as measured
    // widths.
    const AxisLayout layout = layers.axes.Place(layers.geometry, layers.zoom, nCount, nMax,
        int(doc.GetXCaption().size()), int(doc.GetYCaption().size()), doc.GetRate(),
        !doc.IsSourceData());
    const PlotAxes::Lines lines = PlotAxes::LinesOf(layers.geometry, layers.zoom, nCount, nMax);
    // Drawn before the axes, so that the two-pixel axis lines cover the places where grid lines
    // and ticks meet them.
    if (layers.axes.HasNumbers())
        DrawAxisNumbers(layers, layout, lines, parts);
    CPen pen(PS_SOLID, 2, kPlotAxes);
    CPen* pOldPen = dc.SelectObject(&pen);

    if (bSample) {
        dc.MoveTo(Geometry::kYAxisX, lines.axisY);
        dc.LineTo(lines.lastX + Geometry::kAxisOverhang, lines.axisY);
    }
    if (bValue) {
        dc.MoveTo(Geometry::kYAxisX, lines.axisY);
        dc.LineTo(Geometry::kYAxisX, lines.topY - Geometry::kAxisOverhang);
    }
    // Set here as well because DrawAxisNumbers, which sets the same colour, runs only when the
    // numbers are on.
    dc.SetBkColor(kPlotBackground);

    if (bSample) {
        dc.MoveTo(lines.lastX, lines.axisY);
        dc.LineTo(lines.lastX, lines.axisY + Geometry::kEndTickLength);
        dc.TextOut(layout.count.left, layout.count.top, DecimalText(nCount));
        dc.TextOut(layout.xCaption.left, layout.xCaption.top, doc.GetXCaption());
    }
    if (bValue) {
        dc.MoveTo(Geometry::kYAxisX, lines.topY);
        dc.LineTo(Geometry::kYAxisX - Geometry::kTopTickLength, lines.topY);
        dc.TextOut(layout.maximum.left, layout.maximum.top, DecimalText(nMax));
        dc.TextOut(layout.yCaption.left, layout.yCaption.top, doc.GetYCaption());
    }

    dc.SelectObject(pOldPen);
}

void CTavinView::SetAxisNumbers(bool bOn)
{
    if (!m_axes.SetNumbers(bOn))
        return;
    // All three layers are requested because switching off has to wipe the old grid and labels,
    // which only a fresh background does, and the axes and sticks must then be drawn over it
    // again. Without samples no layer is requested, but the window is still repainted.
    if (m_nCount != 0)
        m_buffer.Request(RedrawBackground | RedrawAxes | RedrawSamples);
    Invalidate(TRUE);
}

void CTavinView::OnViewAxisNumbers()
{
    SetAxisNumbers(!m_axes.HasNumbers());
    // The state is read back after the switch, so the profile gets the new value. Only this
    // command writes it; SetAxisNumbers called directly leaves the stored choice alone. Views
    // already open keep their own state, since the entry is read in OnInitialUpdate.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kSettingsSection, kAxisNumbersEntry, m_axes.HasNumbers() ? 1 : 0);
}

void CTavinView::OnUpdateViewAxisNumbers(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_axes.HasNumbers() ? 1 : 0);
    pCmdUI->Enable(TRUE);
}
