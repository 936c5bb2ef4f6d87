// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/DC.h"

#include "framework/Bitmap.h"
#include "framework/ScrollView.h"
#include "framework/core/Brush.h"
#include "framework/core/Pen.h"
#include "framework/qt/DCPrivate.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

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

qreal AfxCompatibleRatio(const CDC* pDC)
{
    if (pDC) {
        const CDC::Private* p = AfxPrivateOf(*pDC);
        if (p->kind == CDC::Private::Kind::Memory)
            return p->dpr;
        if (!p->bPrinting && p->pPainter && p->pPainter->device())
            return p->pPainter->device()->devicePixelRatio();
    }
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

void CDC::Private::InitPainter()
{
    pPainter->setRenderHint(QPainter::Antialiasing, false);
    pPainter->setFont(AfxDefaultDCFont());
    pPainter->setBackgroundMode(Qt::OpaqueMode);
    baseTransform = pPainter->worldTransform();
    ApplyTransform();
    if (bClipped)
        pPainter->setClipRect(clip.translated(-viewportOrg.x, -viewportOrg.y));
}

void CDC::Private::ApplyTransform()
{
    if (pPainter)
        pPainter->setWorldTransform(
            QTransform::fromTranslate(viewportOrg.x, viewportOrg.y) * baseTransform);
}

QImage* CDC::Private::DirectImage(int* pScale) const
{
    if (!pPainter || !baseTransform.isIdentity())
        return nullptr;
    QImage* pImage = nullptr;
    if (kind == Kind::Memory && pBitmap) {
        pImage = &AfxPrivateOf(*pBitmap)->image;
    } else if (kind == Kind::Painter && pPainter->device()
        && pPainter->device()->devType() == QInternal::Image && !pPainter->hasClipping()
        && !pPainter->viewTransformEnabled()) {
        // A picture drawn straight into its image: the painter's device is that image.
        pImage = static_cast<QImage*>(pPainter->device());
    }
    if (!pImage || pImage->format() != QImage::Format_RGB32)
        return nullptr;
    const qreal ratio = pImage->devicePixelRatio();
    const int scale = qRound(ratio);
    if (scale < 1 || std::abs(ratio - scale) > 1e-9)
        return nullptr;
    *pScale = scale;
    return pImage;
}

QRect CDC::Private::WritableRect(const QImage& image, int scale) const
{
    if (!bClipped)
        return image.rect();
    return QRect(clip.topLeft() * scale, clip.size() * scale).intersected(image.rect());
}

namespace {

// Four pixels at a time, without branches: a row crosses the lines at random heights, and a
// branch per pixel would mostly be mispredicted.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
using SignedLanes = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::uint32_t);

template <class V> V Load(const void* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// n pixels of one colour, four at a time: std::fill stores one pixel per step unless the
// compiler vectorises it, and these rows are most of a full redraw.
void FillPixels(QRgb* p, std::size_t n, QRgb colour)
{
    const Lanes v = Lanes {} + colour;
    std::size_t k = 0;
    for (; k + kLanes <= n; k += kLanes)
        std::memcpy(p + k, &v, sizeof v);
    for (; k < n; ++k)
        p[k] = colour;
}

} // namespace

void CDC::Private::FillLogicalRect(const QRect& r, COLORREF c)
{
    if (pSvg) {
        SvgFill(r, c);
        return;
    }
    if (r.isEmpty() || !pPainter)
        return;
    int scale = 1;
    if (QImage* pImage = DirectImage(&scale)) {
        // Device pixels of the rectangle, clipped to the image, written row by row: the same
        // pixels the painter's aliased fill gives, without its per-call cost.
        const QRect device((r.x() + viewportOrg.x) * scale, (r.y() + viewportOrg.y) * scale,
            r.width() * scale, r.height() * scale);
        const QRect clipped = device.intersected(WritableRect(*pImage, scale));
        if (clipped.isEmpty())
            return;
        const QRgb rgb = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        uchar* bits = pImage->bits();
        const qsizetype stride = pImage->bytesPerLine();
        for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
            FillPixels(row + clipped.left(), std::size_t(clipped.width()), rgb);
        }
        return;
    }
    pPainter->fillRect(r, AfxColor(c));
}

