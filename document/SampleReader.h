// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

class CArchive;

// The most samples a file gives, and the entries of the array that holds a loaded file.
constexpr std::size_t kMaxFileSamples = 1023;
constexpr std::size_t kFileSampleArrayLength = 1024;
// Line values above this (or below 0) are stored as 0.
constexpr std::uint16_t kMaxSampleValue = 2000;

// What ReadSamples stored.
struct SampleReadResult
{
    std::uint16_t nCount = 0; // samples stored, at most kMaxFileSamples
    std::uint16_t nMax = 0; // the largest stored sample; 0 when there is none
};

// Reads the lines of a sample file from a loading archive into pSamples, which must hold at
// least kMaxFileSamples entries; entries from nCount on are left as they were.
//
// Lines end at LF, CR LF or a lone CR; a line break at the very end adds no line, and an
// empty archive gives none. A UTF-8 byte-order mark at the very start is skipped. Every line
// gives exactly one sample, its leading integer as atoi reads it in the C locale: blanks
// (space, tab, VT, FF) skipped, an optional sign, then decimal digits up to the first other
// byte; no digits give 0, and a NUL ends the line's text. A value outside 0..kMaxSampleValue
// (a value beyond the 32-bit range included) stores 0 and leaves the maximum alone.
//
// Reading stops after line kMaxFileSamples, so the rest of the archive is never read; lines
// of any length are scanned byte by byte, never held. A read error (CArchiveException) leaves
// pSamples partly written and propagates.
SampleReadResult ReadSamples(CArchive& ar, std::uint16_t* pSamples);
