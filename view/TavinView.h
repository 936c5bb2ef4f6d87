// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/ScrollView.h"
#include "view/AxisStrips.h"
#include "view/BackBuffer.h"
#include "view/PlotAxes.h"
#include "view/PlotViewport.h"
#include "view/PointerValue.h"
#include "view/SelectionReadout.h"

#include <cstdint>
#include <optional>

class CDC;
class CTavinDoc;

// The plot of a CTavinDoc: one vertical line per sample (sample i at x = i + kFirstSampleX) on
// the baseline y = maximum + 40, the axes with their ticks and labels, and the readout line
// under the plot, placed as PlotGeometry says. Logical units are pixels of the scrolling area,
// which is (count + kMarginWidth) x (maximum + kMarginHeight), made wider where the readout of
// a short series would reach past it (PictureWidth).
//
// Heights are one pixel per unit, unless View > Fit Height is on for the view: then the
// largest sample's stick is as tall as makes the whole plot, its labels and the readout fill
// the window's height, every stick is scaled alike (PlotGeometry::ScaleY), and the area is
// (count + 140) x the window's height. Printing and pictures always get one pixel per unit.
// With View > Axis Numbers on for the view, both axes get numbered ticks and the values a grid
// behind the lines (AxisLayout), in the window and in whatever it prints or exports.
//
// Along the samples the window shows one column per sample unless the view is zoomed
// (SampleZoom, View > Zoom In, Zoom Out, Actual Size, Fit Width, Ctrl+wheel): then every
// sample takes several columns, or several share one, and the area is as wide as the columns
// and the margins. The mouse maps through the zoom to the samples (a column stands for its
// first sample), so the selection, the readout and the value under the pointer are those of
// one column per sample. Printing and pictures always get one column per sample. Zoomed in,
// the back buffer holds a band of the plot around the visible part, drawn again when the
// window scrolls out of it.
//
// In a window the view draws into a back buffer in three layers, each only when requested in
// m_nRedraw and only in the rows the window has shown since (the others when they come into
// view), and every paint is one copy of the visible block from the buffer. A page or a
// picture file (CDC::IsPicture) takes the same layers drawn straight onto it instead, lines
// and text as shapes on a vector device; the buffer is not touched. The left mouse button
// marks one sample or a range (by the document's selection mode, kept in a PlotSelection);
// each view keeps its own selection and readout. The view wires these parts to the
// framework's events and painting.
//
// The view's parts, each plain C++ with its own tests: the back buffer and what it has drawn
// (CBackBuffer over PlotBuffer), what the window shows (PlotViewport), the selection and its
// readout (SelectionReadout) and the axes (PlotAxes). The view keeps the handlers, forwards to
// the parts and draws what they say through CDC.
class CTavinView : public CScrollView
{
public:
    // Layer bits of m_nRedraw, the back buffer's requests (PlotBuffer::GetRedraw).
    enum : int {
        RedrawBackground = PlotBuffer::RedrawBackground,
        RedrawAxes = PlotBuffer::RedrawAxes,
        RedrawSamples = PlotBuffer::RedrawSamples
    };

    // Sample i's line stands at x = kFirstSampleX + i, in logical units (PlotGeometry has the
    // plot's other placements).
    static constexpr int kFirstSampleX = PlotGeometry::kFirstSampleX;

    // Binds the document and synchronises; the base then calls OnUpdate.
    void OnInitialUpdate() override;
    // Synchronises from the document and invalidates the whole view.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // On a window: draws the pending layers into the back buffer, then copies the client-sized
    // block at the scroll position to pDC. On a page or picture: draws the background over the
    // whole picture (GetPictureSize) at one pixel per unit (within pDC's clip box), then, with
    // samples, the axes and the sample layer straight onto pDC. Draws nothing
    // before the initial update or without a surface.
    void OnDraw(CDC* pDC) override;

    // File > Export...: asks for a file (PNG, SVG, PDF or CSV) and writes it as ExportPlot
    // does; a failure is reported in a message box.
    void OnFileExport();

    // Declines the erase (FALSE): the copy in OnDraw covers the whole client area.
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // A press marks the sample under the pointer (single mode) or starts a range there; it is
    // handled even at the x of the last handled press or move. The message pane goes back to
    // its idle text if it showed the sample under the pointer.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    // With the left button held, moves the marker or stretches the range from its anchor, in
    // either direction; a move at the x of the last handled one changes nothing. Without a
    // button, shows the sample under the pointer in the status bar and changes nothing else
    // (the window sends such a move too when the plot moves under a pointer at rest).
    void OnMouseMove(UINT nFlags, CPoint point) override;
    // Rebuilds the readout from the selection; the area is made as wide as it needs and the
    // sample layer redrawn.
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    // Left and Right move the single marker, or the range's free end, by one sample (with
    // Ctrl by ten), Home and End to the first and the last sample (PlotSelection::MoveByKey);
    // then the readout is rebuilt as on a release and the window scrolls to keep the moved
    // line in sight. The value under the pointer is left to the pointer. Shift changes nothing;
    // other keys, and these with Alt, keep the window's default processing (Page Up and Down
    // scroll).
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // Puts the message pane back to its idle text after a move without a button showed the
    // sample under the pointer there ("Sample 417: 1203", clamped as a press is).
    void OnMouseLeave() override;

