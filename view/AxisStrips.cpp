// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/AxisStrips.h"

#include "framework/Bitmap.h"
#include "framework/DC.h"
#include "framework/core/Brush.h"
#include "view/PlotColours.h"
#include "view/TavinViewLayers.h"

// Draws the axis strips into a memory bitmap and copies them to the window. Paint sizes the
// bitmap, compares a key of what is shown with the last one drawn, calls Draw only when they
// differ, then copies. Draw shifts the viewport so that each strip lands at its client place in
// the bitmap.
CAxisStrips::CAxisStrips() = default;

CAxisStrips::~CAxisStrips()
{
    // GDI does not delete a bitmap still selected into a DC, so the old one goes back first.
    if (m_pMemDC) {
        if (m_pBitmap)
            m_pMemDC->SelectObject(m_pOldBitmap);
        m_pMemDC->DeleteDC();
    }
    if (m_pBitmap)
        m_pBitmap->DeleteObject();
}

void CAxisStrips::Paint(
    const PlotLayers& layers, const PlotAxes::Strips& strips, CPoint org, int cw, int ch)
{
    CDC& window = layers.dc;
    if (!m_pMemDC) {
        m_pMemDC = std::make_unique<CDC>();
        m_pMemDC->CreateCompatibleDC(&window);
    }
    // A bitmap that covers the client is reused: one of 800 x 600 serves 640 x 480, but 640 x 700
    // replaces it.
    if (!m_pBitmap || m_size.cx < cw || m_size.cy < ch) {
        if (m_pBitmap) {
            m_pMemDC->SelectObject(m_pOldBitmap);
            m_pBitmap->DeleteObject();
        }
        m_pBitmap = std::make_unique<CBitmap>();
        m_pBitmap->CreateCompatibleBitmap(&window, cw, ch);
        m_pOldBitmap = m_pMemDC->SelectObject(m_pBitmap.get());
        m_size = {cw, ch};
        m_drawn.reset();
    }
    const Key key {strips, org, cw, ch, layers.geometry.GetScaledMax(),
        layers.geometry.GetScaleMax(), layers.zoom.GetColumns(), layers.zoom.GetSamples(),
        layers.axes.HasNumbers(), layers.nCount};
    // An empty m_drawn differs from every key, so a new bitmap is drawn before it is copied.
    if (m_drawn != key) {
        const PlotLayers image {*m_pMemDC, layers.doc, layers.nCount, layers.geometry, layers.zoom,
            layers.axes, layers.readout};
        Draw(image, strips, org, cw, ch);
        m_drawn = key;
    }
    // The image holds the strips at their client places; the window's origin is the scroll.
    if (strips.bSample) {
        // The destination is in logical units: with org.x at -300, column 300 lands on client
        // column 0.
        window.BitBlt(-org.x, -org.y + strips.nSampleTop, cw, ch - strips.nSampleTop,
            m_pMemDC.get(), 0, strips.nSampleTop, SRCCOPY);
    }
    if (strips.bValue) {
        window.BitBlt(
            -org.x, -org.y, PlotGeometry::kFirstSampleX, ch, m_pMemDC.get(), 0, 0, SRCCOPY);
    }
}

void CAxisStrips::Draw(
    const PlotLayers& layers, const PlotAxes::Strips& strips, CPoint org, int cw, int ch)
{
    CDC& dc = layers.dc;
    CBrush brush(kPlotBackground);
    if (strips.bSample) {
        dc.SetViewportOrg(org.x, strips.nShiftY);
        const int left = (strips.bValue ? PlotGeometry::kYAxisX - 1 : 0) - org.x;
        const CRect strip {
            left, strips.nSampleTop - strips.nShiftY, -org.x + cw, ch - strips.nShiftY};
        dc.IntersectClipRect(strip);
        dc.FillRect(strip, &brush);
        DrawAxes(layers, PlotAxes::Parts::Sample);
        dc.ClearClip();
    }
    if (strips.bValue) {
        dc.SetViewportOrg(0, org.y);
        // Cleared over the full height, because with both strips the fill below stops just under
        // the sample axis's line.
        dc.FillRect(CRect {0, -org.y, PlotGeometry::kYAxisX - 1, -org.y + ch}, &brush);
        // The sample axis's line covers the strip's rows nSampleTop and the one below.
        const int bottom = strips.bSample ? strips.nSampleTop + 2 : ch;
        const CRect strip {0, -org.y, PlotGeometry::kFirstSampleX, -org.y + bottom};
        dc.IntersectClipRect(strip);
        dc.FillRect(strip, &brush);
        DrawAxes(layers, PlotAxes::Parts::Value);
        dc.ClearClip();
    }
    // Paint's BitBlt reads its source in this DC's logical units, which must match bitmap pixels
    // again.
    dc.SetViewportOrg(0, 0);
}