namespace {

// Stands for a keep mask of zeros only.
const QRgb* const kKeepNone = reinterpret_cast<const QRgb*>(&kLanes);

// row[k] becomes colour[k] where row y lies on the line (y >= top[k]), else clear: the row is
// written without being read, U lanes at a time.
template <class U, class S>
__attribute__((always_inline)) inline void SelectNewRowIn(
    QRgb* row, const int* pTop, const QRgb* pColour, QRgb clear, int y, std::size_t nColumns)
{
    constexpr std::size_t kN = sizeof(U) / sizeof(std::uint32_t);
    const S ys = S {} + y;
    const U clears = U {} + clear;
    std::size_t k = 0;
    for (; k + kN <= nColumns; k += kN) {
        S tops;
        U colours;
        std::memcpy(&tops, pTop + k, sizeof tops);
        std::memcpy(&colours, pColour + k, sizeof colours);
        const U on = U(ys >= tops);
        const U v = (colours & on) | (clears & ~on);
        std::memcpy(row + k, &v, sizeof v);
    }
    for (; k < nColumns; ++k)
        row[k] = y >= pTop[k] ? pColour[k] : clear;
}

using WideLanes = std::uint32_t __attribute__((vector_size(32)));
using WideSignedLanes = std::int32_t __attribute__((vector_size(32)));

// Most of a full redraw of random samples is this select; eight lanes halve its instructions
// on processors that have them.
__attribute__((target("avx2"))) void SelectNewRowAvx2(
    QRgb* row, const int* pTop, const QRgb* pColour, QRgb clear, int y, std::size_t nColumns)
{
    SelectNewRowIn<WideLanes, WideSignedLanes>(row, pTop, pColour, clear, y, nColumns);
}

void SelectNewRowSse(
    QRgb* row, const int* pTop, const QRgb* pColour, QRgb clear, int y, std::size_t nColumns)
{
    SelectNewRowIn<Lanes, SignedLanes>(row, pTop, pColour, clear, y, nColumns);
}

void SelectNewRow(
    QRgb* row, const int* pTop, const QRgb* pColour, QRgb clear, int y, std::size_t nColumns)
{
    static const auto pSelect = __builtin_cpu_supports("avx2") ? SelectNewRowAvx2 : SelectNewRowSse;
    pSelect(row, pTop, pColour, clear, y, nColumns);
}

// row[k] becomes colour[k] where row y lies on the line (y >= top[k]); elsewhere it keeps its
// pixel, or, with pKeepMask, gets clear where the mask is 0.
void SelectRow(QRgb* row, const int* pTop, const QRgb* pColour, const QRgb* pKeepMask, QRgb clear,
    int y, std::size_t nColumns)
{
    std::size_t k = 0;
    const SignedLanes ys = SignedLanes {} + y;
    const Lanes clears = Lanes {} + clear;
    if (pKeepMask == kKeepNone) {
        SelectNewRow(row, pTop, pColour, clear, y, nColumns);
        return;
    }
    for (; k + kLanes <= nColumns; k += kLanes) {
        const Lanes on = Lanes(ys >= Load<SignedLanes>(pTop + k));
        Lanes rest = Load<Lanes>(row + k);
        if (pKeepMask) {
            const Lanes keep = Load<Lanes>(pKeepMask + k);
            rest = (rest & keep) | (clears & ~keep);
        }
        const Lanes v = (Load<Lanes>(pColour + k) & on) | (rest & ~on);
        std::memcpy(row + k, &v, sizeof v);
    }
    for (; k < nColumns; ++k) {
        const QRgb rest = pKeepMask && !pKeepMask[k] ? clear : row[k];
        row[k] = y >= pTop[k] ? pColour[k] : rest;
    }
}

} // namespace

