// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Bitmap.h"

#include "framework/qt/DCPrivate.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace {

void UnmapPixels(void* pInfo)
{
    auto* pMapping = static_cast<std::pair<void*, std::size_t>*>(pInfo);
    ::munmap(pMapping->first, pMapping->second);
    delete pMapping;
}

// An RGB32 image whose pixels are a private anonymous mapping: its pages are zero and take
// memory only once drawn, so a tall plot's back buffer costs the rows shown, not the whole
// plot. A zero pixel is black (RGB32 ignores the top byte), which is what a new bitmap shows.
QImage MappedImage(int nWidth, int nHeight)
{
    const auto nBytesPerLine = static_cast<qsizetype>(nWidth) * 4;
    const std::size_t nBytes = static_cast<std::size_t>(nBytesPerLine) * std::size_t(nHeight);
    void* pPixels
        = ::mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pPixels == MAP_FAILED)
        return {};
    auto* pMapping = new (std::nothrow) std::pair<void*, std::size_t>(pPixels, nBytes);
    if (!pMapping) {
        ::munmap(pPixels, nBytes);
        return {};
    }
    return QImage(static_cast<uchar*>(pPixels), nWidth, nHeight, nBytesPerLine,
        QImage::Format_RGB32, UnmapPixels, pMapping);
}

} // namespace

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
    QImage image = MappedImage(int(width), int(height));
    if (image.isNull())
        return FALSE;
    image.setDevicePixelRatio(ratio);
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
