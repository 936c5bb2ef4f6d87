// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/DCPaintDevice.h"

#include "framework/qt/DCPrivate.h"

CDCPaintDevice::CDCPaintDevice(QPainter* pPainter, Target target)
{
    SetTarget(target);
    if (pPainter && pPainter->isActive()) {
        d->pPainter = pPainter;
        d->InitPainter();
    }
}

CDCPaintDevice::CDCPaintDevice(QPaintDevice* pDevice, Target target)
{
    SetTarget(target);
    d->pOwnedPainter = std::make_unique<QPainter>();
    if (pDevice && d->pOwnedPainter->begin(pDevice)) {
        d->pPainter = d->pOwnedPainter.get();
        d->InitPainter();
    }
}

CDCPaintDevice::CDCPaintDevice(QPainter* pPainter, bool bPrinting)
    : CDCPaintDevice(pPainter, bPrinting ? Target::Page : Target::Window)
{
}

CDCPaintDevice::CDCPaintDevice(QPaintDevice* pDevice, bool bPrinting)
    : CDCPaintDevice(pDevice, bPrinting ? Target::Page : Target::Window)
{
}

CDCPaintDevice::~CDCPaintDevice()
{
    // A lent painter gets its own transform back; the caller may go on drawing with it.
    if (d->pPainter && !d->pOwnedPainter)
        d->pPainter->setWorldTransform(d->baseTransform);
}

void CDCPaintDevice::SetTarget(Target target)
{
    d->kind = Private::Kind::Painter;
    d->bPrinting = target == Target::Page;
    d->bPicture = target != Target::Window;
}

bool CDCPaintDevice::IsValid() const
{
    return d->pPainter != nullptr;
}
