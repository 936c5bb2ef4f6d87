// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/SampleZoom.h"

#include "view/PlotGeometry.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace {

constexpr int kFirst = PlotGeometry::kFirstSampleX;

// Rounds toward minus infinity: positions left of the samples map to their own columns.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Far beyond any plot, and far from overflowing when a caller adds a client width to it.
int Limited(std::int64_t v)
{
    constexpr std::int64_t kLimit = INT_MAX / 4;
    return int(std::clamp(v, -kLimit, kLimit));
}

int IndexOf(int nStep)
{
    const auto* pAt = std::find(SampleZoom::kSteps.begin(), SampleZoom::kSteps.end(), nStep);
    return int(pAt - SampleZoom::kSteps.begin());
}

} // namespace

SampleZoom::SampleZoom(int nColumns, int nSamples)
{
    const int g = std::gcd(nColumns, nSamples);
    m_nColumns = nColumns / g;
    m_nSamples = nSamples / g;
    const int nStep = m_nSamples == 1 ? m_nColumns : (m_nColumns == 1 ? -m_nSamples : 0);
    m_nStep = IndexOf(nStep) < int(kSteps.size()) ? nStep : 0;
}

SampleZoom SampleZoom::OfStep(int nStep)
{
    return nStep > 0 ? SampleZoom(nStep, 1) : SampleZoom(1, -nStep);
}

bool SampleZoom::IsFartherOutThan(const SampleZoom& other) const
{
    return std::int64_t(m_nColumns) * other.m_nSamples
        < std::int64_t(other.m_nColumns) * m_nSamples;
}

SampleZoom SampleZoom::FromStep(int nStep)
{
    return IndexOf(nStep) < int(kSteps.size()) ? OfStep(nStep) : SampleZoom();
}

std::optional<SampleZoom> SampleZoom::In() const
{
    for (int nStep : kSteps) {
        if (IsFartherOutThan(OfStep(nStep)))
            return OfStep(nStep);
    }
    return std::nullopt;
}

std::optional<SampleZoom> SampleZoom::Out(int nCount, int nClientWidth) const
{
    if (PlotWidth(nCount) <= nClientWidth)
        return std::nullopt;
    for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step) {
        if (OfStep(*step).IsFartherOutThan(*this))
            return OfStep(*step);
    }
    return std::nullopt;
}

SampleZoom SampleZoom::FitWidth(int nCount, int nClientWidth)
{
    constexpr int kMostColumns = 16;
    constexpr int kMostSamples = 64;
    const int nAvailable = nClientWidth - PlotGeometry::kMarginWidth;
    if (nCount <= 0 || nAvailable >= std::int64_t(nCount) * kMostColumns)
        return SampleZoom(kMostColumns, 1);
    if (nAvailable <= 0 || std::int64_t(nAvailable) * kMostSamples <= nCount)
        return SampleZoom(1, kMostSamples);
    return SampleZoom(nAvailable, nCount);
}

int SampleZoom::Columns(int nCount) const
{
    const std::int64_t n = std::max(nCount, 0);
    if (n == 0)
        return 0;
    // Zoomed in the last sample's columns end where a next one's would begin; zoomed out its
    // column is the last.
    if (m_nColumns >= m_nSamples)
        return Limited(FloorDiv(n * m_nColumns, m_nSamples));
    return Limited(FloorDiv((n - 1) * m_nColumns, m_nSamples) + 1);
}

int SampleZoom::PlotWidth(int nCount) const
{
    return Columns(nCount) + PlotGeometry::kMarginWidth;
}

int SampleZoom::SampleToX(int index) const
{
    return Limited(kFirst + FloorDiv(std::int64_t(index) * m_nColumns, m_nSamples));
}

int SampleZoom::XToSampleX(int x) const
{
    const std::int64_t column = std::int64_t(x) - kFirst;
    // Zoomed in the sample whose columns hold it: the last that begins at or before it;
    // zoomed out the first sample of the column.
    if (m_nColumns >= m_nSamples)
        return Limited(kFirst + FloorDiv((column + 1) * m_nSamples - 1, m_nColumns));
    return Limited(kFirst - FloorDiv(-column * m_nSamples, m_nColumns));
}

int SampleZoom::SampleAt(int x, int nCount) const
{
    return PlotGeometry::ClampX(XToSampleX(x), nCount) - kFirst;
}

ColumnSpan SampleZoom::ColumnsOf(ColumnSpan samples) const
{
    if (samples.empty())
        return samples;
    const int last = samples.last - kFirst;
    // Zoomed in, the last sample's own columns end where the next sample's begin.
    return {SampleToX(samples.first - kFirst),
        m_nColumns > m_nSamples ? SampleToX(last + 1) - 1 : SampleToX(last)};
}

SampleZoom::SampleRange SampleZoom::SamplesOfColumn(int c, int nCount) const
{
    if (c < 0)
        return {};
    if (m_nColumns == 1) {
        // A whole number of samples a column, without a division: this runs for every column
        // of every zoomed-out drawing.
        const std::int64_t first = std::int64_t(c) * m_nSamples;
        return {int(std::min<std::int64_t>(first, nCount)),
            int(std::min<std::int64_t>(first + m_nSamples, nCount))};
    }
    const int first = XToSampleX(kFirst + c) - kFirst;
    const int end = m_nColumns >= m_nSamples ? first + 1 : XToSampleX(kFirst + c + 1) - kFirst;
    return {std::min(first, nCount), std::min(end, nCount)};
}

int SampleZoom::Rescale(SampleZoom from, SampleZoom to, int x)
{
    const std::int64_t column = std::int64_t(x) - kFirst;
    const std::int64_t num = std::int64_t(to.m_nColumns) * from.m_nSamples;
    const std::int64_t den = std::int64_t(from.m_nColumns) * to.m_nSamples;
    return Limited(kFirst + FloorDiv(column * num, den));
}

ColumnStick StickOfColumn(const SampleZoom& zoom, int c, const std::uint16_t* pSamples, int nCount,
    const PlotSelection& selection)
{
    const SampleZoom::SampleRange samples = zoom.SamplesOfColumn(c, nCount);
    ColumnStick stick;
    for (int i = samples.first; i < samples.end; ++i) {
        stick.height = std::max(stick.height, pSamples[i]);
        const SelectionPen pen = selection.PenAt(kFirst + i);
        if (pen == SelectionPen::Single
            || (pen == SelectionPen::Range && stick.pen == SelectionPen::Normal))
            stick.pen = pen;
    }
    return stick;
}
