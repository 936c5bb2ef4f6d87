// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/DCMemorySurface.h"

#include "framework/qt/DCPrivate.h"

// Ties a memory context to the bitmap it draws on, linking both ways so that a bitmap is selected
// into one context at a time.
CDCMemorySurface::CDCMemorySurface(CDCState& state, CDC& owner, qreal ratio)
    : CDCPainterSurface(state)
    , m_owner(owner)
    , m_ratio(ratio)
{
}

CDCMemorySurface::~CDCMemorySurface()
{
    Deselect();
}

QImage* CDCMemorySurface::RasterImage() const
{
    return m_pBitmap ? &AfxPrivateOf(*m_pBitmap)->image : nullptr;
}

const QImage* CDCMemorySurface::Pixels() const
{
    return RasterImage();
}

CBitmap* CDCMemorySurface::SelectBitmap(CBitmap* pBitmap)
{
    CBitmap* pOld = m_pBitmap;
    // Comes before the checks, so a null or uncreated bitmap still leaves nothing selected.
    Deselect();
    if (!pBitmap || !pBitmap->IsCreated())
        return pOld;
    CBitmap::Private* b = AfxPrivateOf(*pBitmap);
    // The other context must end its painter first, as Qt allows one active painter per image.
    if (b->pSelectedInto)
        b->pSelectedInto->SelectObject(static_cast<CBitmap*>(nullptr));
    m_pBitmap = pBitmap;
    b->pSelectedInto = &m_owner;
    m_pOwnedPainter = std::make_unique<QPainter>();
    if (m_pOwnedPainter->begin(&b->image))
        StartPainter(m_pOwnedPainter.get());
    return pOld;
}

void CDCMemorySurface::Deselect()
{
    // The painter ends while the bitmap's image is still held.
    EndPainter();
    if (m_pBitmap)
        AfxPrivateOf(*m_pBitmap)->pSelectedInto = nullptr;
    m_pBitmap = nullptr;
}
