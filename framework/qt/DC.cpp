// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/DC.h"

#include "framework/ScrollView.h"
#include "framework/core/Brush.h"
#include "framework/qt/DCMemorySurface.h"
#include "framework/qt/DCPrivate.h"

#include <QGuiApplication>

#include <algorithm>

// Implements a drawing context as a front for two parts. The state holds the pen, colours, current
// point, clip and viewport origin; the surface does the drawing and reads that same state. Setters
// store their value first and then tell the surface where it must react, so they work without a
// surface too, while drawing calls then fail or do nothing. Replacing the surface leaves the state
// alone, so a new one starts with the old clip and origin.
QFont AfxDefaultDCFont()
{
    QFont font = QGuiApplication::font();
    if (font.pixelSize() <= 0) {
        // Points at the desktop's 96 units per inch: 9 pt is 12 units.
        const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
        font.setPixelSize(std::max(1, qRound(points * 96.0 / 72.0)));
    }
    return font;
}

namespace {

qreal ScreenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QRect ToQRect(const CRect& r)
{
    // Right and bottom are exclusive: left 2 and right 5 give a width of 3.
    return QRect(r.left, r.top, r.Width(), r.bottom - r.top);
}

} // namespace

qreal CDCSurface::CompatibleRatio() const
{
    return ScreenRatio();
}

qreal AfxCompatibleRatio(const CDC* pDC)
{
    if (pDC && AfxPrivateOf(*pDC)->pSurface)
        return AfxPrivateOf(*pDC)->pSurface->CompatibleRatio();
    return ScreenRatio();
}

CDC::CDC()
    : d(std::make_unique<Private>())
{
}

CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // The old surface goes before the ratio is read, so passing this same context as pDC yields
    // the screen's ratio.
    DeleteDC();
    const qreal ratio = AfxCompatibleRatio(pDC);
    d->pSurface = std::make_unique<CDCMemorySurface>(d->state, *this, ratio);
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    d->pSurface.reset();
    return TRUE;
}

BOOL CDC::IsPrinting() const
{
    return d->pSurface && d->pSurface->IsPrinting() ? TRUE : FALSE;
}

BOOL CDC::IsPicture() const
{
    return d->pSurface && d->pSurface->IsPicture() ? TRUE : FALSE;
}

BOOL CDC::IsVectorDevice() const
{
    return d->pSurface && d->pSurface->IsVectorDevice() ? TRUE : FALSE;
}

BOOL CDC::GetClipBox(CRect* pRect) const
{
    return d->pSurface && d->pSurface->GetClipBox(pRect) ? TRUE : FALSE;
}

void CDC::IntersectClipRect(const CRect& rect)
{
    CDCState& s = d->state;
    const QRect logical(
        rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.bottom - rect.top));
    // The clip is kept with the origin added, so a later origin change does not move it: left 5
    // under origin 10 is stored as 15.
    const QRect r = logical.translated(s.viewportOrg.x, s.viewportOrg.y);
    // An empty intersection still counts as a clip and blocks drawing, which is why bClipped is
    // separate from the rectangle.
    s.clip = s.bClipped ? s.clip.intersected(r) : r;
    s.bClipped = true;
    if (d->pSurface)
        d->pSurface->IntersectClip(logical);
}

void CDC::ClearClip()
{
    d->state.bClipped = false;
    d->state.clip = QRect();
    if (d->pSurface)
        d->pSurface->ClearClip();
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // The context keeps only the pointer, so the pen must outlive its selection.
    CPen* pOld = d->state.pPen;
    d->state.pPen = pPen;
    return pOld;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return d->pSurface ? d->pSurface->SelectBitmap(pBitmap) : nullptr;
}

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = d->state.current;
    d->state.current = {x, y};
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    const CPoint from = d->state.current;
    // The current point moves even when nothing can be drawn.
    d->state.current = {x, y};
    return d->pSurface && d->pSurface->Line(from, d->state.current) ? TRUE : FALSE;
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    const COLORREF old = d->state.crBk;
    d->state.crBk = crColor;
    return old;
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return d->pSurface && d->pSurface->Text(x, y, str) ? TRUE : FALSE;
}

void CDC::FillRect(const CRect& rect, CBrush* pBrush)
{
    if (!pBrush || rect.right <= rect.left || rect.bottom <= rect.top || !d->pSurface)
        return;
    d->pSurface->Fill(ToQRect(rect), pBrush->GetColor());
}

void CDC::DrawSticks(int x0, int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens,
    int nCount, const CBrush* pClearBrush, const CRect* pClearRect)
{
    if (!d->pSurface || !pHeights || !ppPens || nCount <= 0)
        return;
    // Clearing needs both brush and rectangle; otherwise the empty rectangle means no clearing and
    // the black goes unused.
    const bool bClear = pClearBrush && pClearRect;
    d->pSurface->Sticks(x0, nBaseline, pHeights, ppPens, nCount,
        bClear ? pClearBrush->GetColor() : RGB(0, 0, 0), bClear ? ToQRect(*pClearRect) : QRect());
}

BOOL CDC::BitBlt(
    int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    if (!d->pSurface || !pSrcDC || pSrcDC == this || dwRop != SRCCOPY || nWidth <= 0
        || nHeight <= 0)
        return FALSE;
    const QImage* pImage = AfxPixelsOf(*pSrcDC);
    if (!pImage)
        return FALSE;
    const CPoint org = AfxPrivateOf(*pSrcDC)->state.viewportOrg;
    const qreal ratio = pImage->devicePixelRatio();
    // The source is in image pixels, so origin and ratio are applied here: xSrc 5, origin 10 and
    // ratio 2 start at pixel 30. The target stays logical because the destination's painter adds
    // its own origin.
    const QRectF source(
        (xSrc + org.x) * ratio, (ySrc + org.y) * ratio, nWidth * ratio, nHeight * ratio);
    return d->pSurface->DrawImage(QRectF(x, y, nWidth, nHeight), *pImage, source) ? TRUE : FALSE;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const QImage* pImage = AfxPixelsOf(*this);
    if (!pImage)
        return static_cast<COLORREF>(-1);
    const qreal ratio = pImage->devicePixelRatio();
    // Rounding down picks the pixel that holds the point's top left corner: 3 at ratio 1.5 is 4.5,
    // so pixel 4.
    const QPoint device(
        qFloor((x + d->state.viewportOrg.x) * ratio), qFloor((y + d->state.viewportOrg.y) * ratio));
    if (!pImage->valid(device))
        return static_cast<COLORREF>(-1);
    const QRgb rgb = pImage->pixel(device);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

CPoint CDC::GetViewportOrg() const
{
    return d->state.viewportOrg;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint old = d->state.viewportOrg;
    d->state.viewportOrg = {x, y};
    // The surface rebuilds its transform from the stored origin, so this must follow the
    // assignment.
    if (d->pSurface)
        d->pSurface->ViewportChanged();
    return old;
}

void CDC::DPtoLP(CPoint* pPoint) const
{
    if (!pPoint)
        return;
    // Device is logical plus origin: with origin -40, device 10 is logical 50.
    pPoint->x -= d->state.viewportOrg.x;
    pPoint->y -= d->state.viewportOrg.y;
}

void CDC::LPtoDP(CPoint* pPoint) const
{
    if (!pPoint)
        return;
    pPoint->x += d->state.viewportOrg.x;
    pPoint->y += d->state.viewportOrg.y;
}

CClientDC::CClientDC(CScrollView* pView)
{
    // No surface is made here; the origin the view sets is what DPtoLP and LPtoDP use.
    if (pView)
        pView->OnPrepareDC(this);
}
