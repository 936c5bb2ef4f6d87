// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/ScrollView.h"
#include "framework/core/Pen.h"
#include "view/AxisLayout.h"
#include "view/PlotGeometry.h"
#include "view/PlotSelection.h"
#include "view/SampleZoom.h"
#include "view/ValidRows.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBitmap;
class CDC;
class CFrameWnd;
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
class CTavinView : public CScrollView
{
public:
    // Layer bits of m_nRedraw.
    enum : int { RedrawBackground = 1, RedrawAxes = 2, RedrawSamples = 4 };

    // Sample i's line stands at x = kFirstSampleX + i, in logical units (PlotGeometry has the
    // plot's other placements).
    static constexpr int kFirstSampleX = PlotGeometry::kFirstSampleX;

    CTavinView();
    ~CTavinView() override;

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
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;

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
    // Rebuilds the readout from the selection.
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

    // Rebuilds m_strReadout from the selection of the document's mode. A selection that is not
    // complete leaves it as it is; one that lies beyond the samples (after they were replaced
    // by a shorter series) makes it blank, and the document is not asked.
    void UpdateReadout();

    // The status bar's readout pane: the readout without its trailing blanks.
    void OnUpdateIndicatorReadout(CCmdUI* pCmdUI);
    // View > Fit Height switches this view's scale; the item is checked while it is on.
    void OnViewFitHeight();
    void OnUpdateViewFitHeight(CCmdUI* pCmdUI);
    // View > Axis Numbers switches this view's numbered ticks (and the value grid); the item is
    // checked while they are on. The choice is kept as the one new views start with.
    void OnViewAxisNumbers();
    void OnUpdateViewAxisNumbers(CCmdUI* pCmdUI);
    // The numbered ticks on both axes and the light grid lines at the value ticks, in the window
    // and in everything printed or exported from this view; the plot is redrawn whole. A new
    // view starts with the choice kept in the application's profile (AxisNumbersAtStart).
    void SetAxisNumbers(bool bOn);
    bool GetAxisNumbers() const { return m_bAxisNumbers; }
    // The profile's section and entry of the state new views start with.
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kAxisNumbersEntry = "AxisNumbers";
    // A view made by a command of source (a spectrum's, from source's window) starts with
    // source's Fit Height.
    void TakeStateFrom(const CView& source) override;
    // Fit Height on or off: the plot is rescaled and redrawn whole. A new view has it off.
    void SetFitHeight(bool bOn);
    bool GetFitHeight() const { return m_bFitHeight; }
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
    const SampleZoom& GetZoom() const { return m_zoom; }
    // The width of the plot's area in every picture, and in the window at one column per
    // sample: PlotGeometry's
    // PictureWidth for the readout's text without the padding blanks (counted at kCharWidth a
    // character as the labels are placed, which holds the widest glyphs of the default font; no
    // font is asked, so that every format, with fonts or without, gets the same size).
    int PictureWidth() const;
    // The whole picture that printing, print preview and every export draw: PictureWidth() x
    // (maximum + kMarginHeight), at one pixel per unit whatever Fit Height, the window's size
    // or its scroll position.
    CSize GetPictureSize() const override;

    // The view's state, for checks.
    const CString& GetReadout() const { return m_strReadout; }
    int GetSingleX() const { return m_selection.GetSingleX(); }
    int GetAnchorX() const { return m_selection.GetAnchorX(); }
    int GetRangeStartX() const { return m_selection.GetRangeStartX(); }
    int GetRangeEndX() const { return m_selection.GetRangeEndX(); }
    int GetLastX() const { return m_selection.GetLastX(); }
    int GetRedraw() const { return m_nRedraw; }
    CSize GetBufferSize() const { return {m_nBufferWidth, m_nBufferHeight}; }
    // The part of the back buffer that holds the picture as it is now, in logical units (the
    // buffer's left column is logical x GetBufferLeft()).
    CRect GetDrawnRect() const
    {
        return {m_nBufferLeft, m_validRows.GetTop(), DrawnRight(), m_validRows.GetBottom()};
    }
    int GetBufferLeft() const { return m_nBufferLeft; }
    // The back buffer's surface (its pixels through GetPixel), nullptr before the first paint.
    const CDC* GetBackBuffer() const { return m_pMemDC.get(); }