void CDC::Private::FillSticks(QImage& image, int scale, int x0, int nBaseline,
    const std::uint16_t* pHeights, CPen* const* ppPens, int nCount, qint64 nClearColour,
    const QRect& clearLogical)
{
    // The cleared rectangle in device pixels, clipped to what may be written.
    const QRect writable = WritableRect(image, scale);
    QRect cleared;
    if (nClearColour >= 0 && !clearLogical.isEmpty()) {
        cleared = QRect((clearLogical.x() + viewportOrg.x) * scale,
            (clearLogical.y() + viewportOrg.y) * scale, clearLogical.width() * scale,
            clearLogical.height() * scale)
                      .intersected(writable);
    }
    const QRgb clear = QRgb(std::max<qint64>(0, nClearColour)) | 0xFF000000u;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto fillRow = [&](int y, int left, int right) {
        if (left < right) {
            QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
            FillPixels(row + left, std::size_t(right - left), clear);
        }
    };

    int first = nCount;
    int last = -1;
    for (int i = 0; i < nCount; ++i) {
        if (ppPens[i] && pHeights[i] != 0) {
            first = std::min(first, i);
            last = i;
        }
    }
    // Device columns and rows of the lines, clipped to what may be written.
    const int columnBegin
        = first > last ? 0 : std::max(writable.left(), (x0 + first + viewportOrg.x) * scale);
    const int columnEnd = first > last
        ? 0
        : std::min(writable.right() + 1, (x0 + last + 1 + viewportOrg.x) * scale);
    const int rowEnd = std::min(writable.bottom() + 1, (nBaseline + 1 + viewportOrg.y) * scale);
    if (columnBegin >= columnEnd || rowEnd <= writable.top()) {
        for (int y = cleared.top(); y <= cleared.bottom(); ++y)
            fillRow(y, cleared.left(), cleared.right() + 1);
        return;
    }
    // Per device column: the first row the line covers (INT_MAX for none), its colour, and
    // whether the column lies outside the cleared rectangle.
    const std::size_t nColumns = std::size_t(columnEnd - columnBegin);
    std::vector<int> top(nColumns, INT_MAX);
    std::vector<QRgb> colour(nColumns, clear);
    std::vector<QRgb> keepMask(nColumns, 0);
    bool bKeepAny = false;
    int rowBegin = rowEnd;
    int lowestTop = INT_MIN;
    for (std::size_t k = 0; k < nColumns; ++k) {
        const int column = columnBegin + int(k);
        if (column < cleared.left() || column > cleared.right()) {
            keepMask[k] = ~QRgb(0);
            bKeepAny = true;
        }
        const int i = column / scale - viewportOrg.x - x0;
        if (!ppPens[i] || pHeights[i] == 0) {
            lowestTop = INT_MAX;
            continue;
        }
        const COLORREF c = ppPens[i]->GetColor();
        colour[k] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        top[k] = (nBaseline - int(pHeights[i]) + 1 + viewportOrg.y) * scale;
        rowBegin = std::min(rowBegin, top[k]);
        lowestTop = std::max(lowestTop, top[k]);
    }
    if (!cleared.isEmpty())
        rowBegin = std::min(rowBegin, cleared.top());
    rowBegin = std::max(writable.top(), rowBegin);
    const int rowStop = cleared.isEmpty() ? rowEnd : std::max(rowEnd, cleared.bottom() + 1);
    for (int y = rowBegin; y < rowStop; ++y) {
        const bool bClearRow = !cleared.isEmpty() && y >= cleared.top() && y <= cleared.bottom();
        if (bClearRow) {
            fillRow(y, cleared.left(), std::min(cleared.right() + 1, columnBegin));
            fillRow(y, std::max(cleared.left(), columnEnd), cleared.right() + 1);
        }
        if (y >= rowEnd) {
            // Below the lines: only the cleared rectangle.
            if (bClearRow)
                fillRow(y, std::max(cleared.left(), columnBegin),
                    std::min(cleared.right() + 1, columnEnd));
            continue;
        }
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride) + columnBegin;
        if (y >= lowestTop) {
            // Every column's line covers this row.
            std::memcpy(row, colour.data(), nColumns * sizeof(QRgb));
            continue;
        }
        SelectRow(row, top.data(), colour.data(),
            bClearRow ? (bKeepAny ? keepMask.data() : kKeepNone) : nullptr, clear, y, nColumns);
    }
}

