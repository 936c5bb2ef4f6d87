// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/DCRaster.h"

#include "framework/core/CpuFeatures.h"
#include "framework/core/Pen.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Four pixels at a time, without branches: a row crosses the lines at random heights, and a
// branch per pixel would mostly be mispredicted.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
using SignedLanes = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::uint32_t);

template <class V> V Load(const void* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// n pixels of one colour, four at a time: std::fill stores one pixel per step unless the
// compiler vectorises it, and these rows are most of a full redraw.
void FillPixels(QRgb* p, std::size_t n, QRgb colour)
{
    const Lanes v = Lanes {} + colour;
    std::size_t k = 0;
    for (; k + kLanes <= n; k += kLanes)
        std::memcpy(p + k, &v, sizeof v);
    for (; k < n; ++k)
        p[k] = colour;
}

// Stands for a keep mask of zeros only.
const QRgb* const kKeepNone = reinterpret_cast<const QRgb*>(&kLanes);

// AfxSelectNewRow, U lanes at a time: the row is written without being read.
template <class U, class S>
__attribute__((always_inline)) inline void SelectNewRowIn(
    QRgb* row, const int* pTop, const QRgb* pColour, QRgb clear, int y, std::size_t nColumns)
{
    constexpr std::size_t kN = sizeof(U) / sizeof(std::uint32_t);
    const S ys = S {} + y;
    const U clears = U {} + clear;
    std::size_t k = 0;
    for (; k + kN <= nColumns; k += kN) {
        S tops;
        U colours;
        std::memcpy(&tops, pTop + k, sizeof tops);
        std::memcpy(&colours, pColour + k, sizeof colours);
        const U on = U(ys >= tops);
        const U v = (colours & on) | (clears & ~on);
        std::memcpy(row + k, &v, sizeof v);
    }
    for (; k < nColumns; ++k)
        row[k] = y >= pTop[k] ? pColour[k] : clear;
}

using WideLanes = std::uint32_t __attribute__((vector_size(32)));
using WideSignedLanes = std::int32_t __attribute__((vector_size(32)));

// row[k] becomes colour[k] where row y lies on the line (y >= top[k]); elsewhere it keeps its
// pixel, or, with pKeepMask, gets clear where the mask is 0.
void SelectRow(QRgb* row, const int* pTop, const QRgb* pColour, const QRgb* pKeepMask, QRgb clear,
    int y, std::size_t nColumns)
{
    if (pKeepMask == kKeepNone) {
        static const auto pSelect = AfxCpuHasAvx2() ? AfxSelectNewRowAvx2 : AfxSelectNewRow;
        pSelect(row, pTop, pColour, clear, y, nColumns);
        return;
    }
    std::size_t k = 0;
    const SignedLanes ys = SignedLanes {} + y;
    const Lanes clears = Lanes {} + clear;
    for (; k + kLanes <= nColumns; k += kLanes) {
        const Lanes on = Lanes(ys >= Load<SignedLanes>(pTop + k));
        Lanes rest = Load<Lanes>(row + k);
        if (pKeepMask) {
            const Lanes keep = Load<Lanes>(pKeepMask + k);
            rest = (rest & keep) | (clears & ~keep);
        }
        const Lanes v = (Load<Lanes>(pColour + k) & on) | (rest & ~on);
        std::memcpy(row + k, &v, sizeof v);
    }
    for (; k < nColumns; ++k) {
        const QRgb rest = pKeepMask && !pKeepMask[k] ? clear : row[k];
        row[k] = y >= pTop[k] ? pColour[k] : rest;
    }
}

} // namespace

void AfxSelectNewRow(
    QRgb* row, const int* pTop, const QRgb* pColour, QRgb clear, int y, std::size_t nColumns)
{
    SelectNewRowIn<Lanes, SignedLanes>(row, pTop, pColour, clear, y, nColumns);
}

// Most of a full redraw of random samples is this select; eight lanes halve its instructions
// on processors that have them. bench_view's BM_StickRows (Release, 1023 x 2001 pixels, runs
// of 10-20 interleaved repetitions on a shared machine): medians of 358-461 us against 449-816
// us for four lanes, 0.56-0.87 of their time, and never slower.
__attribute__((target("avx2"))) void AfxSelectNewRowAvx2(
    QRgb* row, const int* pTop, const QRgb* pColour, QRgb clear, int y, std::size_t nColumns)
{
    SelectNewRowIn<WideLanes, WideSignedLanes>(row, pTop, pColour, clear, y, nColumns);
}

