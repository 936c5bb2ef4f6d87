// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"
#include "view/PlotGeometry.h"
#include "view/SampleZoom.h"

// What the window shows of the plot: its zoom along the samples, whether the plot fits the
// window's height (Fit Height) and the scroll position it had before, the largest stick's
// height in the window, the scrolling area's size, and the wheel turns toward the next
// Ctrl+wheel step. Printing and pictures take none of it: they draw the whole plot at one
// pixel per unit and one column per sample.
class PlotViewport
{
public:
    // The window's zoom: one column per sample at first. Answers whether it changed.
    const SampleZoom& GetZoom() const { return m_zoom; }
    bool SetZoom(const SampleZoom& zoom);

    // Fit Height, off at first. Switched on with the window scrolled to nScrollY, which
    // GetUnfittedScrollY gives back once it goes off. Answers whether it changed.
    bool GetFitHeight() const { return m_bFitHeight; }
    bool SetFitHeight(bool bOn, int nScrollY);
    int GetUnfittedScrollY() const { return m_nUnfittedScrollY; }

    // The largest stick's height in a window nClientHeight high: geometry's fitted height with
    // Fit Height on, its maximum otherwise.
    int ScaledMaxFor(const PlotGeometry& geometry, int nClientHeight) const;
    // The width of the window's area for nCount samples at the zoom and a readout of
    // nReadoutLength characters (PlotGeometry::PictureWidth of the zoom's columns).
    int WidthFor(int nCount, int nReadoutLength) const;
    // Takes the largest stick's height in the window and the area's width: the area is then
    // nWidth x (nScaledMax + kMarginHeight). Answers whether either changed.
    bool SetExtent(int nScaledMax, int nWidth);
    int GetScaledMax() const { return m_nScaledMax; }
    CSize GetExtent() const { return {m_nExtentX, m_nScaledMax + PlotGeometry::kMarginHeight}; }

    // Whether the window follows the right end of a live plot, where the newest samples come
    // in: not at all for a plot that is not live; while following, the window is kept at the
    // right end as the plot grows and the window changes; a scroll or a zoom that leaves the
    // right end stops following, and coming back to it follows again (FollowAt).
    enum class Follow { None, Following, Stopped };
    Follow GetFollow() const { return m_follow; }
    void SetFollow(Follow follow) { m_follow = follow; }
    // A live plot shown at scroll x nScrollX in a client nClientWidth wide: follows when that is
    // the right end (RightEnd), stops otherwise. A plot that is not live stays so.
    void FollowAt(int nScrollX, int nClientWidth);
    // The scroll x that shows the area's right end in a client nClientWidth wide: 0 where the
    // area is no wider.
    int RightEnd(int nClientWidth) const
    {
        return m_nExtentX > nClientWidth ? m_nExtentX - nClientWidth : 0;
    }

    // A Ctrl+wheel turn of zDelta: answers the whole notches turned so far, positive away from
    // the user (in), negative toward (out), and keeps the rest for the next turn.
    int TakeWheelNotches(int zDelta);
    // A turn without Ctrl: the partial notches are dropped.
    void ResetWheel() { m_nWheelDelta = 0; }

    // How far to scroll right (negative: left) so that the device columns nLeft .. nRight of a
    // line come into the client's columns nClientLeft .. nClientRight - 1, the least move
    // that does; 0 when they are in sight. A line wider than the client shows its left end.
    static int ScrollToShow(int nLeft, int nRight, int nClientLeft, int nClientRight);

private:
    SampleZoom m_zoom;
    bool m_bFitHeight = false;
    int m_nUnfittedScrollY = 0;
    int m_nScaledMax = 0;
    int m_nExtentX = 0;
    int m_nWheelDelta = 0;
    Follow m_follow = Follow::None;
};