    // Rebuilds the readout from the selection of the document's mode
    // (SelectionReadout::Update).
    void UpdateReadout();

    // The status bar's readout pane: the readout without its trailing blanks.
    void OnUpdateIndicatorReadout(CCmdUI* pCmdUI);
    // The status bar's live pane: the document's words, after kNotFollowing while a live
    // window has been scrolled or zoomed away from the newest samples.
    void OnUpdateIndicatorLive(CCmdUI* pCmdUI);
    static constexpr const char* kNotFollowing = "Scrolled back, ";
    // View > Fit Height switches this view's scale; the item is checked while it is on. The
    // choice is kept as the one new views start with.
    void OnViewFitHeight();
    void OnUpdateViewFitHeight(CCmdUI* pCmdUI);
    // View > Axis Numbers switches this view's numbered ticks (and the value grid); the item is
    // checked while they are on. The choice is kept as the one new views start with.
    void OnViewAxisNumbers();
    void OnUpdateViewAxisNumbers(CCmdUI* pCmdUI);
    // The numbered ticks on both axes and the light grid lines at the value ticks, in the window
    // and in everything printed or exported from this view; the plot is redrawn whole. A new
    // view starts with the choice kept in the application's profile.
    void SetAxisNumbers(bool bOn);
    // The profile's section and entry of the state new views start with.
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kAxisNumbersEntry = "AxisNumbers";
    static constexpr const char* kFitHeightEntry = "FitHeight";
    // A view made by a command of source (a spectrum's, from source's window) starts with
    // source's Fit Height.
    void TakeStateFrom(const CView& source) override;
    // Fit Height on or off: the plot is rescaled and redrawn whole; going off scrolls back to
    // the height the window had before it went on. A new view starts with the choice kept in
    // the application's profile (off at the first start).
    void SetFitHeight(bool bOn);
    // A fitted plot follows the window's height.
    void OnSize(UINT nType, int cx, int cy) override;
    // View > Zoom In, Zoom Out, Actual Size and Fit Width: the window's step along the samples,
    // the sample at the middle of the window kept in place; each is enabled where it would
    // change the step (Fit Width with samples).
    void OnViewZoomIn();
    void OnUpdateViewZoomIn(CCmdUI* pCmdUI);
    void OnViewZoomOut();
    void OnUpdateViewZoomOut(CCmdUI* pCmdUI);
    void OnViewActualSize();
    void OnUpdateViewActualSize(CCmdUI* pCmdUI);
    void OnViewFitWidth();
    void OnUpdateViewFitWidth(CCmdUI* pCmdUI);
    // Ctrl+wheel zooms in (away from the user) or out a step a notch, keeping the sample under
    // the pointer in place where the scroll range allows; without Ctrl the window scrolls.
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    // The window's zoom; a new view shows one column per sample. The plot is redrawn whole
    // and scrolled so that what stood at client x nAnchorX stays there.
    void SetZoom(SampleZoom zoom, int nAnchorX);
    // The whole picture that printing, print preview and every export draw: PlotGeometry's
    // PictureWidth for the samples and the readout's text without the padding blanks (counted
    // at kCharWidth a character as the labels are placed, which holds the widest glyphs of the
    // default font; no font is asked, so that every format, with fonts or without, gets the
    // same size) x (maximum + kMarginHeight), at one pixel per unit whatever Fit Height, the
    // zoom, the window's size or its scroll position.
    CSize GetPictureSize() const override;

    // The view's parts.
    const SelectionReadout& GetSelection() const { return m_selection; }
    const PlotViewport& GetViewport() const { return m_viewport; }
    const PlotAxes& GetAxes() const { return m_axes; }
    const CBackBuffer& GetBackBuffer() const { return m_buffer; }

    DECLARE_COMMAND_TABLE()

protected:
    // Copies count, samples, labels and the maximum from the document, sets the scroll sizes
    // and, with samples present, rebuilds the readout and requests all layers.
    void SyncFromDocument();

private:
    // Takes the window's scale (fitted or not, at the client's height) and the area's width
    // (at the zoom, as far as the readout reaches) into the viewport; when either changed, the
    // plot is redrawn whole and the scroll sizes follow.
    void ApplyExtent();

    CTavinDoc* m_pDoc = nullptr;
    std::uint16_t m_nCount = 0;
    const std::uint16_t* m_pSamples = nullptr;
    CBackBuffer m_buffer;
    PlotViewport m_viewport;
    // The markers m_nSingleX, m_nAnchorX, m_nRangeStartX, m_nRangeEndX and m_nLastX, and
    // m_strReadout.
    SelectionReadout m_selection;
    PlotAxes m_axes;
    CPointerValue m_pointer;
    CAxisStrips m_strips;
};
