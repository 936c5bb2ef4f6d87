// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

// Lines per second over the last second, from readings of a running total of lines. The times
// are the caller's, so that the rule can be checked without waiting.
class CLineRate
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kWindow {1000};

    // The total had reached nTotalLines at when; times must not go back.
    void Record(Clock::time_point when, std::uint64_t nTotalLines);
    // The lines counted in the second before now, per second; over a shorter time when the
    // first reading is more recent than that, and 0 before two readings.
    double PerSecond(Clock::time_point now) const;

private:
    struct Reading
    {
        Clock::time_point when;
        std::uint64_t nTotal;
    };
    // Readings of the last window, and the last one before it, which gives the total at the
    // window's start. At most one reading is kept per tenth of the window, so the list stays
    // short however often the caller records.
    std::deque<Reading> m_readings;
};
