// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

// Numbered ticks along the plot's two axes, in logical units (y downwards), without drawing:
// which values get a tick, where it stands and where its label's box lies. Steps are round
// (1, 2 or 5 times a power of ten) and chosen so that neighbouring labels keep a gap; a label
// that would overlap or touch one of the reserved boxes (the plot's own labels: maximum,
// count, captions) is left out with its tick.
namespace AxisTicks {

// Labels are counted as the plot's labels are: kCharWidth units a character, kLabelHeight
// units tall (the default font's line, 9 pt at 96 units an inch, with room to spare).
constexpr int kCharWidth = 12;
constexpr int kLabelHeight = 14;
// Neighbouring sample labels stand at least this far apart, value labels at least
// kValueLabelGap: the steps grow until they do.
constexpr int kSampleLabelGap = 2 * kCharWidth;
constexpr int kValueLabelGap = 26;
// A label keeps at least this far from every reserved box.
constexpr int kReservedGap = 4;

// A label's box: columns left .. right - 1, rows top .. bottom - 1.
struct Box
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Box&) const = default;
};

// Whether a and b come closer than nGapX units across or nGapY units down: with both gaps 1,
// whether they overlap or touch.
bool Near(const Box& a, const Box& b, int nGapX, int nGapY);

struct Tick
{
    int nValue = 0; // the sample number (from 0) or the sample value
    int nAt = 0; // the x of a sample tick, the y of a value tick
    Box label;
    // The label's text when it is not nValue's digits (seconds, hertz: RateTicks).
    std::string text;
};

// The round step after nStep (1 gives 2, 2 gives 5, 5 gives 10).
int NextRoundStep(int nStep);
// The decimal digits of nValue (0 has one).
int DigitCount(int nValue);

// The sample axis of nCount samples: sample k stands at x = xOfSample(k) (non-decreasing in
// k), its label centred under it with its top at nLabelTop. Ticks at 0, s, 2s, ... up to
// nCount - 1 for the smallest round step s whose labels keep kSampleLabelGap from each other,
// less those near a reserved box. None without samples.
std::vector<Tick> SampleTicks(int nCount, const std::function<int(int)>& xOfSample, int nLabelTop,
    const std::vector<Box>& reserved);

// The value axis from 0 to nMax: value v stands at y = yOfValue(v) (non-increasing in v), its
// label ending at nLabelRight and centred on its row. Ticks at 0, s, 2s, ... up to nMax for the
// smallest round step s whose labels keep kValueLabelGap from each other, less those near a
// reserved box.
std::vector<Tick> ValueTicks(int nMax, const std::function<int(int)>& yOfValue, int nLabelRight,
    const std::vector<Box>& reserved);

// The sample axis of nCount samples at rate samples a second: numbered in seconds, or a
// spectrum's bins (bSpectrum, bin k at k * rate / nCount) in hertz, at round steps of the unit
// the range calls for (FigureTicks.h), the last number followed by the unit ("1.0 s"). Each
// tick stands at the sample nearest its time or frequency (nValue), its label centred under it
// with its top at nLabelTop, kSampleLabelGap from its neighbours, none near a reserved box.
std::vector<Tick> RateTicks(int nCount, double rate, bool bSpectrum,
    const std::function<int(int)>& xOfSample, int nLabelTop, const std::vector<Box>& reserved);

} // namespace AxisTicks
