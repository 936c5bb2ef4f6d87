// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/SampleReader.h"

#include "framework/core/Archive.h"

namespace {

constexpr int kEnd = -1;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;

// The C locale's white space, less the line breaks, which end a line before this sees them.
// Bytes from 128 up are never white space, whatever the user's locale says.
bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Converts one line's text, fed a byte at a time, the way atoi reads its leading integer.
class LineValue
{
public:
    void Feed(int c)
    {
        switch (m_phase) {
        case Phase::Leading:
            if (IsBlank(c))
                return;
            if (c == '+' || c == '-') {
                m_bNegative = c == '-';
                m_phase = Phase::Digits;
            } else if (IsDigit(c)) {
                m_phase = Phase::Digits;
                AddDigit(c);
            } else {
                m_phase = Phase::Rest;
            }
            return;
        case Phase::Digits:
            if (IsDigit(c))
                AddDigit(c);
            else
                m_phase = Phase::Rest;
            return;
        case Phase::Rest:
            return;
        }
    }

    // Text that can give no digits any more: the rest of the line is skipped.
    void StopText() { m_phase = Phase::Rest; }

    // The value when it lies within 0..kMaxSampleValue.
    bool InRange() const { return !m_bTooLarge && (!m_bNegative || m_nMagnitude == 0); }
    std::uint16_t Value() const { return static_cast<std::uint16_t>(m_nMagnitude); }

private:
    enum class Phase { Leading, Digits, Rest };

    void AddDigit(int c)
    {
        // Anything above the limit is out of range, so the magnitude never needs to grow past
        // it: leading zeros still count, and a thousand digits cannot overflow.
        if (m_bTooLarge)
            return;
        m_nMagnitude = m_nMagnitude * 10 + static_cast<unsigned>(c - '0');
        if (m_nMagnitude > kMaxSampleValue)
            m_bTooLarge = true;
    }

    Phase m_phase = Phase::Leading;
    bool m_bNegative = false;
    bool m_bTooLarge = false;
    unsigned m_nMagnitude = 0;
};

// Skips a UTF-8 byte-order mark at the start. A partial mark (EF, or EF BB, then something
// else) is text of the first line; the byte after it goes back to the archive. Returns whether
// the first line already holds such text.
bool SkipByteOrderMark(CArchive& ar)
{
    static constexpr int kMark[] = {0xEF, 0xBB, 0xBF};
    int matched = 0;
    for (const int expected : kMark) {
        const int c = ar.ReadByte();
        if (c == expected) {
            ++matched;
            continue;
        }
        if (c != kEnd)
            ar.UnreadByte();
        return matched > 0;
    }
    return false;
}

} // namespace

SampleReadResult ReadSamples(CArchive& ar, std::uint16_t* pSamples)
{
    SampleReadResult result;
    bool bPartialMark = SkipByteOrderMark(ar);
    while (result.nCount < kMaxFileSamples) {
        LineValue line;
        bool bHasBytes = false;
        bool bEnded = false;
        if (bPartialMark) {
            line.StopText();
            bHasBytes = true;
            bPartialMark = false;
        }
        int c;
        while ((c = ar.ReadByte()) != kEnd) {
            bHasBytes = true;
            if (c == kLineFeed) {
                bEnded = true;
                break;
            }
            if (c == kCarriageReturn) {
                // CR LF is one break; after a lone CR the next line starts with the byte read.
                const int next = ar.ReadByte();
                if (next != kEnd && next != kLineFeed)
                    ar.UnreadByte();
                bEnded = true;
                break;
            }
            if (c == 0)
                line.StopText();
            else
                line.Feed(c);
        }
        if (!bHasBytes)
            break;
        std::uint16_t sample = 0;
        if (line.InRange()) {
            sample = line.Value();
            if (sample > result.nMax)
                result.nMax = sample;
        }
        pSamples[result.nCount++] = sample;
        if (!bEnded)
            break;
    }
    return result;
}