void CDC::Private::StrokeSticks(int x0, int nBaseline, const std::uint16_t* pHeights,
    CPen* const* ppPens, int nCount, bool bFill)
{
    // A line of the pixels from row b - h + 1 to row b is the segment along the middle of its
    // column from the bottom edge of row b to the top edge of row b - h + 1.
    std::vector<const CPen*> done;
    for (int i = 0; i < nCount; ++i) {
        const CPen* pPen = ppPens[i];
        if (!pPen || std::find(done.begin(), done.end(), pPen) != done.end())
            continue;
        done.push_back(pPen);
        QPainterPath path;
        for (int j = i; j < nCount; ++j) {
            if (ppPens[j] != pPen || pHeights[j] == 0)
                continue;
            if (bFill) {
                path.addRect(QRectF(x0 + j, nBaseline + 1 - pHeights[j], 1, pHeights[j]));
                continue;
            }
            const qreal x = x0 + j + 0.5;
            path.moveTo(x, nBaseline + 1);
            path.lineTo(x, nBaseline + 1 - pHeights[j]);
        }
        if (path.isEmpty())
            continue;
        if (bFill)
            pPainter->fillPath(path, AfxColor(pPen->GetColor()));
        else
            pPainter->strokePath(path,
                QPen(AfxColor(pPen->GetColor()), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
}

void CDC::Private::DeselectBitmap()
{
    if (pOwnedPainter && pOwnedPainter->isActive())
        pOwnedPainter->end();
    pOwnedPainter.reset();
    pPainter = nullptr;
    if (pBitmap)
        AfxPrivateOf(*pBitmap)->pSelectedInto = nullptr;
    pBitmap = nullptr;
}

namespace {

QRgb ToQRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

CDC::CDC()
    : d(std::make_unique<Private>())
{
}

CDC::~CDC()
{
    DeleteDC();
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    DeleteDC();
    d->kind = Private::Kind::Memory;
    d->dpr = AfxCompatibleRatio(pDC);
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (d->kind == Private::Kind::Memory)
        d->DeselectBitmap();
    if (d->pOwnedPainter && d->pOwnedPainter->isActive())
        d->pOwnedPainter->end();
    d->pOwnedPainter.reset();
    d->pPainter = nullptr;
    d->kind = Private::Kind::None;
    return TRUE;
}

BOOL CDC::IsPrinting() const
{
    return d->bPrinting ? TRUE : FALSE;
}

BOOL CDC::IsPicture() const
{
    return d->bPicture ? TRUE : FALSE;
}

BOOL CDC::IsVectorDevice() const
{
    if (d->pSvg)
        return TRUE;
    const QPaintEngine* pEngine = d->pPainter ? d->pPainter->paintEngine() : nullptr;
    return pEngine && pEngine->type() != QPaintEngine::Raster ? TRUE : FALSE;
}

BOOL CDC::GetClipBox(CRect* pRect) const
{
    if (d->pSvg)
        return d->SvgClipBox(pRect);
    if (!pRect || !d->pPainter || !d->pPainter->device())
        return FALSE;
    QRectF box;
    if (d->pPainter->hasClipping()) {
        box = d->pPainter->clipBoundingRect();
    } else {
        const QPaintDevice* pDevice = d->pPainter->device();
        const QSizeF size = pDevice->devType() == QInternal::Image
            ? static_cast<const QImage*>(pDevice)->deviceIndependentSize()
            : QSizeF(pDevice->width(), pDevice->height());
        box = d->pPainter->combinedTransform().inverted().mapRect(QRectF(QPointF(0, 0), size));
    }
    const QRect r = box.toAlignedRect();
    *pRect = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
}

void CDC::IntersectClipRect(const CRect& rect)
{
    const QRect logical(
        rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.bottom - rect.top));
    const QRect r = logical.translated(d->viewportOrg.x, d->viewportOrg.y);
    d->clip = d->bClipped ? d->clip.intersected(r) : r;
    d->bClipped = true;
    if (d->pPainter)
        d->pPainter->setClipRect(logical, Qt::IntersectClip);
}

void CDC::ClearClip()
{
    d->bClipped = false;
    d->clip = QRect();
    if (d->pPainter)
        d->pPainter->setClipping(false);
}

CPen* CDC::SelectObject(CPen* pPen)
{
    CPen* pOld = d->pPen;
    d->pPen = pPen;
    return pOld;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (d->kind != Private::Kind::Memory)
        return nullptr;
    CBitmap* pOld = d->pBitmap;
    d->DeselectBitmap();
    if (!pBitmap || !pBitmap->IsCreated())
        return pOld;
    CBitmap::Private* b = AfxPrivateOf(*pBitmap);
    if (b->pSelectedInto)
        b->pSelectedInto->SelectObject(static_cast<CBitmap*>(nullptr));
    d->pBitmap = pBitmap;
    b->pSelectedInto = this;
    d->pOwnedPainter = std::make_unique<QPainter>();
    if (d->pOwnedPainter->begin(&b->image)) {
        d->pPainter = d->pOwnedPainter.get();
        d->InitPainter();
    }
    return pOld;
}

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = d->current;
    d->current = {x, y};
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    const CPoint from = d->current;
    d->current = {x, y};
    if (d->pSvg) {
        d->SvgLine(from, d->current);
        return TRUE;
    }
    if (!d->pPainter)
        return FALSE;
    const COLORREF color = d->pPen ? d->pPen->GetColor() : RGB(0, 0, 0);
    const int width = d->pPen ? d->pPen->GetWidth() : 1;
    if (from.x == x && from.y == y)
        return TRUE;
    if (width <= 1 && (from.x == x || from.y == y)) {
        // The end point is left out: a 1-pixel rectangle from the start up to it.
        if (from.x == x) {
            const int top = y > from.y ? from.y : y + 1;
            d->FillLogicalRect(QRect(x, top, 1, std::abs(y - from.y)), color);
        } else {
            const int left = x > from.x ? from.x : x + 1;
            d->FillLogicalRect(QRect(left, y, std::abs(x - from.x), 1), color);
        }
        return TRUE;
    }
    // A flat cap leaves out the end point too; wider pens spread as Qt spreads them.
    d->pPainter->setPen(
        QPen(AfxColor(color), std::max(1, width), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    d->pPainter->drawLine(QPoint(from.x, from.y), QPoint(x, y));
    return TRUE;
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    const COLORREF old = d->crBk;
    d->crBk = crColor;
    return old;
}

COLORREF CDC::GetBkColor() const
{
    return d->crBk;
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    const COLORREF old = d->crText;
    d->crText = crColor;
    return old;
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    if (d->pSvg) {
        d->SvgText(x, y, str);
        return TRUE;
    }
    if (!d->pPainter)
        return FALSE;
    if (str.empty())
        return TRUE;
    QPainter& painter = *d->pPainter;
    painter.setPen(AfxColor(d->crText));
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(AfxColor(d->crBk));
    const QFontMetrics metrics(painter.font(), painter.device());
    painter.drawText(
        QPoint(x, y + metrics.ascent()), QString::fromUtf8(str.data(), qsizetype(str.size())));
    return TRUE;
}

void CDC::FillRect(const CRect& rect, CBrush* pBrush)
{
    if (!pBrush || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    d->FillLogicalRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), pBrush->GetColor());
}

void CDC::DrawSticks(int x0, int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens,
    int nCount, const CBrush* pClearBrush, const CRect* pClearRect)
{
    if (d->pSvg && pHeights && ppPens && nCount > 0) {
        if (pClearBrush && pClearRect)
            d->SvgFill(QRect(pClearRect->left, pClearRect->top, pClearRect->Width(),
                           pClearRect->bottom - pClearRect->top),
                pClearBrush->GetColor());
        d->SvgSticks(x0, nBaseline, pHeights, ppPens, nCount);
        return;
    }
    if (!d->pPainter || !pHeights || !ppPens || nCount <= 0)
        return;
    const bool bThin = std::all_of(
        ppPens, ppPens + nCount, [](const CPen* pPen) { return !pPen || pPen->GetWidth() <= 1; });
    const bool bClear = pClearBrush && pClearRect;
    const QRect clear = bClear ? QRect(pClearRect->left, pClearRect->top, pClearRect->Width(),
                            pClearRect->bottom - pClearRect->top)
                               : QRect();
    int scale = 1;
    if (QImage* pImage = bThin ? d->DirectImage(&scale) : nullptr) {
        d->FillSticks(*pImage, scale, x0, nBaseline, pHeights, ppPens, nCount,
            bClear ? qint64(ToQRgb(pClearBrush->GetColor())) : -1, clear);
        return;
    }
    if (bClear)
        d->FillLogicalRect(clear, pClearBrush->GetColor());
    if (bThin && IsVectorDevice()) {
        // A preview page is a picture that the preview replays scaled down to the screen,
        // where a stroke less than a pixel wide comes out blended with the background: filled
        // rectangles keep the pens' colours. Files and printers keep their strokes.
        const QPaintEngine* pEngine = d->pPainter->paintEngine();
        const bool bFill = pEngine && pEngine->type() == QPaintEngine::Picture;
        d->StrokeSticks(x0, nBaseline, pHeights, ppPens, nCount, bFill);
        return;
    }
    const CPoint current = d->current;
    CPen* pOldPen = d->pPen;
    for (int i = 0; i < nCount; ++i) {
        if (!ppPens[i])
            continue;
        d->pPen = ppPens[i];
        MoveTo(x0 + i, nBaseline);
        LineTo(x0 + i, nBaseline - pHeights[i]);
    }
    d->pPen = pOldPen;
    d->current = current;
}

BOOL CDC::BitBlt(
    int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    if (!d->pPainter || !pSrcDC || pSrcDC == this || dwRop != SRCCOPY || nWidth <= 0
        || nHeight <= 0)
        return FALSE;
    const Private* s = AfxPrivateOf(*pSrcDC);
    if (s->kind != Private::Kind::Memory || !s->pBitmap)
        return FALSE;
    const QImage& image = AfxPrivateOf(*s->pBitmap)->image;
    const qreal ratio = image.devicePixelRatio();
    const QRectF source((xSrc + s->viewportOrg.x) * ratio, (ySrc + s->viewportOrg.y) * ratio,
        nWidth * ratio, nHeight * ratio);
    QPainter& painter = *d->pPainter;
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(x, y, nWidth, nHeight), image, source);
    painter.setCompositionMode(mode);
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (d->kind != Private::Kind::Memory || !d->pBitmap)
        return static_cast<COLORREF>(-1);
    const QImage& image = AfxPrivateOf(*d->pBitmap)->image;
    const qreal ratio = image.devicePixelRatio();
    const QPoint device(
        qFloor((x + d->viewportOrg.x) * ratio), qFloor((y + d->viewportOrg.y) * ratio));
    if (!image.valid(device))
        return static_cast<COLORREF>(-1);
    const QRgb rgb = image.pixel(device);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

int CDC::SetMapMode(int nMapMode)
{
    const int old = d->nMapMode;
    d->nMapMode = nMapMode;
    return old;
}

CPoint CDC::GetViewportOrg() const
{
    return d->viewportOrg;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint old = d->viewportOrg;
    d->viewportOrg = {x, y};
    d->ApplyTransform();
    return old;
}

void CDC::DPtoLP(CPoint* pPoint) const
{
    if (!pPoint)
        return;
    pPoint->x -= d->viewportOrg.x;
    pPoint->y -= d->viewportOrg.y;
}

void CDC::LPtoDP(CPoint* pPoint) const
{
    if (!pPoint)
        return;
    pPoint->x += d->viewportOrg.x;
    pPoint->y += d->viewportOrg.y;
}

CClientDC::CClientDC(CScrollView* pView)
{
    // Mapping only: the view prepares the origin; nothing draws on a client surface here.
    (void)pView;
}
