// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/SampleRing.h"

#include <algorithm>

void CSampleRing::CopyTo(std::uint16_t* pOut) const
{
    // At most two runs: from the oldest to the array's end, then from its start.
    const std::size_t nFirst = std::min(m_nCount, kCapacity - m_nStart);
    std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(m_nStart), nFirst, pOut);
    std::copy_n(m_samples.begin(), m_nCount - nFirst, pOut + nFirst);
}
