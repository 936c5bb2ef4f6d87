// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <vector>

// A figure ready to be written: everything it shows as shapes and texts in the figure's own
// units (points for PDF and SVG, pixels for PNG), y downwards from the top-left corner. The
// writers (FigureExport.h, FigureSvg.h) draw exactly these, in this order: the background,
// the lines (grid, sticks, frame, ticks), the texts.
struct FigureBox
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

// A straight segment with flat ends, width units wide about it.
struct FigureLine
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    double width = 1;
    COLORREF colour = 0;
};

enum class FigureAnchor { Left, Centre, Right };

// One line of UTF-8 text, size units tall (the font's em), on its baseline at (x, y): x is
// its left end, middle or right end by anchor. A vertical text reads upwards, turned a
// quarter turn about (x, y). box is where the layout expects its ink and the words' boxes to
// lie (ascent to descent, the measured width), used to keep texts apart.
struct FigureText
{
    double x = 0;
    double y = 0;
    double size = 0;
    FigureAnchor anchor = FigureAnchor::Left;
    bool bVertical = false;
    COLORREF colour = 0;
    CString text;
    FigureBox box;
};

struct FigureScene
{
    // The figure's size in its units, and in real life: physical width and height in
    // points (for a PNG, dotsPerInch gives its pixels' size).
    double width = 0;
    double height = 0;
    double widthPt = 0;
    double heightPt = 0;
    int dotsPerInch = 72;
    // Whether the units are pixels: lines then stand on whole pixels.
    bool bRaster = false;
    // How the size was asked for, for SVG's width and height ("89mm"): value and unit name.
    double askedWidth = 0;
    double askedHeight = 0;
    CString strUnit = "pt";
    COLORREF background = RGB(255, 255, 255);
    CString strFontFamily;
    // The plot's frame: every stick lies inside it.
    FigureBox frame;
    std::vector<FigureLine> lines;
    std::vector<FigureText> texts;
    // What the layout had to change of what it was asked (a title cut to the figure's width),
    // in words, for the caller to pass on.
    std::vector<CString> notes;
    // Why the figure cannot be made as asked (its texts leave the plot no room), empty when it
    // can: the writers then write nothing.
    CString strError;
};
