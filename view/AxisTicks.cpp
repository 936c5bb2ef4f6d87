// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/AxisTicks.h"

#include "view/FigureTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AxisTicks {

namespace {

Box SampleLabel(int nValue, int x, int nTop)
{
    const int nWidth = kCharWidth * DigitCount(nValue);
    return {x - nWidth / 2, nTop, x - nWidth / 2 + nWidth, nTop + kLabelHeight};
}

Box ValueLabel(int nValue, int y, int nRight)
{
    return {nRight - kCharWidth * DigitCount(nValue), y - kLabelHeight / 2, nRight,
        y - kLabelHeight / 2 + kLabelHeight};
}

// Ticks at 0, s, 2s, ... up to nLast for the smallest round step s at which every label keeps
// the gaps from its neighbour, then without those near a reserved box.
std::vector<Tick> Ticks(int nLast, const std::function<Tick(int)>& tickAt, int nGapX, int nGapY,
    const std::vector<Box>& reserved)
{
    std::vector<Tick> ticks;
    if (nLast < 0)
        return ticks;
    for (int nStep = 1;; nStep = NextRoundStep(nStep)) {
        ticks.clear();
        bool bApart = true;
        for (long long v = 0; v <= nLast && bApart; v += nStep) {
            ticks.push_back(tickAt(int(v)));
            if (ticks.size() > 1)
                bApart = !Near(ticks[ticks.size() - 2].label, ticks.back().label, nGapX, nGapY);
        }
        // A step past the last value leaves one tick, which has no neighbour.
        if (bApart || nStep > nLast)
            break;
    }
    std::erase_if(ticks, [&](const Tick& tick) {
        return std::any_of(reserved.begin(), reserved.end(),
            [&](const Box& box) { return Near(tick.label, box, kReservedGap, kReservedGap); });
    });
    return ticks;
}

} // namespace

bool Near(const Box& a, const Box& b, int nGapX, int nGapY)
{
    return a.left < b.right + nGapX && b.left < a.right + nGapX && a.top < b.bottom + nGapY
        && b.top < a.bottom + nGapY;
}

int NextRoundStep(int nStep)
{
    // The leading digit decides: 1 goes to 2, 2 to 5, 5 to 10 of the same power.
    int nPower = 1;
    while (nStep / nPower >= 10)
        nPower *= 10;
    const int nLead = nStep / nPower;
    return nLead == 1 ? 2 * nPower : nLead == 2 ? 5 * nPower : 10 * nPower;
}

int DigitCount(int nValue)
{
    int nDigits = 1;
    for (long long v = std::llabs(nValue); v >= 10; v /= 10)
        ++nDigits;
    return nDigits;
}

std::vector<Tick> SampleTicks(int nCount, const std::function<int(int)>& xOfSample, int nLabelTop,
    const std::vector<Box>& reserved)
{
    const auto tickAt = [&](int k) {
        const int x = xOfSample(k);
        return Tick {k, x, SampleLabel(k, x, nLabelTop), {}};
    };
    return Ticks(nCount - 1, tickAt, kSampleLabelGap, 1, reserved);
}

std::vector<Tick> ValueTicks(int nMax, const std::function<int(int)>& yOfValue, int nLabelRight,
    const std::vector<Box>& reserved)
{
    const auto tickAt = [&](int v) {
        const int y = yOfValue(v);
        return Tick {v, y, ValueLabel(v, y, nLabelRight), {}};
    };
    return Ticks(nMax, tickAt, 1, kValueLabelGap, reserved);
}

std::vector<Tick> RateTicks(int nCount, double rate, bool bSpectrum,
    const std::function<int(int)>& xOfSample, int nLabelTop, const std::vector<Box>& reserved)
{
    std::vector<Tick> ticks;
    if (nCount < 1 || !(rate > 0))
        return ticks;
    // Samples (or bins) per second (or hertz) of the data.
    const double perUnitOfData = bSpectrum ? nCount / rate : rate;
    const double last = (nCount - 1) / perUnitOfData;
    const FigureTicks::Unit unit
        = bSpectrum ? FigureTicks::FrequencyUnit(last) : FigureTicks::TimeUnit(last);
    const auto width = [](const std::string& text) { return double(kCharWidth * text.size()); };
    const double length = xOfSample(nCount - 1) - xOfSample(0);
    std::vector<FigureTicks::Tick> placed
        = FigureTicks::Place(last * unit.scale, 0, length, kSampleLabelGap, width);
    if (placed.empty())
        placed.push_back({0, "0"});
    const auto boxOf = [&](int x, const std::string& text) {
        const int nWidth = kCharWidth * int(text.size());
        return Box {x - nWidth / 2, nLabelTop, x - nWidth / 2 + nWidth, nLabelTop + kLabelHeight};
    };
    const auto isFree = [&](const Box& label) {
        return std::none_of(reserved.begin(), reserved.end(),
            [&](const Box& box) { return Near(label, box, kReservedGap, kReservedGap); });
    };
    for (const FigureTicks::Tick& tick : placed) {
        const int k
            = std::clamp(int(std::lround(tick.value / unit.scale * perUnitOfData)), 0, nCount - 1);
        const int x = xOfSample(k);
        Tick t {k, x, boxOf(x, tick.label), tick.label};
        if (isFree(t.label))
            ticks.push_back(std::move(t));
    }
    // The unit goes after the last number; where it has no room there, the numbers after the
    // last one that has are left out, so that the unit always ends the axis.
    for (std::size_t i = ticks.size(); i-- > 0;) {
        const std::string text = ticks[i].text + " " + unit.name;
        const Box label = boxOf(ticks[i].nAt, text);
        if (isFree(label)) {
            ticks[i].text = text;
            ticks[i].label = label;
            ticks.resize(i + 1);
            break;
        }
    }
    return ticks;
}

} // namespace AxisTicks
