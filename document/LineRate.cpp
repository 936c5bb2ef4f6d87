// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/LineRate.h"

#include <algorithm>

namespace {

// A tenth of the 1000 ms window, so 100 ms.
constexpr auto kGrain = CLineRate::kWindow / 10;

double Seconds(CLineRate::Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

void CLineRate::Record(Clock::time_point when, std::uint64_t nTotalLines)
{
    // Measured from the reading before the last, since measuring from the last would let quick
    // calls replace it forever. After readings at 0 and 40 ms, one at 80 replaces that at 40, and
    // one at 120 is added.
    if (m_readings.size() >= 2 && when - m_readings[m_readings.size() - 2].when < kGrain)
        m_readings.back() = {when, nTotalLines};
    else
        m_readings.push_back({when, nTotalLines});
    // The window may end at now, later than this reading: keep the readings from the last
    // one at or before the window's start at this reading.
    while (m_readings.size() > 2 && m_readings[1].when <= when - kWindow)
        m_readings.pop_front();
}

double CLineRate::TotalAt(Clock::time_point when) const
{
    for (std::size_t i = 1; i < m_readings.size(); ++i) {
        const Reading& before = m_readings[i - 1];
        const Reading& after = m_readings[i];
        if (after.when < when)
            continue;
        const double span = Seconds(after.when - before.when);
        // Between 0 lines at 0 ms and 50 at 200 ms, the total at 100 ms is 25. Two readings at the
        // same time would divide by zero, so the later total is taken.
        const double part = span > 0.0 ? Seconds(when - before.when) / span : 1.0;
        return static_cast<double>(before.nTotal)
            + part * (static_cast<double>(after.nTotal) - static_cast<double>(before.nTotal));
    }
    return static_cast<double>(m_readings.back().nTotal);
}

double CLineRate::PerSecond(Clock::time_point now) const
{
    if (m_readings.size() < 2)
        return 0.0;
    const Reading& last = m_readings.back();
    const Clock::duration gap = last.when - m_readings[m_readings.size() - 2].when;
    // With a gap of 100 ms, a call 50 ms after the last reading ends the window at that reading; a
    // call 300 ms after it ends it at now.
    const Clock::time_point end = now - last.when <= gap ? last.when : now;
    const Clock::time_point start = std::max(end - kWindow, m_readings.front().when);
    const double seconds = Seconds(end - start);
    // Once the last reading is a whole window old, no lines fall inside it.
    if (seconds <= 0.0 || start >= last.when)
        return 0.0;
    return (static_cast<double>(last.nTotal) - TotalAt(start)) / seconds;
}
