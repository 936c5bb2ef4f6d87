// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/DC.h"

class QPainter;
class QPaintDevice;

// A CDC that draws with Qt on any paint device: a widget being painted, a printer or preview
// page, an image, an SVG or PDF generator. Logical units map to the painter's coordinates
// before its own transform, so a caller may scale the whole picture (a page, an export).
class CDCPaintDevice : public CDC
{
public:
    // Draws with pPainter, which is already active and stays the caller's; bPrinting makes
    // IsPrinting() TRUE (no scroll offset, the page is the target).
    CDCPaintDevice(QPainter* pPainter, bool bPrinting);
    // Begins its own painter on pDevice and ends it when destroyed; IsValid() tells whether
    // the painter began.
    CDCPaintDevice(QPaintDevice* pDevice, bool bPrinting);
    ~CDCPaintDevice() override;

    bool IsValid() const;
};
