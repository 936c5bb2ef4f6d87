// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/FigureTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace FigureTicks {

namespace {

// Round steps are kept as mantissa and exponent, so that 0.1 + 0.1 + 0.1 never shows as
// 0.30000000000000004: a tick's value is k * mantissa * 10^exponent, computed once.
struct Step
{
    int mantissa = 1; // 1, 2 or 5
    int exponent = 0;
    double Value() const { return mantissa * std::pow(10.0, exponent); }
};

// Starts at the power of ten at or below value and climbs 1, 2, 5, 10 until the step reaches it.
// For 0.03 the exponent is -2, so 0.01 and 0.02 are passed over and 0.05 is returned.
Step FirstStepAtLeast(double value)
{
    // The floor of 1e-300 keeps zero and negative values out of log10, which has no finite result
    // for them.
    Step step {1, int(std::floor(std::log10(std::max(value, 1e-300))))};
    // The tolerance lets a value that rounding left a hair above a round step still take that step
    // instead of the next one.
    while (step.Value() < value * (1 - 1e-12)) {
        if (step.mantissa == 1)
            step.mantissa = 2;
        else if (step.mantissa == 2)
            step.mantissa = 5;
        else
            step = {1, step.exponent + 1};
    }
    return step;
}

Step Next(Step step)
{
    if (step.mantissa == 1)
        return {2, step.exponent};
    if (step.mantissa == 2)
        return {5, step.exponent};
    return {1, step.exponent + 1};
}

int Decimals(double step)
{
    int nDecimals = 0;
    // Adds decimals until the scaled step is whole. 0.05 gives 0.05, then 0.5, then 5, so it needs
    // 2. The tolerance grows with the scale, so it stays 1e-9 of the step's own unit.
    while (nDecimals < 12
        && std::abs(step * std::pow(10.0, nDecimals) - std::round(step * std::pow(10.0, nDecimals)))
            > 1e-9 * std::pow(10.0, nDecimals))
        ++nDecimals;
    return nDecimals;
}

} // namespace

Unit TimeUnit(double maxSeconds)
{
    if (maxSeconds >= 1)
        return {1, "s"};
    if (maxSeconds >= 1e-3)
        return {1e3, "ms"};
    return {1e6, "us"};
}

Unit FrequencyUnit(double maxHertz)
{
    if (maxHertz >= 1000)
        return {1e-3, "kHz"};
    return {1, "Hz"};
}

double NextRoundStep(double step)
{
    // A step that is not round is first raised to one: 3 becomes 5, and the result is 10.
    return Next(FirstStepAtLeast(step)).Value();
}

std::string TickText(double value, double step)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", Decimals(step), value);
    std::string text = buffer;
    // Text made of nothing but zeros, a point and a sign is a value that rounded to zero. Its
    // minus is dropped, so "-0.00" shows as "0.00" and "-0" as "0".
    if (text.find_first_not_of("-0.") == std::string::npos)
        text = Decimals(step) == 0 ? "0" : text.substr(text[0] == '-' ? 1 : 0);
    return text;
}

std::vector<Tick> Place(double maxValue, double minStep, double length, double gap,
    const std::function<double(const std::string&)>& extent)
{
    std::vector<Tick> ticks;
    // Written as negated comparisons so that NaN is turned away too.
    if (!(maxValue > 0) || !(length > 0))
        return ticks;
    // At most one tick a unit of length is ever worth trying.
    Step step = FirstStepAtLeast(std::max(minStep, maxValue / std::max(length, 1.0)));
    for (int nTries = 0; nTries < 64; ++nTries, step = Next(step)) {
        const double s = step.Value();
        // The small factor saves the last tick when the division falls just short: 0.3 / 0.1 gives
        // 2.9999999999999996, which would otherwise floor to 2.
        const long long nLast = (long long)std::floor(maxValue / s * (1 + 1e-12));
        ticks.clear();
        double widest = 0;
        for (long long k = 0; k <= nLast; ++k) {
            const double value = double(k) * step.mantissa * std::pow(10.0, step.exponent);
            Tick tick {value, TickText(value, s)};
            widest = std::max(widest, extent(tick.label));
            ticks.push_back(std::move(tick));
        }
        // Neighbouring ticks stand s / maxValue * length apart. With maxValue 100, length 200, gap
        // 10 and a widest label of 30, step 10 gives 20 and fails, while step 20 gives 40 and
        // fits. A lone tick at 0 has no neighbour to collide with.
        if (nLast == 0 || s / maxValue * length >= widest + gap)
            return ticks;
    }
    ticks.resize(1);
    return ticks;
}

} // namespace FigureTicks
