// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/SampleReader.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The newest kMaxFileSamples samples of a stream, oldest first: a push past the capacity drops
// the oldest. It never allocates.
class CSampleRing
{
public:
    static constexpr std::size_t kCapacity = kMaxFileSamples;

    void Push(std::uint16_t sample)
    {
        m_samples[(m_nStart + m_nCount) % kCapacity] = sample;
        if (m_nCount < kCapacity)
            ++m_nCount;
        else
            m_nStart = (m_nStart + 1) % kCapacity;
    }
    void Clear() { m_nStart = m_nCount = 0; }

    std::size_t Count() const { return m_nCount; }
    // Sample i, 0 being the oldest kept; i must be below Count().
    std::uint16_t At(std::size_t i) const { return m_samples[(m_nStart + i) % kCapacity]; }
    // Writes the Count() samples into pOut, oldest first.
    void CopyTo(std::uint16_t* pOut) const;

private:
    std::array<std::uint16_t, kCapacity> m_samples {};
    std::size_t m_nStart = 0;
    std::size_t m_nCount = 0;
};
