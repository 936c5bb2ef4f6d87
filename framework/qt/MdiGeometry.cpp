// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/MdiGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// How many cascade positions fit while each leaves at least half the area to its window.
int CascadePositions(QSize area, int nStep)
{
    // The division below needs a positive step; otherwise all windows share the one position at
    // the origin.
    if (nStep <= 0)
        return 1;
    // For an area of 800 x 600 and a step of 30 the room is 300, which gives 300 / 30 + 1 = 11
    // positions, the last at (300, 300).
    const int nRoom = std::min(area.width(), area.height()) / 2;
    return std::max(1, nRoom / nStep + 1);
}

} // namespace

QRect MdiNewWindowPlace(QSize area, int nStep, QSize wanted, const std::vector<QPoint>& occupied)
{
    area = area.expandedTo(QSize(1, 1));
    QPoint pos;
    const int nPositions = CascadePositions(area, nStep);
    for (int k = 0; k < nPositions; ++k) {
        const QPoint candidate(k * nStep, k * nStep);
        // Only an exact match counts as occupied, so a window moved by one pixel frees its
        // position.
        if (std::find(occupied.begin(), occupied.end(), candidate) == occupied.end()) {
            pos = candidate;
            break;
        }
    }
    const QSize room(area.width() - pos.x(), area.height() - pos.y());
    // The limit comes last and so wins over the minimum: in 800 x 600 a small window gets 600 x
    // 450 at (30, 30), but 500 x 300 at (300, 300).
    const QSize size = wanted.expandedTo(area * 3 / 4).boundedTo(room);
    return {pos, size};
}

std::vector<QRect> MdiCascade(QSize area, int nStep, int nCount)
{
    std::vector<QRect> places;
    if (nCount <= 0)
        return places;
    const int nPositions = std::min(nCount, CascadePositions(area, nStep));
    const int nOffset = (nPositions - 1) * std::max(0, nStep);
    const QSize size(std::max(1, area.width() - nOffset), std::max(1, area.height() - nOffset));
    for (int i = 0; i < nCount; ++i) {
        // With 11 positions, window 11 starts again at (0, 0).
        const int k = i % nPositions;
        places.emplace_back(QPoint(k * nStep, k * nStep), size);
    }
    return places;
}

std::vector<QRect> MdiTile(QSize area, int nCount)
{
    std::vector<QRect> places;
    if (nCount <= 0)
        return places;
    const int nColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(nCount))));
    // Rounds up: 5 windows give 3 columns and 2 rows, the last row holding 2 cells.
    const int nRows = (nCount + nColumns - 1) / nColumns;
    for (int row = 0; row < nRows; ++row) {
        const int nInRow = row + 1 < nRows ? nColumns : nCount - row * nColumns;
        const int top = area.height() * row / nRows;
        const int bottom = area.height() * (row + 1) / nRows;
        for (int column = 0; column < nInRow; ++column) {
            // Multiplying before dividing makes neighbours share an edge and loses no pixel: a
            // width of 100 in 3 columns has its edges at 0, 33, 66 and 100.
            const int left = area.width() * column / nInRow;
            const int right = area.width() * (column + 1) / nInRow;
            places.emplace_back(QPoint(left, top), QSize(right - left, bottom - top));
        }
    }
    return places;
}
