// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/qt/DCSurface.h"

#include <QPainter>
#include <QTransform>

#include <memory>

// A surface that draws with a QPainter on its device: a window being painted, a printer or
// preview page, a PDF writer or an image. Logical units map to the painter's coordinates
// before the painter's own transform, so a caller may scale the whole picture. One-unit lines,
// fills and sticks on an RGB32 image of a whole pixel ratio are written straight into its
// pixels (DCRaster.h), the same pixels as the painter's.
class CDCPainterSurface : public CDCSurface
{
public:
    // Draws with pPainter (nullptr: draws nothing), which is active and stays the caller's.
    CDCPainterSurface(CDCState& state, QPainter* pPainter, bool bPrinting, bool bPicture);
    // Begins its own painter on pDevice and ends it when destroyed; IsValid() tells whether
    // it began.
    CDCPainterSurface(CDCState& state, QPaintDevice* pDevice, bool bPrinting, bool bPicture);
    ~CDCPainterSurface() override;

    bool IsValid() const { return m_pPainter != nullptr; }

    bool IsVectorDevice() const override;
    bool GetClipBox(CRect* pRect) const override;
    qreal CompatibleRatio() const override;
    void ViewportChanged() override;
    void IntersectClip(const QRect& logical) override;
    void ClearClip() override;
    bool Line(CPoint from, CPoint to) override;
    void Fill(const QRect& rect, COLORREF c) override;
    bool Text(int x, int y, const CString& str) override;
    void Sticks(int x0, int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens,
        int nCount, COLORREF crClear, const QRect& clear) override;
    bool DrawImage(const QRectF& target, const QImage& image, const QRectF& source) override;

protected:
    // For a memory surface, which begins and ends painters as bitmaps come and go.
    explicit CDCPainterSurface(CDCState& state);
    // Draws with pPainter from now on (nullptr: nothing), in the surface's default state
    // (font, opaque text background, aliased lines, the viewport origin and clip).
    void StartPainter(QPainter* pPainter);
    // Ends and drops the surface's own painter.
    void EndPainter();
    std::unique_ptr<QPainter> m_pOwnedPainter;

private:
    // The image the painter draws on when the fast paths may write it: a painter's image
    // device with no clip or view transform of its own. The surface's own clip rectangle the
    // fast paths apply themselves.
    virtual QImage* RasterImage() const;
    // RasterImage when it is RGB32 at a whole pixel ratio and the lent painter has no
    // transform, else nullptr; *pScale gets the ratio.
    QImage* DirectImage(int* pScale) const;
    // The pixels of image the fast paths may write: the whole image, or its part inside the
    // clip rectangle, at the image's scale.
    QRect WritableRect(const QImage& image, int scale) const;
    void ApplyTransform();
    // One path per pen, stroked, or with bFill one filled rectangle a line (the same area).
    void StrokeSticks(int x0, int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens,
        int nCount, bool bFill);

    QPainter* m_pPainter = nullptr;
    // The painter's world transform when it was lent; the viewport origin is applied before it.
    QTransform m_baseTransform;
};
