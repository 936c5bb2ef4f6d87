// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PlotViewport.h"

namespace {

// One notch of a mouse wheel; a touchpad sends the same turn in smaller parts.
constexpr int kWheelNotch = 120;

} // namespace

bool PlotViewport::SetZoom(const SampleZoom& zoom)
{
    if (zoom == m_zoom)
        return false;
    m_zoom = zoom;
    return true;
}

bool PlotViewport::SetFitHeight(bool bOn, int nScrollY)
{
    if (bOn == m_bFitHeight)
        return false;
    // Saved only on switching on, and left alone on switching off, so the caller can still read
    // the old position afterwards.
    if (bOn)
        m_nUnfittedScrollY = nScrollY;
    m_bFitHeight = bOn;
    return true;
}

int PlotViewport::ScaledMaxFor(const PlotGeometry& geometry, int nClientHeight) const
{
    return m_bFitHeight ? geometry.FittedMax(nClientHeight) : geometry.GetScaleMax();
}

int PlotViewport::WidthFor(int nCount, int nReadoutLength) const
{
    return PlotGeometry::PictureWidth(m_zoom.Columns(nCount), nReadoutLength);
}

bool PlotViewport::SetExtent(int nScaledMax, int nWidth)
{
    if (nScaledMax == m_nScaledMax && nWidth == m_nExtentX)
        return false;
    m_nScaledMax = nScaledMax;
    m_nExtentX = nWidth;
    return true;
}

void PlotViewport::FollowAt(int nScrollX, int nClientWidth)
{
    // An area 1000 wide in a client 800 wide has its right end at scroll 200: 200 or more follows,
    // 199 stops.
    if (m_follow != Follow::None)
        m_follow = nScrollX >= RightEnd(nClientWidth) ? Follow::Following : Follow::Stopped;
}

int PlotViewport::TakeWheelNotches(int zDelta)
{
    m_nWheelDelta += zDelta;
    // Division truncates toward zero, so partial turns add up alike both ways: three turns of 50
    // give 0, 0 and 1 notch with 30 kept, and three of -50 give 0, 0 and -1 with -30 kept.
    const int nNotches = m_nWheelDelta / kWheelNotch;
    m_nWheelDelta -= nNotches * kWheelNotch;
    return nNotches;
}

int PlotViewport::ScrollToShow(int nLeft, int nRight, int nClientLeft, int nClientRight)
{
    if (nLeft < nClientLeft)
        return nLeft - nClientLeft;
    // nClientRight is itself out of sight, hence the + 1: for nRight 805 and nClientRight 800 the
    // scroll is 6, which puts the column at 799.
    if (nRight >= nClientRight)
        return nRight - nClientRight + 1;
    return 0;
}
