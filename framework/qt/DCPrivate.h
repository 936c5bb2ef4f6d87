// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: what a CDC and a CBitmap hold on the Qt side.

#include "framework/Bitmap.h"
#include "framework/DC.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <memory>

class CPen;
class CSvgWriter;

struct CBitmap::Private
{
    // Logical size times the device pixel ratio, with that ratio set on the image.
    QImage image;
    // The memory surface the bitmap is selected into, or nullptr.
    CDC* pSelectedInto = nullptr;
};

struct CDC::Private
{
    enum class Kind { None, Memory, Painter };

    Kind kind = Kind::None;
    // The painter that draws now: a memory surface's own, a paint device's own, or one lent
    // by the caller (a widget's paint event, a print job).
    QPainter* pPainter = nullptr;
    std::unique_ptr<QPainter> pOwnedPainter;
    // The painter's world transform when it was lent; the viewport origin is applied before it.
    QTransform baseTransform;
    bool bPrinting = false;
    // A page or picture file (IsPicture).
    bool bPicture = false;

    // Memory surface: the selected bitmap and the pixel ratio new bitmaps get.
    CBitmap* pBitmap = nullptr;
    qreal dpr = 1.0;

    int nMapMode = MM_TEXT;
    CPoint viewportOrg;
    CPoint current;
    CPen* pPen = nullptr;
    COLORREF crBk = RGB(255, 255, 255);
    COLORREF crText = RGB(0, 0, 0);
    // The clip rectangle of IntersectClipRect in device-independent pixels (logical units
    // plus the viewport origin when it was set); the painter gets it too.
    bool bClipped = false;
    QRect clip;

    // Starts drawing with pPainter in the surface's default state (font, opaque text
    // background, aliased lines, the viewport origin).
    void InitPainter();
    void ApplyTransform();
    // The image of a memory surface, or of a painter drawing on an image, when the fast path
    // can write its pixels directly (RGB32, a whole ratio, a translation only, no clip of a
    // lent painter; the surface's own clip rectangle the fast paths apply themselves),
    // else nullptr; *pScale gets the ratio.
    QImage* DirectImage(int* pScale) const;
    // The pixels of image the fast paths may write: the whole image, or its part inside the
    // clip rectangle, at the image's scale.
    QRect WritableRect(const QImage& image, int scale) const;
    // Fills logical rectangle r with colour c: straight into the image when it can, else with
    // the painter. Both give the same pixels.
    void FillLogicalRect(const QRect& r, COLORREF c);
    // The two ways of CDC::DrawSticks for one-unit pens: pixels written row by row into
    // image, and one path per pen, stroked, or with bFill one filled rectangle a line (the
    // same area).
    // A clear colour of -1 clears nothing; clear is a logical rectangle.
    void FillSticks(QImage& image, int scale, int x0, int nBaseline, const std::uint16_t* pHeights,
        CPen* const* ppPens, int nCount, qint64 nClearColour, const QRect& clear);
    void StrokeSticks(int x0, int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens,
        int nCount, bool bFill);
    // Selects no bitmap: ends the painter on the old one.
    void DeselectBitmap();

    // An SVG picture written as text (CDCSvg, DCSvg.cpp), which has no painter.
    CSvgWriter* pSvg = nullptr;
    CSize svgSize;
    void SvgLine(CPoint from, CPoint to);
    void SvgFill(const QRect& r, COLORREF c);
    void SvgText(int x, int y, const CString& str);
    void SvgSticks(
        int x0, int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens, int nCount);
    BOOL SvgClipBox(CRect* pRect) const;
};

// The colour of a colour value (red in the low byte).
inline QColor AfxColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The font of every surface: the application's default font, sized in pixels so that it
// keeps its size in logical units on any device.
QFont AfxDefaultDCFont();
// The device pixel ratio back buffers made for pDC get (the screen's for printers).
qreal AfxCompatibleRatio(const CDC* pDC);

inline CBitmap::Private* AfxPrivateOf(const CBitmap& object)
{
    return object.d.get();
}

inline CDC::Private* AfxPrivateOf(const CDC& object)
{
    return object.d.get();
}