    DECLARE_COMMAND_TABLE()

protected:
    // Copies count, samples, labels and extents from the document, sets the scroll sizes and,
    // with samples present, rebuilds the readout and requests all layers.
    void SyncFromDocument();
    // (Re)makes the buffer bitmap at m_nBufferWidth x m_nBufferHeight, compatible with the
    // surface of the OnDraw in progress; none of its rows is drawn yet.
    void CreateBackBuffer();
    void ReleaseBackBuffer();
    // Draws into the buffer's rows nTop .. nBottom - 1, as wide as the valid rows, every layer
    // but the lines' block (LineBlock): the background, the axes and their labels, and the
    // readout; the background only without samples.
    void DrawRowsAroundLines(int nTop, int nBottom);
    // Draws the lines' block in rows nTop .. nBottom - 1 with the pens of the last TakeLinePens
    // and pHeights (LineHeights): the lines and the background around them, in one pass, each
    // row once.
    void DrawLineRows(int nTop, int nBottom, const std::uint16_t* pHeights);
    // The block right of the y axis, from the top of the tallest line down to the row above
    // the baseline: only DrawLineRows draws inside it.
    CRect LineBlock() const;

private:
    // The height the largest sample's stick gets when the plot fits the window.
    int FittedMax() const;
    // The document's selection mode as the selection takes it.
    SelectMode CurrentSelectMode() const;
    // Takes the scale of the view's state (fitted or not) as the window's: scroll sizes, and
    // all layers when it changed.
    void ApplyScale();
    // The width of the plot's area in the window, at its zoom.
    int WindowWidth() const;
    // Makes the scrolling area as wide as WindowWidth() after the readout or the zoom changed.
    void ApplyPictureWidth();
    // The columns of the plot (0-based) that the back buffer's valid rows reach, at the zoom
    // of the picture being drawn.
    SampleZoom::SampleRange BufferColumns() const;
    void DrawPicture(CDC* pDC);
    void DrawAxes(CDC& dc, int nBaseline);
    // The numbered ticks, their labels and the value grid of the picture being drawn (before
    // the lines, which stand over the grid).
    void DrawAxisNumbers(CDC& dc, const AxisLayout& layout, int nBaseline);
    // The grid rows among nTop .. nBottom - 1 inside the lines' block, with the lines over them
    // again, after DrawLineRows cleared the block: the pixels DrawPicture gets there.
    void DrawGridInLineRows(int nTop, int nBottom, const std::uint16_t* pHeights);
    // Where the axes' labels and, when on, the numbered ticks stand in the picture being drawn.
    AxisLayout PlaceLabels() const;
    // Whether new views start with the axis numbers on: the application's profile says.
    static bool AxisNumbersAtStart();
    // The sample layer when only it is pending: every line whose selection pen changed since
    // it was drawn (all of them over a picture that is not intact), then the readout. Each
    // line covers the same pixels every time, so the buffer ends up as a full redraw leaves it.
    void DrawChangedLines(int nBaseline);
    // Takes every line's pen for the lines drawn next (DrawLineRows) as the pens the buffer's
    // lines are drawn with.
    void TakeLinePens(int nBaseline);
    // The sample lines with ppPens (null: skipped), then the readout.
    void DrawSampleLayer(CDC& dc, int nBaseline, CPen* const* ppPens);
    // m_linePens gets the pen of every line of columns (the lines drawn next), at the zoom of
    // the picture being drawn.
    void CollectLinePens(SampleZoom::SampleRange columns);
    // The heights of the lines of the last CollectLinePens at the scale and zoom of the
    // picture being drawn.
    const std::uint16_t* LineHeights();
    CPen* PenForX(int x);
    CPen* PenOf(SelectionPen pen);
    // The logical x right of the back buffer's valid rows.
    int DrawnRight() const { return m_nBufferLeft + m_validRows.GetRight(); }
    // After a release or a key: the readout rebuilt, the area as wide as it needs, the
    // sample layer redrawn.
    void FinishSelection();
    // Scrolls the least that brings the line at one-column x (as the selection keeps it) into
    // the window, if it is not.
    void KeepInSight(int x);
    // Invalidates the columns of the sample lines given (at one column per sample, as the
    // selection gives them), from the top of the client area down.
    void InvalidateColumns(ColumnSpan samples);
    int LogicalX(CPoint point);
    // The one-column x (as the selection keeps it) of the sample under the pointer at point.
    int SampleXAt(CPoint point);
    void ShowValueUnderPointer(CPoint point);
    // The frame whose status bar shows the value under the pointer; nullptr without one.
    CFrameWnd* MessageFrame() const;

