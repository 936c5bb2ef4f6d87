// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/LineRate.h"

namespace {

constexpr auto kGrain = CLineRate::kWindow / 10;

} // namespace

void CLineRate::Record(Clock::time_point when, std::uint64_t nTotalLines)
{
    if (m_readings.size() >= 2 && when - m_readings[m_readings.size() - 2].when < kGrain)
        m_readings.back() = {when, nTotalLines};
    else
        m_readings.push_back({when, nTotalLines});
    while (m_readings.size() > 2 && m_readings[1].when <= when - kWindow)
        m_readings.pop_front();
}

double CLineRate::PerSecond(Clock::time_point now) const
{
    if (m_readings.size() < 2 && (m_readings.empty() || m_readings.front().when >= now))
        return 0.0;
    const Clock::time_point windowStart = now - kWindow;
    // The total at the window's start: that of the last reading at or before it.
    std::uint64_t nStartTotal = m_readings.front().nTotal;
    Clock::time_point start = m_readings.front().when;
    for (const Reading& reading : m_readings) {
        if (reading.when > windowStart)
            break;
        nStartTotal = reading.nTotal;
        start = windowStart;
    }
    const std::uint64_t nEndTotal = m_readings.back().nTotal;
    const double seconds = std::chrono::duration<double>(now - start).count();
    if (seconds <= 0.0)
        return 0.0;
    return static_cast<double>(nEndTotal - nStartTotal) / seconds;
}
