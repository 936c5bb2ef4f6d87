// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <cstdint>
#include <memory>

class CBitmap;
class CBrush;
class CPen;
class CScrollView;

// A drawing surface: a window being painted, a memory surface holding a CBitmap, a printer or
// preview page, or a picture file. CDC keeps the settings every surface shares (viewport
// origin, current position, pen, colours, clip rectangle) and hands the drawing to the surface
// it was made as (CreateCompatibleDC here, CDCPaintDevice, CDCSvg); a CDC made as none of them
// draws nothing. Coordinates are logical units (one unit one device-independent pixel); the
// viewport origin maps logical (0, 0) to the device.
//
// Exact pixels: LineTo leaves out its end point; FillRect leaves out the right and bottom
// edges; TextOut puts the text's top-left corner at the point on an opaque background of the
// text background colour, in the default font; colours are used exactly as given.
class CDC
{
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Makes this a memory surface with the resolution of pDC (nullptr or a printer: the
    // screen's), with no bitmap selected yet.
    BOOL CreateCompatibleDC(CDC* pDC);
    // Drops the surface, letting a memory surface's bitmap go: afterwards nothing draws.
    BOOL DeleteDC();
    BOOL IsPrinting() const;
    // TRUE for a page, a preview page or a picture file: it takes the whole drawing, made
    // straight onto it. FALSE for a window being painted and for memory surfaces.
    BOOL IsPicture() const;
    // TRUE when the device keeps lines and text as shapes (SVG, PDF, printers and previews).
    BOOL IsVectorDevice() const;
    // The logical rectangle the surface shows: its clip rectangle, else the whole device.
    // FALSE when the surface cannot draw.
    BOOL GetClipBox(CRect* pRect) const;

    // Limits all drawing to rect (logical units) within whatever clip was set before, until
    // ClearClip. GetClipBox reports it.
    void IntersectClipRect(const CRect& rect);
    void ClearClip();
    // Each Select returns the object selected before (nullptr for the stock one). Only a
    // memory surface takes a bitmap; elsewhere selecting one does nothing and returns nullptr.
    CPen* SelectObject(CPen* pPen);
    CBitmap* SelectObject(CBitmap* pBitmap);

    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    COLORREF SetBkColor(COLORREF crColor);
    BOOL TextOut(int x, int y, const CString& str);
    void FillRect(const CRect& rect, CBrush* pBrush);
    // Draws nCount vertical lines standing on row nBaseline: line i at x = x0 + i with the
    // colour of ppPens[i] (a null pen draws nothing) covers the rows from nBaseline -
    // pHeights[i] + 1 down to nBaseline, exactly the pixels of MoveTo(x, nBaseline) and
    // LineTo(x, nBaseline - pHeights[i]) with that pen. With pClearBrush and pClearRect, the
    // pixels are those of FillRect(*pClearRect, pClearBrush) before the lines. A raster
    // surface writes them row by row, in memory order, each pixel once; a vector device gets
    // one path of segments per pen, and a print preview's page one filled path of rectangles
    // per pen, which keeps the pens' colours solid when the preview shrinks the page. Pens wider
    // than one unit draw line by line through LineTo. The current position and the selected pen are
    // left as they were.
    void DrawSticks(int x0, int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens,
        int nCount, const CBrush* pClearBrush = nullptr, const CRect* pClearRect = nullptr);
    // Copies nWidth x nHeight logical pixels at (xSrc, ySrc) of pSrcDC to (x, y) here.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
        DWORD dwRop = SRCCOPY);
    // The colour of one logical pixel of a memory surface (for checks), or (COLORREF)-1.
    COLORREF GetPixel(int x, int y) const;

    CPoint GetViewportOrg() const;
    CPoint SetViewportOrg(int x, int y);
    // Device to logical points and back: logical = device - viewport origin.
    void DPtoLP(CPoint* pPoint) const;
    void LPtoDP(CPoint* pPoint) const;

    struct Private;
    // The layer's internals reach it through AfxPrivateOf, defined in their own headers.
    friend Private* AfxPrivateOf(const CDC& object);

protected:
    std::unique_ptr<Private> d;
};

// A surface for a view's window outside painting, prepared by the view's OnPrepareDC (pView
// nullptr: not prepared): only coordinate conversion works on it.
class CClientDC : public CDC
{
public:
    explicit CClientDC(CScrollView* pView);
};
