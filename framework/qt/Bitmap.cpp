// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Bitmap.h"

#include "framework/qt/DCPrivate.h"

#include <cmath>
#include <limits>

CBitmap::CBitmap()
    : d(std::make_unique<Private>())
{
}

CBitmap::~CBitmap()
{
    DeleteObject();
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    DeleteObject();
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    const qreal ratio = AfxCompatibleRatio(pDC);
    const double width = std::ceil(nWidth * ratio);
    const double height = std::ceil(nHeight * ratio);
    // QImage keeps its size in ints and its byte count in a qsizetype.
    if (width > std::numeric_limits<int>::max() / 4 || height > std::numeric_limits<int>::max())
        return FALSE;
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    d->image = std::move(image);
    return TRUE;
}

BOOL CBitmap::DeleteObject()
{
    if (d->pSelectedInto)
        d->pSelectedInto->SelectObject(static_cast<CBitmap*>(nullptr));
    const bool bHad = !d->image.isNull();
    d->image = QImage();
    return bHad ? TRUE : FALSE;
}

CSize CBitmap::GetSize() const
{
    if (d->image.isNull())
        return {};
    const QSizeF size = d->image.deviceIndependentSize();
    return {qRound(size.width()), qRound(size.height())};
}

bool CBitmap::IsCreated() const
{
    return !d->image.isNull();
}
