// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/qt/DCPainterSurface.h"

class CDC;

// The surface of CDC::CreateCompatibleDC: it draws on the CBitmap selected into it, through a
// painter of its own on the bitmap's image and, for one-unit lines, fills and sticks, straight
// into the pixels. Without a bitmap it draws nothing.
class CDCMemorySurface : public CDCPainterSurface
{
public:
    // owner is the CDC this is the surface of; bitmaps made for it get ratio device pixels per
    // logical pixel.
    CDCMemorySurface(CDCState& state, CDC& owner, qreal ratio);
    ~CDCMemorySurface() override;

    qreal CompatibleRatio() const override { return m_ratio; }
    const QImage* Pixels() const override;
    CBitmap* SelectBitmap(CBitmap* pBitmap) override;

private:
    QImage* RasterImage() const override;
    // Selects no bitmap: ends the painter on the old one.
    void Deselect();

    CDC& m_owner;
    const qreal m_ratio;
    CBitmap* m_pBitmap = nullptr;
};
