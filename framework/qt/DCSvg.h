// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/DC.h"

class CSvgWriter;

// A picture surface that writes what is drawn on it into an SVG document (SvgWriter.h): lines
// as segments, one path per pen for DrawSticks, rectangles, and text as text. No painter, font
// engine or paint device is involved. The device is size units from (0, 0); the viewport
// origin maps logical points onto it.
class CDCSvg : public CDC
{
public:
    // Writes into writer, which must outlive this surface.
    CDCSvg(CSvgWriter& writer, CSize size);
};
