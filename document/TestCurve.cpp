// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/TestCurve.h"

std::uint16_t TestCurveSample(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= kTestCurveLength)
        return 0;
    // Two separate products in this order: the single factor 0.00125 * 0.7 rounds differently
    // and gives 34, 139 and 314 at i = 200, 400 and 600 instead of 35, 140 and 315.
    const double square = static_cast<double>(i * i);
    const double scaled = square * 0.00125;
    return static_cast<std::uint16_t>(scaled * 0.7);
}

void FillTestCurve(std::uint16_t* pOut)
{
    for (std::size_t i = 0; i < kTestCurveLength; ++i)
        pOut[i] = TestCurveSample(static_cast<int>(i));
}