    CDC* m_pTargetDC = nullptr;
    std::unique_ptr<CDC> m_pMemDC;
    CBitmap* m_pOldBitmap = nullptr;
    std::unique_ptr<CBitmap> m_pBitmap;
    CTavinDoc* m_pDoc = nullptr;
    std::uint16_t m_nCount = 0;
    const std::uint16_t* m_pSamples = nullptr;
    int m_nExtentX = 0;
    int m_nExtentY = 0;
    int m_nBufferWidth = 0;
    int m_nBufferHeight = 0;
    int m_nRedraw = RedrawBackground;
    // The markers m_nSingleX, m_nAnchorX, m_nRangeStartX, m_nRangeEndX and m_nLastX.
    PlotSelection m_selection;
    CPen m_penNormal;
    CPen m_penSingle;
    CPen m_penRange;
    CString m_strReadout;
    CString m_strValueLabel;
    CString m_strStatLabel;
    bool m_bShowingPointerValue = false;
    // Where the pointer was (client coordinates) when the message pane last showed its value.
    CPoint m_pointerShown;

    // The vertical scale: the largest sample (the document's maximum at the last
    // synchronisation, m_geometry's scale max) stands m_nWindowScaledMax pixels tall in the
    // window and m_geometry's scaled max in the picture being drawn (or last drawn into the
    // buffer); at one pixel per unit all three are equal.
    bool m_bFitHeight = false;
    PlotGeometry m_geometry;
    int m_nWindowScaledMax = 0;
    // The vertical scroll position before Fit Height went on, given back when it goes off.
    int m_nUnfittedScrollY = 0;
    bool m_bAxisNumbers = false;

    // The window's zoom, and that of the picture being drawn (or last drawn into the buffer).
    SampleZoom m_zoom;
    SampleZoom m_drawZoom;
    // The logical x of the back buffer's left column: 0 unless zoomed in.
    int m_nBufferLeft = 0;
    // Wheel turns toward the next Ctrl+wheel step.
    int m_nWheelDelta = 0;
    // The columns of the lines in m_linePens: a line is one column of the plot, at one column
    // per sample one sample.
    SampleZoom::SampleRange m_lineColumns;
    int m_nDrawnFirstColumn = 0;

    // The pen each sample line was last drawn with into the buffer, valid while the picture
    // under the lines is intact (no fill, no axes, same samples and baseline since).
    std::vector<const CPen*> m_drawnPens;
    // The pens and, when fitted, the heights the next drawing of the lines uses.
    std::vector<CPen*> m_linePens;
    std::vector<std::uint16_t> m_scaledHeights;
    // What m_scaledHeights were made for, valid until the document's samples change.
    struct HeightsKey
    {
        int first = 0;
        int end = 0;
        int step = 1;
        int scaledMax = 0;
        int scaleMax = 0;
        bool operator==(const HeightsKey&) const = default;
    };
    HeightsKey m_heightsKey;
    bool m_bHeightsValid = false;
    // Rows of the buffer drawn and copied to the window at a time: a strip stays in the
    // processor's cache between the two.
    static constexpr int kStripRows = 64;
    int m_nDrawnBaseline = 0;
    // The rows of the buffer that hold the picture as it is now; the rest is drawn when it
    // comes into view.
    ValidRows m_validRows;
    bool m_bDrawnPensValid = false;
};
