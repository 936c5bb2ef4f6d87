// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for the sample file reader: any bytes go through a loading archive into a
// document, which must then hold at most 1023 samples of at most 2000 with the right maximum,
// and exactly the samples of an independent reading that splits the bytes into lines first
// and converts each with the C library's strtol. The line parser a live source reads with must
// give those samples too, and every line's past the 1023rd, whatever pieces the bytes come in.
#include "document/SampleLineParser.h"
#include "document/SampleReader.h"
#include "document/TavinDoc.h"
#include "framework/core/Archive.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "sample reader invariant broken: %s\n", what);
        std::abort();
    }
}

// One line's sample: the text up to a NUL, read by strtol in the C locale (the fuzzer never
// sets another), out of range when beyond 32 bits or outside 0..2000.
std::uint16_t ReferenceValue(const std::string& line)
{
    errno = 0;
    const long value = std::strtol(line.c_str(), nullptr, 10);
    if (errno == ERANGE || value < 0 || value > kMaxSampleValue)
        return 0;
    return static_cast<std::uint16_t>(value);
}

std::vector<std::uint16_t> ReferenceRead(const std::string& bytes, std::size_t nLimit)
{
    std::vector<std::uint16_t> samples;
    std::size_t pos = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < bytes.size() && samples.size() < nLimit) {
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        samples.push_back(ReferenceValue(bytes.substr(pos, end - pos)));
        if (end == std::string::npos)
            break;
        pos = end + 1;
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    return samples;
}

// Every line through the parser, one byte at a time as a live source's reads may split them.
std::vector<std::uint16_t> ParseAll(const std::string& bytes)
{
    std::vector<std::uint16_t> samples;
    CSampleLineParser parser;
    std::uint16_t sample = 0;
    for (const char c : bytes) {
        if (parser.Feed(static_cast<unsigned char>(c), &sample))
            samples.push_back(sample);
    }
    if (parser.Finish(&sample))
        samples.push_back(sample);
    return samples;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    CArchive ar(in);
    CTavinDoc doc;
    doc.Serialize(ar);

    Check(doc.GetSamples() != nullptr, "a loaded document has an array");
    Check(doc.GetCount() <= kMaxFileSamples, "at most 1023 samples");
    const std::uint16_t* pSamples = doc.GetSamples();
    const std::vector<std::uint16_t> samples(pSamples, pSamples + doc.GetCount());
    std::uint16_t max = 0;
    for (const std::uint16_t sample : samples) {
        Check(sample <= kMaxSampleValue, "every sample at most 2000");
        max = std::max(max, sample);
    }
    Check(doc.GetMax() == max, "the maximum is the largest sample");
    Check(samples == ReferenceRead(bytes, kMaxFileSamples),
        "the samples of the line-by-line reading");
    Check(ParseAll(bytes) == ReferenceRead(bytes, bytes.size() + 1),
        "the line parser gives every line's sample");
    return 0;
}
