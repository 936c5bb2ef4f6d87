// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/FigureScene.h"
#include "view/FigureSettings.h"

#include <cstdint>
#include <functional>
#include <string>

// The figure of a plot, laid out without drawing: a plain function of the settings, the
// samples and a way to measure text, giving the scene that the writers draw (FigureScene.h).
//
// The figure is exactly the size asked for, and the plot fills it: the title on top, the x
// axis's numbers and title and (in the window's style) the readout at the bottom, the value
// axis's title and numbers on the left, each text a line of the font size at the figure's
// size, all inside the figure, none meeting another. Every sample stands inside the plot's
// frame, across its whole width, the tallest reaching its top. A vector figure gives each
// sample a line of its own; a raster one gives each pixel column one line, as tall as the
// tallest sample that falls in it, so no peak is lost.

// What the figure shows of a document and its view.
struct FigureData
{
    const std::uint16_t* pSamples = nullptr;
    int nCount = 0;
    int nMax = 0;
    // A spectrum's axis counts bins (hertz with a rate), a source's samples (seconds).
    bool bSpectrum = false;
    // The marked sample, or the marked range's first and last sample; -1 for none.
    int nSingle = -1;
    int nRangeFirst = -1;
    int nRangeLast = -1;
    // The view's readout, drawn under the plot in the window's style.
    std::string strReadout;
};

// The width of utf8 set at size units, in the same units.
using FigureMeasure = std::function<double(const std::string& utf8, double size)>;

// Where a text's ink is taken to lie about its baseline, as shares of its size: the ascent
// and descent of common sans-serif faces (DejaVu Sans, Liberation Sans).
constexpr double kFigureAscent = 0.93;
constexpr double kFigureDescent = 0.24;

// The colours of the window's style are the window's; the paper style's accent marks the
// selection.
constexpr COLORREF kFigurePaperAccent = RGB(178, 24, 43);

// The figure's size when the settings give none: pictureSize (the plot's picture, in points,
// one point a unit of the window) at the window's label size, 12 points.
struct FigureDefaults
{
    double widthPt = 0;
    double heightPt = 0;
};

// bRaster: laid out in pixels for a PNG (the settings' px, or their physical size at their
// dots per inch), else in points.
FigureScene LayOutFigure(const FigureSettings& settings, const FigureData& data, bool bRaster,
    FigureDefaults defaults, const FigureMeasure& measure, const std::string& strFontFamily);

// The figure's text size in points by the settings (9 with a size, 12 without).
double FigureFontPoints(const FigureSettings& settings);
