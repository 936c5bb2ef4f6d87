// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

// Numbered ticks of a figure's axis at round steps (1, 2 or 5 times a power of ten) of the
// axis's unit, and the unit a time or frequency axis is numbered in.
namespace FigureTicks {

// The unit of an axis: a value of the data (seconds, hertz, samples) times scale is the
// number shown; name is what goes in the axis title ("ms"), empty for counts.
struct Unit
{
    double scale = 1;
    std::string name;
};

// s, ms or us by the largest time shown (whole seconds from 1 s, milliseconds from 1 ms).
Unit TimeUnit(double maxSeconds);
// Hz, or kHz from 1000 Hz.
Unit FrequencyUnit(double maxHertz);

struct Tick
{
    double value = 0; // in the axis's unit
    std::string label;
};

// The round step after step (1 gives 2, 2 gives 5, 5 gives 10, 0.5 gives 1).
double NextRoundStep(double step);
// The text of value on an axis of step: as many decimals as the step has, no more.
std::string TickText(double value, double step);

// Ticks at 0, s, 2s, ... up to maxValue (in the axis's unit, above 0) along an axis
// nLength units long, for the smallest round step s of at least minStep whose labels keep gap
// apart: extent(label) is how much of the axis a label takes (its width across, its height
// up the axis).
std::vector<Tick> Place(double maxValue, double minStep, double length, double gap,
    const std::function<double(const std::string&)>& extent);

} // namespace FigureTicks
