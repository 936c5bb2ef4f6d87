// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the pixels of drawing surfaces in tests.

#include "framework/DC.h"
#include "framework/qt/DCPrivate.h"

#include <QImage>
#include <QRect>

// The bounding box of the pixels of region that are not background.
inline QRect InkBox(const QImage& image, const QRect& region, QRgb background)
{
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (image.valid(x, y) && image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A copy of the pixels of a memory surface.
inline QImage Pixels(const CDC* pDC)
{
    const QImage* pImage = pDC ? AfxPixelsOf(*pDC) : nullptr;
    return pImage ? pImage->copy() : QImage();
}
