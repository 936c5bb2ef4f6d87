// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the plot tests compare with, made without the program's code: a colour as an image
// holds it, and the readouts as printf makes them in the C locale.

#include "framework/core/Afx.h"

#include <QColor>

#include <cstdio>
#include <string>

// The plot's colours: its background, its axes and the pens of its sticks outside a
// selection, at the single sample and in the range.
constexpr COLORREF kBackground = RGB(222, 225, 245);
constexpr COLORREF kAxes = RGB(50, 0, 60);
constexpr COLORREF kNormal = RGB(50, 10, 100);
constexpr COLORREF kSingle = RGB(120, 120, 160);
constexpr COLORREF kRange = RGB(80, 80, 220);

inline QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A readout padded to 63 characters.
inline std::string PaddedReadout(const char* text)
{
    char padded[128];
    std::snprintf(padded, sizeof padded, "%-63s", text);
    return padded;
}

// The readout of sample i: "Value[i] = value".
inline std::string ValueReadout(int i, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, "Value[%d] = %.2f", i, value);
    return PaddedReadout(text);
}

// The readout of a range's statistic: "label[first to last] = value".
inline std::string RangeReadout(const char* label, int first, int last, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s[%d to %d] = %.2f", label, first, last, value);
    return PaddedReadout(text);
}
