// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/LiveFeed.h"

#include <cmath>
#include <cstdint>
#include <string>

CLiveFeed::CLiveFeed(std::unique_ptr<CLiveSource> pSource)
    : m_pSource(std::move(pSource))
{
}

CLiveFeed::~CLiveFeed()
{
    // The driver's watch and timers name the source's descriptor and this feed.
    m_pDriver.reset();
}

bool CLiveFeed::Read()
{
    // A source that has already stopped gives false, so its stop is not reported again at each
    // later call.
    if (m_pSource->State() != LiveState::Reading)
        return false;
    const std::size_t nNew = m_pSource->Read();
    // The state is asked after reading, because a source can end or fail without giving a single
    // new sample.
    return nNew != 0 || m_pSource->State() != LiveState::Reading;
}

std::string CLiveFeed::StatusText(CLineRate::Clock::time_point now) const
{
    const double rate = m_pSource->LinesPerSecond(now);
    std::string text = m_bPaused ? "Paused, " : "";
    // Rounded to the nearest whole number, so 12.5 shows as 13; converting the double directly
    // would print six decimals.
    text += std::to_string(static_cast<long long>(std::llround(rate))) + " lines/s, ";
    text += m_pSource->StateText();
    if (const std::uint64_t nRestarts = m_pSource->Restarts(); nRestarts != 0)
        text += ", " + std::to_string(nRestarts) + (nRestarts == 1 ? " restart" : " restarts");
    return text;
}
