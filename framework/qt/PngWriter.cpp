// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void AppendBigEndian(std::string& out, std::uint32_t n)
{
    const char bytes[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    out.append(bytes, 4);
}

void AppendChunk(std::string& out, const char* pszType, const char* pData, std::size_t nSize)
{
    AppendBigEndian(out, std::uint32_t(nSize));
    const std::size_t nTypeAt = out.size();
    out.append(pszType, 4);
    out.append(pData, nSize);
    const auto* pTyped = reinterpret_cast<const Bytef*>(out.data() + nTypeAt);
    AppendBigEndian(out, std::uint32_t(crc32_z(crc32(0, nullptr, 0), pTyped, nSize + 4)));
}

std::uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return std::uint8_t(a);
    return std::uint8_t(pb <= pc ? b : c);
}

// Writes the filter byte and the filtered row into pTarget (width + 1 bytes); pAbove is the
// previous row, or null for the first one, which the format treats as a row of zeros.
void FilterRow(PngFilter filter, const std::uint8_t* pRow, const std::uint8_t* pAbove, int width,
    std::uint8_t* pTarget)
{
    *pTarget++ = std::uint8_t(filter);
    if (filter == PngFilter::None || (!pAbove && filter == PngFilter::Up)) {
        std::memcpy(pTarget, pRow, std::size_t(width));
        return;
    }
    if (filter == PngFilter::Up) {
        for (int x = 0; x < width; ++x)
            pTarget[x] = std::uint8_t(pRow[x] - pAbove[x]);
        return;
    }
    for (int x = 0; x < width; ++x) {
        const int a = x > 0 ? pRow[x - 1] : 0;
        const int b = pAbove ? pAbove[x] : 0;
        const int c = pAbove && x > 0 ? pAbove[x - 1] : 0;
        int predicted = a;
        if (filter == PngFilter::Average)
            predicted = (a + b) / 2;
        else if (filter == PngFilter::Paeth)
            predicted = Paeth(a, b, c);
        pTarget[x] = std::uint8_t(pRow[x] - predicted);
    }
}

} // namespace

bool EncodePalettePng(int width, int height, const std::uint8_t* pPixels, std::ptrdiff_t nStride,
    const std::vector<std::uint32_t>& palette, const PngEncoding& encoding, std::string& out,
    std::string* pstrError)
{
    std::string strIgnored;
    std::string& strError = pstrError ? *pstrError : strIgnored;
    // The format's limit is 2^31 - 1 per side; a row and its filter byte must also fit zlib's
    // unsigned int counts.
    if (width <= 0 || height <= 0 || width >= (1 << 30) || height >= (1 << 30) || !pPixels) {
        strError = "a picture of " + std::to_string(width) + " x " + std::to_string(height)
            + " cannot be made";
        return false;
    }
    if (palette.empty() || palette.size() > 256) {
        strError = "a palette of " + std::to_string(palette.size()) + " colours cannot be written";
        return false;
    }

    // The file is appended to out as it is made, and cut off again on a failure.
    const std::size_t nStart = out.size();
    std::string& file = out;
    file.append("\x89PNG\r\n\x1a\n", 8);
    std::array<char, 13> header {};
    for (int i = 0; i < 4; ++i) {
        header[std::size_t(i)] = char(std::uint32_t(width) >> (24 - 8 * i));
        header[std::size_t(4 + i)] = char(std::uint32_t(height) >> (24 - 8 * i));
    }
    header[8] = 8; // bits per index
    header[9] = 3; // palette colour type; compression, filter method and interlace stay 0
    AppendChunk(file, "IHDR", header.data(), header.size());
    std::string colours;
    for (const std::uint32_t rgb : palette) {
        colours += char(rgb >> 16);
        colours += char(rgb >> 8);
        colours += char(rgb);
    }
    AppendChunk(file, "PLTE", colours.data(), colours.size());

    z_stream stream {};
    const int nInit = deflateInit2(&stream, encoding.nLevel, Z_DEFLATED, 15, 8, encoding.nStrategy);
    if (nInit != Z_OK) {
        out.resize(nStart);
        strError = nInit == Z_MEM_ERROR ? "not enough memory for the picture"
                                        : "zlib refuses the compression settings";
        return false;
    }
    // zlib's state goes whatever way this ends, a std::bad_alloc from a growing string too.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> pStream(&stream, deflateEnd);
    // The compressed rows go straight after an IDAT chunk's length and type, filled in at the
    // end, so the picture is one chunk.
    const std::size_t nDataAt = file.size() + 8;
    file.resize(nDataAt);
    std::vector<std::uint8_t> filtered(std::size_t(width) + 1);
    std::vector<std::uint8_t> compressed(std::size_t(1) << 16);
    bool bOk = true;
    for (int y = 0; y < height && bOk; ++y) {
        const std::uint8_t* pRow = pPixels + y * nStride;
        FilterRow(encoding.filter, pRow, y > 0 ? pRow - nStride : nullptr, width, filtered.data());
        stream.next_in = filtered.data();
        stream.avail_in = uInt(filtered.size());
        const int nFlush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        int nResult = Z_OK;
        do {
            stream.next_out = compressed.data();
            stream.avail_out = uInt(compressed.size());
            nResult = deflate(&stream, nFlush);
            file.append(reinterpret_cast<const char*>(compressed.data()),
                compressed.size() - stream.avail_out);
        } while (nResult == Z_OK && (stream.avail_out == 0 || nFlush == Z_FINISH));
        bOk = nFlush == Z_FINISH ? nResult == Z_STREAM_END
                                 : nResult == Z_OK && stream.avail_in == 0;
    }
    if (!bOk) {
        out.resize(nStart);
        strError = "the picture could not be compressed";
        return false;
    }
    const std::size_t nData = file.size() - nDataAt;
    if (nData > 0x7FFFFFFFu) {
        out.resize(nStart);
        strError = "the picture is too large for a PNG file";
        return false;
    }
    std::string length;
    AppendBigEndian(length, std::uint32_t(nData));
    std::memcpy(file.data() + nDataAt - 8, length.data(), 4);
    std::memcpy(file.data() + nDataAt - 4, "IDAT", 4);
    const auto* pTyped = reinterpret_cast<const Bytef*>(file.data() + nDataAt - 4);
    AppendBigEndian(file, std::uint32_t(crc32_z(crc32(0, nullptr, 0), pTyped, nData + 4)));
    AppendChunk(file, "IEND", nullptr, 0);
    return true;
}
