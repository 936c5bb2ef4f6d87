// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/DC.h"

class QPainter;
class QPaintDevice;

// A CDC that draws with Qt on any paint device (DCPainterSurface.h): a widget being painted, a
// printer or preview page, an image, a PDF writer (SVG pictures have their own surface,
// DCSvg.h). Logical units map to the painter's coordinates before its own transform, so a
// caller may scale the whole picture (a page, an export). A lent painter gets its own
// transform back when the surface goes.
class CDCPaintDevice : public CDC
{
public:
    // What the surface is: a window being painted, a printer or preview page (IsPrinting: no
    // scroll offset), or a picture file. Pages and pictures are IsPicture().
    enum class Target { Window, Page, Picture };

    // Draws with pPainter, which is already active and stays the caller's.
    CDCPaintDevice(QPainter* pPainter, Target target);
    // Begins its own painter on pDevice and ends it when destroyed; IsValid() tells whether
    // the painter began.
    CDCPaintDevice(QPaintDevice* pDevice, Target target);
    // bPrinting chooses Page, else Window.
    CDCPaintDevice(QPainter* pPainter, bool bPrinting);
    CDCPaintDevice(QPaintDevice* pDevice, bool bPrinting);

    bool IsValid() const;
};
