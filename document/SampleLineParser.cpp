// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/SampleLineParser.h"

namespace {

constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};

} // namespace

bool CSampleLineParser::FeedMark(unsigned char c)
{
    if (c == kMark[m_nMarkMatched]) {
        if (++m_nMarkMatched == static_cast<int>(sizeof kMark))
            m_nMarkMatched = -1;
        return true;
    }
    if (m_nMarkMatched > 0) {
        // The partial mark is text that gives no digits, so the line's value is already 0.
        m_bHasBytes = true;
        m_phase = Phase::Rest;
    }
    m_nMarkMatched = -1;
    return false;
}

bool CSampleLineParser::Finish(std::uint16_t* pSample)
{
    const bool bPartialMark = m_nMarkMatched > 0;
    const bool bLine = m_bHasBytes || bPartialMark;
    if (bLine)
        *pSample = bPartialMark ? 0 : TakeLine();
    Reset();
    return bLine;
}
