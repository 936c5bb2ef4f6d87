// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: where document windows go inside the main window's area. Plain
// geometry, so that the rules can be checked without windows.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// The place of a new window: the first cascade position (0, 0), (step, step), ... that no
// window in occupied starts at and that leaves at least half the area to the window; when none
// is free, (0, 0). Its size is wanted, at least three quarters of the area (so that a short
// plot still gets a usable window), never more than what is left of the area from there.
QRect MdiNewWindowPlace(QSize area, int nStep, QSize wanted, const std::vector<QPoint>& occupied);

// Cascade: window i of nCount at (k * step, k * step) with k = i modulo the positions that leave
// at least half the area, every window the size of the area less the offsets of the cascade.
std::vector<QRect> MdiCascade(QSize area, int nStep, int nCount);

// Tile: a grid of about square cells that fills the area exactly; the last row's cells are
// wider when it holds fewer windows.
std::vector<QRect> MdiTile(QSize area, int nCount);
