// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: the raster fast paths, which write a surface's RGB32 image directly
// and give exactly the pixels of the painter's aliased drawing, without its per-call cost.

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>

class CPen;

// Fills the device pixels of rect, which lies inside image, with colour.
void AfxFillImageRect(QImage& image, const QRect& rect, QRgb colour);

// The pixels of CDC::DrawSticks with one-unit pens on an image of scale device pixels per
// unit: logical (x, y) is device ((x + origin.x) * scale, (y + origin.y) * scale), and only the
// device pixels inside writable change. With a non-empty logical rectangle clear, its pixels
// get colour crClear first, in the same pass. Rows are written in memory order.
void AfxFillImageSticks(QImage& image, int scale, const QRect& writable, QPoint origin, int x0,
    int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens, int nCount, QRgb crClear,
    const QRect& clear);

// The inner loop of a stick drawing over a cleared block: row[k] becomes pColour[k] where row y
// lies on column k's line (y >= pTop[k]), else clear. Four lanes a step; the AVX2 build does
// eight and runs only where AfxCpuHasAvx2() (framework/core/CpuFeatures.h) says so.
void AfxSelectNewRow(
    QRgb* row, const int* pTop, const QRgb* pColour, QRgb clear, int y, std::size_t nColumns);
void AfxSelectNewRowAvx2(
    QRgb* row, const int* pTop, const QRgb* pColour, QRgb clear, int y, std::size_t nColumns);
