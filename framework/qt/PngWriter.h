// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The row filter every row of a palette PNG goes through before zlib sees it (the PNG
// format's filter types 0 to 4).
enum class PngFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// How the rows are squeezed: the filter, zlib's level (1 fastest to 9 smallest) and zlib's
// strategy (Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE, ...).
struct PngEncoding
{
    PngFilter filter = PngFilter::Up;
    int nLevel = 1;
    int nStrategy = 0;
};

// Appends to out a whole PNG file of a width x height image of one byte per pixel, each byte an
// index into palette (opaque 0xRRGGBB colours, 1 to 256 of them; the alpha byte is ignored).
// Row y starts at pPixels + y * nStride; no index may reach palette.size(). False, with
// *pstrError telling why and out as it was, when the image cannot be written (an empty or
// oversized image or palette, settings zlib refuses, or zlib out of memory). A std::bad_alloc
// while out grows goes on to the caller.
bool EncodePalettePng(int width, int height, const std::uint8_t* pPixels, std::ptrdiff_t nStride,
    const std::vector<std::uint32_t>& palette, const PngEncoding& encoding, std::string& out,
    std::string* pstrError);