void AfxFillImageRect(QImage& image, const QRect& rect, QRgb colour)
{
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
        FillPixels(row + rect.left(), std::size_t(rect.width()), colour);
    }
}

void AfxFillImageSticks(QImage& image, int scale, const QRect& writable, QPoint origin, int x0,
    int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens, int nCount, QRgb crClear,
    const QRect& clearLogical)
{
    // The cleared rectangle in device pixels, clipped to what may be written.
    QRect cleared;
    if (!clearLogical.isEmpty()) {
        cleared = QRect((clearLogical.x() + origin.x()) * scale,
            (clearLogical.y() + origin.y()) * scale, clearLogical.width() * scale,
            clearLogical.height() * scale)
                      .intersected(writable);
    }
    const QRgb clear = crClear | 0xFF000000u;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto fillRow = [&](int y, int left, int right) {
        if (left < right) {
            QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
            FillPixels(row + left, std::size_t(right - left), clear);
        }
    };

    int first = nCount;
    int last = -1;
    for (int i = 0; i < nCount; ++i) {
        if (ppPens[i] && pHeights[i] != 0) {
            first = std::min(first, i);
            last = i;
        }
    }
    // Device columns and rows of the lines, clipped to what may be written.
    const int columnBegin
        = first > last ? 0 : std::max(writable.left(), (x0 + first + origin.x()) * scale);
    const int columnEnd
        = first > last ? 0 : std::min(writable.right() + 1, (x0 + last + 1 + origin.x()) * scale);
    const int rowEnd = std::min(writable.bottom() + 1, (nBaseline + 1 + origin.y()) * scale);
    if (columnBegin >= columnEnd || rowEnd <= writable.top()) {
        for (int y = cleared.top(); y <= cleared.bottom(); ++y)
            fillRow(y, cleared.left(), cleared.right() + 1);
        return;
    }
    // Per device column: the first row the line covers (INT_MAX for none), its colour, and
    // whether the column lies outside the cleared rectangle.
    const std::size_t nColumns = std::size_t(columnEnd - columnBegin);
    std::vector<int> top(nColumns, INT_MAX);
    std::vector<QRgb> colour(nColumns, clear);
    std::vector<QRgb> keepMask(nColumns, 0);
    bool bKeepAny = false;
    int rowBegin = rowEnd;
    int lowestTop = INT_MIN;
    for (std::size_t k = 0; k < nColumns; ++k) {
        const int column = columnBegin + int(k);
        if (column < cleared.left() || column > cleared.right()) {
            keepMask[k] = ~QRgb(0);
            bKeepAny = true;
        }
        const int i = column / scale - origin.x() - x0;
        if (!ppPens[i] || pHeights[i] == 0) {
            lowestTop = INT_MAX;
            continue;
        }
        const COLORREF c = ppPens[i]->GetColor();
        colour[k] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        top[k] = (nBaseline - int(pHeights[i]) + 1 + origin.y()) * scale;
        rowBegin = std::min(rowBegin, top[k]);
        lowestTop = std::max(lowestTop, top[k]);
    }
    if (!cleared.isEmpty())
        rowBegin = std::min(rowBegin, cleared.top());
    rowBegin = std::max(writable.top(), rowBegin);
    const int rowStop = cleared.isEmpty() ? rowEnd : std::max(rowEnd, cleared.bottom() + 1);
    for (int y = rowBegin; y < rowStop; ++y) {
        const bool bClearRow = !cleared.isEmpty() && y >= cleared.top() && y <= cleared.bottom();
        if (bClearRow) {
            fillRow(y, cleared.left(), std::min(cleared.right() + 1, columnBegin));
            fillRow(y, std::max(cleared.left(), columnEnd), cleared.right() + 1);
        }
        if (y >= rowEnd) {
            // Below the lines: only the cleared rectangle.
            if (bClearRow)
                fillRow(y, std::max(cleared.left(), columnBegin),
                    std::min(cleared.right() + 1, columnEnd));
            continue;
        }
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride) + columnBegin;
        if (y >= lowestTop) {
            // Every column's line covers this row.
            std::memcpy(row, colour.data(), nColumns * sizeof(QRgb));
            continue;
        }
        SelectRow(row, top.data(), colour.data(),
            bClearRow ? (bKeepAny ? keepMask.data() : kKeepNone) : nullptr, clear, y, nColumns);
    }
}
