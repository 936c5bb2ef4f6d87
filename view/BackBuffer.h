// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/PlotBuffer.h"

#include <memory>

class CBitmap;
class CDC;

// The window's back buffer: the bitmap on a memory surface, with what PlotBuffer keeps of its
// picture. The surface is made at the first bitmap and kept; each bitmap is selected into it
// and the one it held before given back when the bitmap goes.
class CBackBuffer : public PlotBuffer
{
public:
    CBackBuffer();
    ~CBackBuffer();
    CBackBuffer(const CBackBuffer&) = delete;
    CBackBuffer& operator=(const CBackBuffer&) = delete;

    // (Re)makes the bitmap at GetSize(), compatible with pTarget (the surface being painted);
    // none of its rows is drawn yet.
    void CreateBackBuffer(CDC* pTarget);
    // The buffer's surface (its pixels through GetPixel), nullptr before the first bitmap.
    CDC* GetSurface() const { return m_pMemDC.get(); }

private:
    void ReleaseBackBuffer();

    std::unique_ptr<CDC> m_pMemDC;
    CBitmap* m_pOldBitmap = nullptr;
    std::unique_ptr<CBitmap> m_pBitmap;
};
