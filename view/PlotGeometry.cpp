// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PlotGeometry.h"

#include <algorithm>
#include <cstdint>

// Sizes the back buffer and the plot, clamps x to the samples and scales sample heights. The
// static functions work from their arguments alone. ScaleY and FittedMax also read the maxima held
// in the object, so those must be set before a picture is measured or drawn.
PlotGeometry::Size PlotGeometry::BufferSize(Size current, Size needed)
{
    if (current.width < needed.width || current.height < needed.height
        || current.width > needed.width + kBufferMaxExcess
        || current.height > needed.height + kBufferMaxExcess)
        return {needed.width + kBufferSlack, needed.height + kBufferSlack};
    return current;
}

int PlotGeometry::ClampX(int x, int nCount)
{
    if (x < kFirstSampleX)
        return kFirstSampleX;
    if (x < kFirstSampleX + nCount)
        return x;
    return kFirstSampleX + nCount - 1;
}

int PlotGeometry::ReadoutRight(int nLength)
{
    return nLength == 0 ? 0 : kReadoutX + kCharWidth * nLength;
}

int PlotGeometry::PictureWidth(int nCount, int nLength)
{
    return std::max(nCount + kMarginWidth, ReadoutRight(nLength));
}

int PlotGeometry::ScaleY(int v) const
{
    if (m_nScaledMax == m_nScaleMax)
        return v;
    if (m_nScaleMax <= 0)
        return 0;
    // In 64 bits: a fitted height times a sample of up to 65535 overflows 32.
    const std::int64_t scaled = 2 * std::int64_t(v) * m_nScaledMax + m_nScaleMax;
    // Adding half the divisor rounds to the nearest: with maximum 3 drawn 2 tall, a sample of 1
    // gives (4 + 3) / 6 = 1.
    return int(scaled / (2 * std::int64_t(m_nScaleMax)));
}

int PlotGeometry::FittedMax(int nClientHeight) const
{
    if (m_nScaleMax <= 0)
        return 0;
    return std::max(nClientHeight - kMarginHeight, std::min(m_nScaleMax, kMinFittedMax));
}
