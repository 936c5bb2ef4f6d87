// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Stream buffers for archive and reader tests: one that makes a long byte sequence on the fly
// (so a test can offer a gigantic file without holding it) and counts what was taken, and one
// whose reads fail part of the way.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

// unit repeated `repeats` times, then tail; with failAt set, the read that would go past byte
// failAt throws instead (the stream then sets badbit).
class ScriptedStreamBuf : public std::streambuf
{
public:
    static constexpr std::uint64_t kNever = UINT64_MAX;

    ScriptedStreamBuf(std::string unit, std::uint64_t repeats, std::string tail = {},
        std::uint64_t failAt = kNever)
        : m_unit(std::move(unit))
        , m_tail(std::move(tail))
        , m_nBody(m_unit.size() * repeats)
        , m_nLength(m_nBody + m_tail.size())
        , m_nFailAt(failAt)
        , m_chunk(64 * 1024)
    {
    }

    // Bytes handed to the stream so far.
    std::uint64_t Delivered() const { return m_nPos; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (m_nPos >= m_nFailAt)
            throw std::runtime_error("scripted read failure");
        const std::uint64_t end = std::min({m_nLength, m_nFailAt, m_nPos + m_chunk.size()});
        if (m_nPos >= end)
            return traits_type::eof();
        std::size_t n = 0;
        for (; m_nPos < end; ++m_nPos, ++n)
            m_chunk[n]
                = m_nPos < m_nBody ? m_unit[m_nPos % m_unit.size()] : m_tail[m_nPos - m_nBody];
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + n);
        return traits_type::to_int_type(m_chunk[0]);
    }

private:
    std::string m_unit;
    std::string m_tail;
    std::uint64_t m_nBody;
    std::uint64_t m_nLength;
    std::uint64_t m_nFailAt;
    std::uint64_t m_nPos = 0;
    std::vector<char> m_chunk;
};
