// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/DCPaintDevice.h"

#include "framework/qt/DCPainterSurface.h"
#include "framework/qt/DCPrivate.h"

// Gives a drawing context a painter surface, on a lent painter or on one begun for a device. Page
// counts as both printing and picture, Picture only as picture, Window as neither.
CDCPaintDevice::CDCPaintDevice(QPainter* pPainter, Target target)
{
    d->pSurface = std::make_unique<CDCPainterSurface>(
        d->state, pPainter, target == Target::Page, target != Target::Window);
}

CDCPaintDevice::CDCPaintDevice(QPaintDevice* pDevice, Target target)
{
    d->pSurface = std::make_unique<CDCPainterSurface>(
        d->state, pDevice, target == Target::Page, target != Target::Window);
}

CDCPaintDevice::CDCPaintDevice(QPainter* pPainter, bool bPrinting)
    : CDCPaintDevice(pPainter, bPrinting ? Target::Page : Target::Window)
{
}

CDCPaintDevice::CDCPaintDevice(QPaintDevice* pDevice, bool bPrinting)
    : CDCPaintDevice(pDevice, bPrinting ? Target::Page : Target::Window)
{
}

bool CDCPaintDevice::IsValid() const
{
    // The surface is a painter's until DeleteDC or CreateCompatibleDC replace it.
    const auto* pSurface = static_cast<const CDCPainterSurface*>(d->pSurface.get());
    // The cast also holds after CreateCompatibleDC, whose memory surface derives from the painter
    // surface; it is then valid only while it has a painter.
    return pSurface && pSurface->IsValid();
}
