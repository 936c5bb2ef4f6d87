// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/DCPainterSurface.h"

#include "framework/WinApp.h"
#include "framework/core/Pen.h"
#include "framework/qt/DCPrivate.h"
#include "framework/qt/DCRaster.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QRgb ToQRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

CDCPainterSurface::CDCPainterSurface(CDCState& state)
    : CDCSurface(state, false, false)
{
}

CDCPainterSurface::CDCPainterSurface(
    CDCState& state, QPainter* pPainter, bool bPrinting, bool bPicture)
    : CDCSurface(state, bPrinting, bPicture)
{
    if (pPainter && pPainter->isActive())
        StartPainter(pPainter);
}

CDCPainterSurface::CDCPainterSurface(
    CDCState& state, QPaintDevice* pDevice, bool bPrinting, bool bPicture)
    : CDCSurface(state, bPrinting, bPicture)
    , m_pOwnedPainter(std::make_unique<QPainter>())
{
    if (pDevice && m_pOwnedPainter->begin(pDevice))
        StartPainter(m_pOwnedPainter.get());
}

CDCPainterSurface::~CDCPainterSurface()
{
    // A lent painter gets its own transform back; the caller may go on drawing with it.
    if (m_pPainter && m_pPainter != m_pOwnedPainter.get())
        m_pPainter->setWorldTransform(m_baseTransform);
    EndPainter();
}

void CDCPainterSurface::StartPainter(QPainter* pPainter)
{
    m_pPainter = pPainter;
    if (!pPainter)
        return;
    pPainter->setRenderHint(QPainter::Antialiasing, false);
    pPainter->setFont(AfxDefaultDCFont());
    pPainter->setBackgroundMode(Qt::OpaqueMode);
    m_baseTransform = pPainter->worldTransform();
    ApplyTransform();
    if (m_state.bClipped)
        pPainter->setClipRect(
            m_state.clip.translated(-m_state.viewportOrg.x, -m_state.viewportOrg.y));
}

void CDCPainterSurface::EndPainter()
{
    if (m_pOwnedPainter && m_pOwnedPainter->isActive())
        m_pOwnedPainter->end();
    m_pOwnedPainter.reset();
    m_pPainter = nullptr;
}

void CDCPainterSurface::ApplyTransform()
{
    if (m_pPainter)
        m_pPainter->setWorldTransform(
            QTransform::fromTranslate(m_state.viewportOrg.x, m_state.viewportOrg.y)
            * m_baseTransform);
}

QImage* CDCPainterSurface::RasterImage() const
{
    QPaintDevice* pDevice = m_pPainter->device();
    if (pDevice && pDevice->devType() == QInternal::Image && !m_pPainter->hasClipping()
        && !m_pPainter->viewTransformEnabled())
        return static_cast<QImage*>(pDevice);
    return nullptr;
}

QImage* CDCPainterSurface::DirectImage(int* pScale) const
{
    if (!m_pPainter || !m_baseTransform.isIdentity())
        return nullptr;
    QImage* pImage = RasterImage();
    if (!pImage || pImage->format() != QImage::Format_RGB32)
        return nullptr;
    const qreal ratio = pImage->devicePixelRatio();
    const int scale = qRound(ratio);
    if (scale < 1 || std::abs(ratio - scale) > 1e-9)
        return nullptr;
    *pScale = scale;
    return pImage;
}

QRect CDCPainterSurface::WritableRect(const QImage& image, int scale) const
{
    if (!m_state.bClipped)
        return image.rect();
    return QRect(m_state.clip.topLeft() * scale, m_state.clip.size() * scale)
        .intersected(image.rect());
}

bool CDCPainterSurface::IsVectorDevice() const
{
    const QPaintEngine* pEngine = m_pPainter ? m_pPainter->paintEngine() : nullptr;
    return pEngine && pEngine->type() != QPaintEngine::Raster;
}

bool CDCPainterSurface::GetClipBox(CRect* pRect) const
{
    if (!pRect || !m_pPainter || !m_pPainter->device())
        return false;
    QRectF box;
    if (m_pPainter->hasClipping()) {
        box = m_pPainter->clipBoundingRect();
    } else {
        const QPaintDevice* pDevice = m_pPainter->device();
        const QSizeF size = pDevice->devType() == QInternal::Image
            ? static_cast<const QImage*>(pDevice)->deviceIndependentSize()
            : QSizeF(pDevice->width(), pDevice->height());
        box = m_pPainter->combinedTransform().inverted().mapRect(QRectF(QPointF(0, 0), size));
    }
    const QRect r = box.toAlignedRect();
    *pRect = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return true;
}

qreal CDCPainterSurface::CompatibleRatio() const
{
    // A printer's resolution is no screen's: back buffers made for it get the screen's.
    if (!IsPrinting() && m_pPainter && m_pPainter->device())
        return m_pPainter->device()->devicePixelRatio();
    return CDCSurface::CompatibleRatio();
}

void CDCPainterSurface::ViewportChanged()
{
    ApplyTransform();
}

void CDCPainterSurface::IntersectClip(const QRect& logical)
{
    if (m_pPainter)
        m_pPainter->setClipRect(logical, Qt::IntersectClip);
}

void CDCPainterSurface::ClearClip()
{
    if (m_pPainter)
        m_pPainter->setClipping(false);
}

