// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/ScrollView.h"

class CScrollArea;

// Internal to the layer: a scrolling view's window and scroll sizes.
struct CScrollView::Private
{
    // The view's window; nullptr for a view without one (tests, batch runs).
    CScrollArea* pArea = nullptr;
    CSize total;
    CSize page;
    CSize line;
    bool bPaintingWindow = false; // while the window's paint runs OnDraw
};

inline CScrollView::Private* AfxPrivateOf(const CScrollView& object)
{
    return object.d.get();
}
