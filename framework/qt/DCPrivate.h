// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: what a CDC and a CBitmap hold on the Qt side.

#include "framework/Bitmap.h"
#include "framework/DC.h"
#include "framework/qt/DCSurface.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <memory>

struct CBitmap::Private
{
    // Logical size times the device pixel ratio, with that ratio set on the image.
    QImage image;
    // The memory surface the bitmap is selected into, or nullptr.
    CDC* pSelectedInto = nullptr;
};

struct CDC::Private
{
    CDCState state;
    // What the operations draw on; nullptr for a surface that only converts points (a client
    // surface, a deleted one, a memory one not yet made).
    std::unique_ptr<CDCSurface> pSurface;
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

// The pixels of the bitmap selected into a memory surface, else nullptr.
inline const QImage* AfxPixelsOf(const CDC& dc)
{
    const CDCSurface* pSurface = AfxPrivateOf(dc)->pSurface.get();
    return pSurface ? pSurface->Pixels() : nullptr;
}