bool CDCPainterSurface::Line(CPoint from, CPoint to)
{
    if (!m_pPainter)
        return false;
    const CPen* pPen = m_state.pPen;
    const COLORREF color = pPen ? pPen->GetColor() : RGB(0, 0, 0);
    const int width = pPen ? pPen->GetWidth() : 1;
    if (from.x == to.x && from.y == to.y)
        return true;
    if (width <= 1 && (from.x == to.x || from.y == to.y)) {
        // The end point is left out: a 1-pixel rectangle from the start up to it.
        if (from.x == to.x) {
            const int top = to.y > from.y ? from.y : to.y + 1;
            Fill(QRect(to.x, top, 1, std::abs(to.y - from.y)), color);
        } else {
            const int left = to.x > from.x ? from.x : to.x + 1;
            Fill(QRect(left, to.y, std::abs(to.x - from.x), 1), color);
        }
        return true;
    }
    // A flat cap leaves out the end point too; wider pens spread as Qt spreads them.
    m_pPainter->setPen(
        QPen(AfxColor(color), std::max(1, width), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    m_pPainter->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
    return true;
}

void CDCPainterSurface::Fill(const QRect& r, COLORREF c)
{
    if (r.isEmpty() || !m_pPainter)
        return;
    int scale = 1;
    if (QImage* pImage = DirectImage(&scale)) {
        // Device pixels of the rectangle, clipped to the image, written row by row.
        const QRect device((r.x() + m_state.viewportOrg.x) * scale,
            (r.y() + m_state.viewportOrg.y) * scale, r.width() * scale, r.height() * scale);
        const QRect clipped = device.intersected(WritableRect(*pImage, scale));
        if (!clipped.isEmpty())
            AfxFillImageRect(*pImage, clipped, ToQRgb(c));
        return;
    }
    m_pPainter->fillRect(r, AfxColor(c));
}

namespace {

// Without any font installed Qt draws each character as an empty box and says nothing (its font
// database still lists fontconfig's aliases then); the first text drawn looks whether the font
// has the digits the plot's labels use, and says so on standard error, once for the process.
void SayOnceWhenNoFontIsThere(const QFont& font)
{
    static const bool bSaid = [&font] {
        if (QFontMetrics(font).inFont(QLatin1Char('0')))
            return false;
        const CWinApp* pApp = AfxGetApp();
        std::fprintf(stderr,
            "%s: no font is installed to draw the picture's text with; its labels and readout "
            "show as empty boxes (install one, such as Debian's fonts-dejavu-core)\n",
            pApp && !pApp->GetAppName().empty() ? pApp->GetAppName().c_str() : "Sorvel");
        std::fflush(stderr);
        return true;
    }();
    (void)bSaid;
}

} // namespace

bool CDCPainterSurface::Text(int x, int y, const CString& str)
{
    if (!m_pPainter)
        return false;
    if (str.empty())
        return true;
    QPainter& painter = *m_pPainter;
    SayOnceWhenNoFontIsThere(painter.font());
    painter.setPen(AfxColor(m_state.crText));
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(AfxColor(m_state.crBk));
    const QFontMetrics metrics(painter.font(), painter.device());
    painter.drawText(
        QPoint(x, y + metrics.ascent()), QString::fromUtf8(str.data(), qsizetype(str.size())));
    return true;
}

void CDCPainterSurface::Sticks(int x0, int nBaseline, const std::uint16_t* pHeights,
    CPen* const* ppPens, int nCount, COLORREF crClear, const QRect& clear)
{
    if (!m_pPainter)
        return;
    const bool bThin = std::all_of(
        ppPens, ppPens + nCount, [](const CPen* pPen) { return !pPen || pPen->GetWidth() <= 1; });
    int scale = 1;
    if (QImage* pImage = bThin ? DirectImage(&scale) : nullptr) {
        AfxFillImageSticks(*pImage, scale, WritableRect(*pImage, scale),
            QPoint(m_state.viewportOrg.x, m_state.viewportOrg.y), x0, nBaseline, pHeights, ppPens,
            nCount, ToQRgb(crClear), clear);
        return;
    }
    Fill(clear, crClear);
    if (bThin && IsVectorDevice()) {
        // A preview page is a picture that the preview replays scaled down to the screen,
        // where a stroke less than a pixel wide comes out blended with the background: filled
        // rectangles keep the pens' colours. Files and printers keep their strokes.
        const QPaintEngine* pEngine = m_pPainter->paintEngine();
        const bool bFill = pEngine && pEngine->type() == QPaintEngine::Picture;
        StrokeSticks(x0, nBaseline, pHeights, ppPens, nCount, bFill);
        return;
    }
    CPen* pOldPen = m_state.pPen;
    for (int i = 0; i < nCount; ++i) {
        if (!ppPens[i])
            continue;
        m_state.pPen = ppPens[i];
        Line({x0 + i, nBaseline}, {x0 + i, nBaseline - pHeights[i]});
    }
    m_state.pPen = pOldPen;
}

void CDCPainterSurface::StrokeSticks(int x0, int nBaseline, const std::uint16_t* pHeights,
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
            m_pPainter->fillPath(path, AfxColor(pPen->GetColor()));
        else
            m_pPainter->strokePath(path,
                QPen(AfxColor(pPen->GetColor()), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
}

bool CDCPainterSurface::DrawImage(const QRectF& target, const QImage& image, const QRectF& source)
{
    if (!m_pPainter)
        return false;
    QPainter& painter = *m_pPainter;
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, image, source);
    painter.setCompositionMode(mode);
    return true;
}
