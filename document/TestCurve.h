// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// The fixed test curve of the Load Dummy Data command: a parabola of 800 samples from 0 up to
// 558, adding up to 148668.
constexpr std::size_t kTestCurveLength = 800;

// Sample i of the curve, 0 outside 0..kTestCurveLength-1: i * i as a double, times 0.00125, times
// 0.7, each product rounded on its own, truncated toward zero; equal to 7 * i * i / 8000 in
// integers.
std::uint16_t TestCurveSample(int i);

// Writes the kTestCurveLength samples to pOut.
void FillTestCurve(std::uint16_t* pOut);
