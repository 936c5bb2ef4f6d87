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
    // The lines of one second, per second. While the readings come at their usual pace (the
    // last one no older than the gap before it), that is the second that ends at the last
    // reading; once they stop, the second before now, so the rate falls to 0 when lines stop.
    // The total at the second's start is interpolated between the readings around it. Over a
    // shorter time when the first reading is more recent than the second's start; 0 before two
    // readings.
    double PerSecond(Clock::time_point now) const;

private:
    struct Reading
    {
        Clock::time_point when;
        std::uint64_t nTotal;
    };
    // The total at when, interpolated; when must not be before the first reading.
    double TotalAt(Clock::time_point when) const;

    // Readings of the last window, and the last one before it. At most one reading is kept per
    // tenth of the window, so the list stays short however often the caller records.
    std::deque<Reading> m_readings;
};
