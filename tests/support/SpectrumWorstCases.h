// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The 1023-sample inputs that cost the exact spectrum most: every bin (or nearly) lands on an
// integer, or a hair below one, so every bin is computed term by term; for the spectrum tests
// and bench_fourier alike.
inline std::vector<std::pair<std::string, std::vector<std::uint16_t>>> SpectrumWorstCases()
{
    constexpr std::size_t n = 1023;
    std::vector<std::pair<std::string, std::vector<std::uint16_t>>> cases;
    const auto constant = [](std::uint16_t level) { return std::vector<std::uint16_t>(n, level); };
    // (echo 2000; yes 977 | head -1022): every bin exactly 1 before the arithmetic's roundings.
    std::vector<std::uint16_t> x = constant(977);
    x[0] = 2000;
    cases.emplace_back("ImpulseOnConstant", x);
    // A constant plus an impulse of 2n: every bin 2.
    x = constant(7);
    x[0] = 7 + 2 * n;
    cases.emplace_back("ConstantPlusImpulseOf2N", x);
    x = constant(977);
    x[n / 3] = 977 + 2 * n;
    cases.emplace_back("ConstantPlusImpulseOf2NInside", x);
    // Two levels: impulses a third apart on a constant give 1 or 2 in every bin.
    x = constant(977);
    x[0] = 2000;
    x[n / 3] = 2000;
    cases.emplace_back("TwoImpulsesAThirdApart", x);
    // Two levels of period 3: two bins of 341, the rest near 0.
    for (std::size_t i = 0; i < n; ++i)
        x[i] = i % 3 == 0 ? 2000 : 977;
    cases.emplace_back("TwoLevelsOfPeriod3", x);
    // yes 5 | sorvel - ...: a constant, every bin a residue far below 1.
    cases.emplace_back("Constant5", constant(5));
    return cases;
}
