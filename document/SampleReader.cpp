// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/SampleReader.h"

#include "framework/core/Archive.h"

namespace {

constexpr int kEnd = -1;

} // namespace

SampleReadResult ReadSamples(CArchive& ar, std::uint16_t* pSamples)
{
    SampleReadResult result;
    CSampleLineParser parser;
    SampleLineTally lines; // apart from result, which the stores to pSamples may alias
    const auto store = [&](std::uint16_t sample) {
        if (sample > result.nMax)
            result.nMax = sample;
        pSamples[result.nCount++] = sample;
        if (const LineFlaw flaw = parser.LastFlaw(); flaw != LineFlaw::None) [[unlikely]]
            lines.Count(flaw, result.nCount);
    };
    std::uint16_t sample = 0;
    while (result.nCount < kMaxFileSamples) {
        const int c = ar.ReadByte();
        if (c == kEnd) {
            if (parser.Finish(&sample))
                store(sample);
            result.lines = lines;
            return result;
        }
        if (parser.Feed(static_cast<unsigned char>(c), &sample))
            store(sample);
    }
    // One byte more tells whether another line follows, unless it is the LF of a CR LF.
    for (;;) {
        const int c = ar.ReadByte();
        if (c == kEnd)
            break;
        if (parser.Feed(static_cast<unsigned char>(c), &sample) || parser.InLine()) {
            result.bMore = true;
            break;
        }
    }
    result.lines = lines;
    return result;
}
