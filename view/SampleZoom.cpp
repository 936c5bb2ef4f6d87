// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/SampleZoom.h"

#include "view/PlotGeometry.h"

#include <algorithm>
#include <climits>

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

SampleZoom SampleZoom::FromStep(int nStep)
{
    return IndexOf(nStep) < int(kSteps.size()) ? SampleZoom(nStep) : SampleZoom();
}

std::optional<SampleZoom> SampleZoom::In() const
{
    const int i = IndexOf(m_nStep);
    if (i + 1 >= int(kSteps.size()))
        return std::nullopt;
    return SampleZoom(kSteps[std::size_t(i + 1)]);
}

std::optional<SampleZoom> SampleZoom::Out(int nCount, int nClientWidth) const
{
    const int i = IndexOf(m_nStep);
    if (i == 0 || PlotWidth(nCount) <= nClientWidth)
        return std::nullopt;
    return SampleZoom(kSteps[std::size_t(i - 1)]);
}

SampleZoom SampleZoom::FitWidth(int nCount, int nClientWidth)
{
    for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step) {
        if (SampleZoom(*step).PlotWidth(nCount) <= nClientWidth)
            return SampleZoom(*step);
    }
    return SampleZoom(kSteps.front());
}

int SampleZoom::Columns(int nCount) const
{
    const int n = std::max(nCount, 0);
    if (m_nStep > 0)
        return n * m_nStep;
    return int((n + SamplesPerPixel() - 1) / SamplesPerPixel());
}

int SampleZoom::PlotWidth(int nCount) const
{
    return Columns(nCount) + PlotGeometry::kMarginWidth;
}

int SampleZoom::SampleToX(int index) const
{
    return Limited(kFirst + FloorDiv(std::int64_t(index) * PixelsPerSample(), SamplesPerPixel()));
}

int SampleZoom::XToSampleX(int x) const
{
    const std::int64_t column = std::int64_t(x) - kFirst;
    return Limited(kFirst + FloorDiv(column * SamplesPerPixel(), PixelsPerSample()));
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
    return {
        SampleToX(samples.first - kFirst), m_nStep > 0 ? SampleToX(last + 1) - 1 : SampleToX(last)};
}

SampleZoom::SampleRange SampleZoom::SamplesOfColumn(int c, int nCount) const
{
    if (c < 0)
        return {};
    const std::int64_t first = FloorDiv(std::int64_t(c) * SamplesPerPixel(), PixelsPerSample());
    const std::int64_t end = m_nStep > 0 ? first + 1 : first + SamplesPerPixel();
    return {int(std::min<std::int64_t>(first, nCount)), int(std::min<std::int64_t>(end, nCount))};
}

int SampleZoom::Rescale(SampleZoom from, SampleZoom to, int x)
{
    const std::int64_t column = std::int64_t(x) - kFirst;
    const std::int64_t num = std::int64_t(to.PixelsPerSample()) * from.SamplesPerPixel();
    const std::int64_t den = std::int64_t(from.PixelsPerSample()) * to.SamplesPerPixel();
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
