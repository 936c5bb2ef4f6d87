// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/SampleLineParser.h"
#include "document/SampleLineTally.h"

#include <cstddef>
#include <cstdint>

class CArchive;

// The most samples a file gives, and the entries of the array that holds a loaded file.
constexpr std::size_t kMaxFileSamples = 1023;
constexpr std::size_t kFileSampleArrayLength = 1024;

// What ReadSamples stored.
struct SampleReadResult
{
    std::uint16_t nCount = 0; // samples stored, at most kMaxFileSamples
    std::uint16_t nMax = 0; // the largest stored sample; 0 when there is none
    // The stored lines whose sample is not all their text said.
    SampleLineTally lines;
    // Whether the archive went on past line kMaxFileSamples (whose samples were not read).
    bool bMore = false;
};

// Reads the lines of a sample file from a loading archive into pSamples, which must hold at
// least kMaxFileSamples entries; entries from nCount on are left as they were.
//
// Each line gives one sample by the rules of CSampleLineParser (SampleLineParser.h): lines
// end at LF, CR LF or a lone CR, a leading byte-order mark is skipped, the leading integer is
// read as atoi reads it, and a value outside 0..kMaxSampleValue stores 0.
//
// Reading stops after line kMaxFileSamples, once the next byte shows whether another line
// follows (a LF that ends a CR LF is no line), so the rest of the archive is never read; lines
// of any length are scanned byte by byte, never held. A read error (CArchiveException) leaves
// pSamples partly written and propagates.
SampleReadResult ReadSamples(CArchive& ar, std::uint16_t* pSamples);
