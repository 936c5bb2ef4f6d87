// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <memory>

class CDC;

// Pixels in memory, selected into a memory CDC to be drawn on.
class CBitmap
{
public:
    CBitmap();
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // nWidth x nHeight logical pixels, at the resolution of pDC (a high-density screen gives
    // more device pixels per logical pixel, so the picture stays crisp).
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL DeleteObject();
    CSize GetSize() const;
    bool IsCreated() const;

    struct Private;
    // The layer's internals reach it through AfxPrivateOf, defined in their own headers.
    friend Private* AfxPrivateOf(const CBitmap& object);

private:
    std::unique_ptr<Private> d;
};
