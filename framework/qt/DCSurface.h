// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: what one kind of drawing surface does with CDC's operations.

#include "framework/core/Afx.h"

#include <QRect>
#include <QRectF>

#include <cstdint>

class CBitmap;
class CBrush;
class CPen;
class QImage;

// The settings every surface shares, kept by CDC's operations and read by its surface.
struct CDCState
{
    CPoint viewportOrg;
    CPoint current;
    CPen* pPen = nullptr;
    COLORREF crBk = RGB(255, 255, 255);
    COLORREF crText = RGB(0, 0, 0);
    // The clip rectangle of IntersectClipRect in device-independent pixels (logical units
    // plus the viewport origin when it was set).
    bool bClipped = false;
    QRect clip;
};

// One kind of surface behind CDC: a memory surface (DCMemorySurface.h), a painter's device
// (DCPainterSurface.h) or an SVG document (DCSvg.cpp). CDC checks the arguments its contract
// names and keeps the shared settings; the surface draws. Points and rectangles are logical.
class CDCSurface
{
public:
    // state is the owning CDC's and outlives the surface.
    CDCSurface(CDCState& state, bool bPrinting, bool bPicture)
        : m_state(state)
        , m_bPrinting(bPrinting)
        , m_bPicture(bPicture)
    {
    }
    virtual ~CDCSurface() = default;
    CDCSurface(const CDCSurface&) = delete;
    CDCSurface& operator=(const CDCSurface&) = delete;

    bool IsPrinting() const { return m_bPrinting; }
    bool IsPicture() const { return m_bPicture; }
    virtual bool IsVectorDevice() const = 0;
    virtual bool GetClipBox(CRect* pRect) const = 0;
    // The device pixel ratio of back buffers made for this surface: the screen's by default.
    virtual qreal CompatibleRatio() const;

    // The state's viewport origin or clip rectangle has changed; logical is the rectangle just
    // intersected.
    virtual void ViewportChanged() { }
    virtual void IntersectClip(const QRect& logical) { (void)logical; }
    virtual void ClearClip() { }

    // A line of the state's pen (none: black, one unit) from from to to, to left out. FALSE
    // when the surface cannot draw.
    virtual bool Line(CPoint from, CPoint to) = 0;
    // rect with colour c; an empty rect draws nothing.
    virtual void Fill(const QRect& rect, COLORREF c) = 0;
    virtual bool Text(int x, int y, const CString& str) = 0;
    // CDC::DrawSticks with its arguments present; clear is empty when nothing is cleared.
    virtual void Sticks(int x0, int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens,
        int nCount, COLORREF crClear, const QRect& clear)
        = 0;
    // Draws the source pixels of image onto target, replacing what is there. FALSE when the
    // surface cannot take pixels.
    virtual bool DrawImage(const QRectF& target, const QImage& image, const QRectF& source)
    {
        (void)target, (void)image, (void)source;
        return false;
    }
    // The pixels of a memory surface's bitmap, else nullptr.
    virtual const QImage* Pixels() const { return nullptr; }
    // Selects pBitmap (nullptr: none) into a memory surface and returns the one it held; other
    // surfaces take no bitmap and return nullptr.
    virtual CBitmap* SelectBitmap(CBitmap* pBitmap)
    {
        (void)pBitmap;
        return nullptr;
    }

protected:
    CDCState& m_state;

private:
    const bool m_bPrinting;
    const bool m_bPicture;
};
