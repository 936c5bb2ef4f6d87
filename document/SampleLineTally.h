// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/SampleLineParser.h"

#include <cstdint>

// The lines of a reading whose sample is not all their text said (LineFlaw), by kind: how
// many, and the number of the first (lines counted from 1). A reading that changed nothing
// leaves every count at 0.
struct SampleLineTally
{
    std::uint64_t nNotInteger = 0;
    std::uint64_t nFirstNotInteger = 0;
    std::uint64_t nTrailing = 0;
    std::uint64_t nFirstTrailing = 0;

    // Counts line nLine, whose flaw is flaw.
    void Count(LineFlaw flaw, std::uint64_t nLine)
    {
        if (flaw == LineFlaw::NotInteger) {
            if (nNotInteger++ == 0)
                nFirstNotInteger = nLine;
        } else if (flaw == LineFlaw::Trailing) {
            if (nTrailing++ == 0)
                nFirstTrailing = nLine;
        }
    }
};
