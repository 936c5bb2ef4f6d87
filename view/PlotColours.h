// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

// The plot's colours beside its pens: the background, the axes with their ticks and labels,
// and the grid lines at the numbered values, a shade darker than the background.
constexpr COLORREF kPlotBackground = RGB(222, 225, 245);
constexpr COLORREF kPlotAxes = RGB(50, 0, 60);
constexpr COLORREF kPlotGrid = RGB(196, 200, 232);
