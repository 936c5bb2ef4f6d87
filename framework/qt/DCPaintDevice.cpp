// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/DCPaintDevice.h"

#include "framework/qt/DCPrivate.h"

CDCPaintDevice::CDCPaintDevice(QPainter* pPainter, bool bPrinting)
{
    d->kind = Private::Kind::Painter;
    d->bPrinting = bPrinting;
    if (pPainter && pPainter->isActive()) {
        d->pPainter = pPainter;
        d->InitPainter();
    }
}

CDCPaintDevice::CDCPaintDevice(QPaintDevice* pDevice, bool bPrinting)
{
    d->kind = Private::Kind::Painter;
    d->bPrinting = bPrinting;
    d->pOwnedPainter = std::make_unique<QPainter>();
    if (pDevice && d->pOwnedPainter->begin(pDevice)) {
        d->pPainter = d->pOwnedPainter.get();
        d->InitPainter();
    }
}

CDCPaintDevice::~CDCPaintDevice()
{
    // A lent painter gets its own transform back; the caller may go on drawing with it.
    if (d->pPainter && !d->pOwnedPainter)
        d->pPainter->setWorldTransform(d->baseTransform);
}

bool CDCPaintDevice::IsValid() const
{
    return d->pPainter != nullptr;
}
