// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/FigureLayout.h"

#include "view/FigureTicks.h"
#include "view/PlotColours.h"

#include <algorithm>
#include <cmath>

namespace {

// The window's pens (the plot view's) for the window's style.
constexpr COLORREF kWindowStick = RGB(50, 10, 100);
constexpr COLORREF kWindowSingle = RGB(120, 120, 160);
constexpr COLORREF kWindowRange = RGB(80, 80, 220);

struct Colours
{
    COLORREF background;
    COLORREF axes;
    COLORREF text;
    COLORREF stick;
    COLORREF single;
    COLORREF range;
    bool bGrid;
    bool bBox;
    bool bReadout;
};

Colours ColoursOf(FigureStyle style)
{
    if (style == FigureStyle::Paper) {
        const COLORREF black = RGB(0, 0, 0);
        return {RGB(255, 255, 255), black, black, black, kFigurePaperAccent, kFigurePaperAccent,
            false, true, false};
    }
    return {kPlotBackground, kPlotAxes, RGB(0, 0, 0), kWindowStick, kWindowSingle, kWindowRange,
        true, false, true};
}

// The lengths of the layout, in the scene's units, from the font size s.
struct Metrics
{
    double s = 0; // font size
    double ascent = 0;
    double descent = 0;
    double line = 0; // ascent + descent
    double margin = 0; // from the figure's edges
    double gap = 0; // between a title and what it names
    double tick = 0; // the ticks' length outside the frame
    double tickGap = 0; // between a tick's end and its number
    double frameWidth = 0;
    double gridWidth = 0;
};

// A raster figure's lines stand on whole pixels: a width in whole pixels, at least one.
double PixelWidth(double width, bool bRaster)
{
    return bRaster ? std::max(1.0, std::round(width)) : width;
}

// A raster line of odd width lies on a pixel's middle, of even width on a pixel's edge, so
// that it covers whole pixels.
double Snap(double at, double width, bool bRaster)
{
    if (!bRaster)
        return at;
    const bool bOdd = std::fmod(width, 2.0) == 1.0;
    return bOdd ? std::floor(at) + 0.5 : std::round(at);
}

FigureText MakeText(double x, double y, double size, FigureAnchor anchor, bool bVertical,
    COLORREF colour, const std::string& text, double width, const Metrics& m)
{
    FigureText t;
    t.x = x;
    t.y = y;
    t.size = size;
    t.anchor = anchor;
    t.bVertical = bVertical;
    t.colour = colour;
    t.text = text;
    const double start = anchor == FigureAnchor::Left ? 0
        : anchor == FigureAnchor::Centre              ? -width / 2
                                                      : -width;
    if (!bVertical)
        t.box = {x + start, y - m.ascent, x + start + width, y + m.descent};
    else
        t.box = {x - m.ascent, y - start - width, x + m.descent, y - start};
    return t;
}

// The left end of a centred text of width w wanted at centre, kept within [lo, hi] where
// it fits.
double Clamp(double centre, double w, double lo, double hi)
{
    if (w >= hi - lo)
        return (lo + hi) / 2;
    return std::clamp(centre, lo + w / 2, hi - w / 2);
}

// text, or as much of it as fits in room with an ellipsis after it; bCut tells which.
std::string Fit(const std::string& text, double room,
    const std::function<double(const std::string&)>& width, bool* pbCut)
{
    *pbCut = false;
    if (width(text) <= room)
        return text;
    *pbCut = true;
    static const std::string kEllipsis = "\xE2\x80\xA6";
    std::string cut = text;
    while (!cut.empty()) {
        // Back by one code point.
        std::size_t n = cut.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(cut[n]) & 0xC0) == 0x80)
            --n;
        cut.erase(n);
        if (width(cut + kEllipsis) <= room)
            return cut + kEllipsis;
    }
    return {};
}

} // namespace

double FigureFontPoints(const FigureSettings& settings)
{
    if (settings.fontSize > 0)
        return settings.fontSize;
    return settings.size ? 9.0 : 12.0;
}

FigureScene LayOutFigure(const FigureSettings& settings, const FigureData& data, bool bRaster,
    FigureDefaults defaults, const FigureMeasure& measure, const std::string& strFontFamily)
{
    FigureScene scene;
    scene.bRaster = bRaster;
    scene.strFontFamily = strFontFamily;
    const int dpi = settings.dpi > 0 ? settings.dpi : 300;
    // Units per point, and the figure's size in points.
    double unitsPerPt = 1;
    if (settings.size && settings.size->unit == FigureUnit::Px) {
        scene.width = settings.size->width;
        scene.height = settings.size->height;
        // A size in pixels is drawn at the dots per inch asked for, else at 96, a screen's.
        scene.dotsPerInch = settings.dpi > 0 ? settings.dpi : 96;
        unitsPerPt = scene.dotsPerInch / 72.0;
        scene.widthPt = scene.width / unitsPerPt;
        scene.heightPt = scene.height / unitsPerPt;
        scene.askedWidth = scene.width;
        scene.askedHeight = scene.height;
        scene.strUnit = "px";
    } else {
        if (settings.size) {
            const double ppu = FigurePointsPerUnit(settings.size->unit);
            scene.widthPt = settings.size->width * ppu;
            scene.heightPt = settings.size->height * ppu;
            scene.askedWidth = settings.size->width;
            scene.askedHeight = settings.size->height;
            scene.strUnit = FigureUnitName(settings.size->unit);
        } else {
            scene.widthPt = defaults.widthPt;
            scene.heightPt = defaults.heightPt;
            scene.askedWidth = scene.widthPt;
            scene.askedHeight = scene.heightPt;
            scene.strUnit = "pt";
        }
        if (bRaster) {
            scene.dotsPerInch = settings.size || settings.dpi > 0 ? dpi : 72;
            unitsPerPt = scene.dotsPerInch / 72.0;
            scene.width = std::max(1.0, std::round(scene.widthPt * unitsPerPt));
            scene.height = std::max(1.0, std::round(scene.heightPt * unitsPerPt));
        } else {
            scene.width = scene.widthPt;
            scene.height = scene.heightPt;
        }
    }
    const double W = scene.width;
    const double H = scene.height;

    const Colours colours = ColoursOf(settings.style);
    scene.background = colours.background;
    Metrics m;
    m.s = FigureFontPoints(settings) * unitsPerPt;
    m.ascent = kFigureAscent * m.s;
    m.descent = kFigureDescent * m.s;
    m.line = m.ascent + m.descent;
    m.margin = 0.35 * m.s;
    m.gap = 0.35 * m.s;
    m.tick = 0.35 * m.s;
    m.tickGap = 0.25 * m.s;
    m.frameWidth = PixelWidth(0.8 * unitsPerPt, bRaster);
    m.gridWidth = PixelWidth(0.5 * unitsPerPt, bRaster);
    const auto width = [&](const std::string& text) { return measure(text, m.s); };

    // The axes' units and titles.
    const int n = std::max(data.nCount, 1);
    const double rate = settings.rate;
    FigureTicks::Unit xUnit;
    double xMax = n - 1; // the last sample's value on the x axis, in the axis's unit
    double xMinStep = 1;
    std::string xTitle;
    if (rate > 0) {
        const double last = data.bSpectrum ? (n - 1) * rate / n : (n - 1) / rate;
        xUnit = data.bSpectrum ? FigureTicks::FrequencyUnit(last) : FigureTicks::TimeUnit(last);
        xMax = last * xUnit.scale;
        xMinStep = 0;
        xTitle = (data.bSpectrum ? "Frequency (" : "Time (") + xUnit.name + ")";
    }
    if (settings.xLabel)
        xTitle = *settings.xLabel;
    std::string yTitle = settings.yLabel ? *settings.yLabel : std::string();
    std::string title = settings.title ? *settings.title : std::string();
    std::string readout = colours.bReadout ? data.strReadout : std::string();

    // From the top: the title, then half a number's line above the frame for the top tick.
    double top = m.margin;
    bool bCut = false;
    const auto note = [&](const char* what, const std::string& text) {
        if (bCut)
            scene.notes.push_back(CString(what) + " \"" + text
                + "\" is wider than the figure has room for: cut to fit");
    };
    if (!title.empty()) {
        title = Fit(title, W - 2 * m.margin, width, &bCut);
        note("the title", *settings.title);
        const double w = width(title);
        const double x = Clamp(W / 2, w, m.margin, W - m.margin);
        scene.texts.push_back(MakeText(
            x, top + m.ascent, m.s, FigureAnchor::Centre, false, colours.text, title, w, m));
        top += m.line + m.gap;
    }
    const double frameTop = top + m.line / 2;
    // From the bottom: the readout, the x axis's title, its numbers, its ticks.
    double bottom = H - m.margin;
    const double readoutBaseline = bottom - m.descent;
    if (!readout.empty())
        bottom -= m.line + m.gap;
    const double xTitleBaseline = bottom - m.descent;
    if (!xTitle.empty())
        bottom -= m.line + m.gap / 2;
    const double xNumberBaseline = bottom - m.descent;
    const double frameBottom = bottom - m.line - m.tickGap - m.tick;

    double frameL = 0;
    double frameR = 0;
    double frameT = Snap(frameTop, m.frameWidth, bRaster);
    double frameB = Snap(frameBottom, m.frameWidth, bRaster);
    if (frameB - frameT < 4 * m.frameWidth)
        frameB = frameT + 4 * m.frameWidth;
    const double innerT = frameT + m.frameWidth / 2;
    const double innerB = frameB - m.frameWidth / 2;
    // Values: 0 at the inner bottom, the maximum at the inner top.
    const double vMax = std::max(data.nMax, 1);
    const double vScale = (innerB - innerT) / vMax;
    const std::vector<FigureTicks::Tick> vTicks = FigureTicks::Place(
        vMax, 1, innerB - innerT, m.line * 0.6, [&](const std::string&) { return m.line; });
    double widestValue = 0;
    for (const auto& tick : vTicks)
        widestValue = std::max(widestValue, width(tick.label));

    // From the left: the value axis's title (turned), its numbers, its ticks.
    double left = m.margin;
    const double yTitleBaseline = left + m.ascent;
    if (!yTitle.empty())
        left += m.line + m.gap / 2;
    const double valueRight = left + widestValue;
    frameL = Snap(valueRight + m.tickGap + m.tick, m.frameWidth, bRaster);

    // From the right: room for half the last number, which may stand at the last sample.
    std::vector<FigureTicks::Tick> xTicks;
    double x0 = 0; // the x of the value 0 (the first sample's middle)
    double xLength = 0; // from the first sample's middle to the last's
    double spacing = 0;
    // The last number's half is found by trying: a narrower frame may give another step.
    double reserve = width("0") / 2;
    for (int nPass = 0; nPass < 4; ++nPass) {
        frameR = Snap(W - m.margin - reserve, m.frameWidth, bRaster);
        if (frameR - frameL < 4 * m.frameWidth)
            frameR = frameL + 4 * m.frameWidth;
        const double innerL = frameL + m.frameWidth / 2;
        const double innerR = frameR - m.frameWidth / 2;
        spacing = (innerR - innerL) / n;
        x0 = innerL + spacing / 2;
        xLength = spacing * (n - 1);
        xTicks = FigureTicks::Place(xMax, xMinStep, xLength, m.s * 1.5, width);
        if (xTicks.empty())
            xTicks.push_back({0, "0"});
        const FigureTicks::Tick& last = xTicks.back();
        const double lastX = xMax > 0 ? x0 + last.value / xMax * xLength : x0;
        const double overflow = lastX + width(last.label) / 2 - (W - m.margin);
        if (overflow <= 0.01)
            break;
        if (nPass == 3) {
            xTicks.pop_back();
            break;
        }
        reserve += overflow;
    }
    scene.frame = {frameL, frameT, frameR, frameB};
    // The texts around the plot must leave it at least two lines of room each way.
    if (frameB - frameT < 2 * m.line || frameR - frameL < 2 * m.line || frameR > W || frameB > H)
        scene.strError = "the figure is too small for its texts at "
            + FigureNumberText(FigureFontPoints(settings))
            + " pt: give it a larger --size or a smaller --font-size";
    const double innerL = frameL + m.frameWidth / 2;
    const double innerR = frameR - m.frameWidth / 2;

    // The value grid (window style) under the sticks.
    if (colours.bGrid) {
        for (const auto& tick : vTicks) {
            if (tick.value <= 0)
                continue;
            const double y = Snap(innerB - tick.value * vScale, m.gridWidth, bRaster);
            scene.lines.push_back({innerL, y, innerR, y, m.gridWidth, kPlotGrid});
        }
    }

    // The sticks, pen by pen in the order of the samples.
    const auto colourOf = [&](int i) {
        if (i == data.nSingle)
            return colours.single;
        if (data.nRangeFirst >= 0 && data.nRangeFirst <= i && i <= data.nRangeLast)
            return colours.range;
        return colours.stick;
    };
    if (data.pSamples && data.nCount > 0) {
        if (!bRaster) {
            const double stickWidth = std::min(0.8, 0.7 * spacing);
            for (int i = 0; i < data.nCount; ++i) {
                const int v = data.pSamples[i];
                if (v == 0)
                    continue;
                const double x = x0 + i * spacing;
                scene.lines.push_back({x, innerB, x, innerB - v * vScale, stickWidth, colourOf(i)});
            }
        } else {
            // One line a pixel column, as tall as the tallest sample in it.
            const int c0 = int(std::ceil(innerL));
            const int c1 = int(std::floor(innerR)); // one past the last column
            const int nColumns = std::max(c1 - c0, 0);
            std::vector<int> tallest(std::size_t(nColumns), -1);
            std::vector<double> heights(std::size_t(nColumns), 0);
            for (int i = 0; i < data.nCount; ++i) {
                const int c = std::clamp(int(std::floor(x0 + i * spacing)), c0, c1 - 1) - c0;
                if (c < 0)
                    continue;
                const double h = std::round(data.pSamples[i] * vScale);
                const std::size_t k = std::size_t(c);
                if (tallest[k] < 0 || h > heights[k]) {
                    tallest[k] = i;
                    heights[k] = h;
                }
            }
            const double base = std::round(innerB);
            const double ceiling = std::ceil(innerT);
            for (int c = 0; c < nColumns; ++c) {
                const std::size_t k = std::size_t(c);
                if (tallest[k] < 0 || heights[k] <= 0)
                    continue;
                const double x = c0 + c + 0.5;
                scene.lines.push_back(
                    {x, base, x, std::max(base - heights[k], ceiling), 1, colourOf(tallest[k])});
            }
        }
    }

    // The frame: the paper style's box, the window's two axes.
    const double fw = m.frameWidth;
    const double half = fw / 2;
    scene.lines.push_back({frameL - half, frameB, frameR + half, frameB, fw, colours.axes});
    scene.lines.push_back({frameL, frameT - half, frameL, frameB + half, fw, colours.axes});
    if (colours.bBox) {
        scene.lines.push_back({frameL - half, frameT, frameR + half, frameT, fw, colours.axes});
        scene.lines.push_back({frameR, frameT - half, frameR, frameB + half, fw, colours.axes});
    }
    const double tw = PixelWidth(0.6 * unitsPerPt, bRaster);
    for (const auto& tick : vTicks) {
        const double y = Snap(innerB - tick.value * vScale, tw, bRaster);
        scene.lines.push_back({frameL - half - m.tick, y, frameL - half, y, tw, colours.axes});
    }
    for (const auto& tick : xTicks) {
        const double x = Snap(xMax > 0 ? x0 + tick.value / xMax * xLength : x0, tw, bRaster);
        scene.lines.push_back({x, frameB + half, x, frameB + half + m.tick, tw, colours.axes});
    }

    // The numbers.
    for (const auto& tick : vTicks) {
        const double y = innerB - tick.value * vScale;
        scene.texts.push_back(MakeText(valueRight, y + (m.ascent - m.descent) / 2, m.s,
            FigureAnchor::Right, false, colours.text, tick.label, width(tick.label), m));
    }
    for (const auto& tick : xTicks) {
        const double x = xMax > 0 ? x0 + tick.value / xMax * xLength : x0;
        scene.texts.push_back(MakeText(x, xNumberBaseline, m.s, FigureAnchor::Centre, false,
            colours.text, tick.label, width(tick.label), m));
    }
    // The axes' titles and the readout, centred on the frame where they fit; a line under the
    // frame is cut to the figure's width.
    const auto underFrame = [&](const std::string& asked, const char* what, double baseline) {
        const std::string text = Fit(asked, W - 2 * m.margin, width, &bCut);
        note(what, asked);
        const double w = width(text);
        const double x = Clamp((frameL + frameR) / 2, w, m.margin, W - m.margin);
        scene.texts.push_back(
            MakeText(x, baseline, m.s, FigureAnchor::Centre, false, colours.text, text, w, m));
    };
    if (!xTitle.empty())
        underFrame(xTitle, "the x axis's title", xTitleBaseline);
    if (!yTitle.empty()) {
        yTitle = Fit(yTitle, frameB + half - m.margin, width, &bCut);
        note("the value axis's title", *settings.yLabel);
        const double w = width(yTitle);
        const double y = Clamp((frameT + frameB) / 2, w, m.margin, frameB + half);
        scene.texts.push_back(MakeText(
            yTitleBaseline, y, m.s, FigureAnchor::Centre, true, colours.text, yTitle, w, m));
    }
    if (!readout.empty())
        underFrame(readout, "the readout", readoutBaseline);
    // A vector figure's places to a hundredth of a point, far below what a printer resolves:
    // its files then hold short numbers (a PDF's thousand sticks are a third smaller).
    if (!bRaster) {
        const auto hundredth = [](double& v) { v = std::round(v * 100) / 100; };
        for (FigureLine& line : scene.lines) {
            for (double* p : {&line.x1, &line.y1, &line.x2, &line.y2, &line.width})
                hundredth(*p);
            line.width = std::max(line.width, 0.01);
        }
        for (double* p :
            {&scene.frame.left, &scene.frame.top, &scene.frame.right, &scene.frame.bottom})
            hundredth(*p);
        for (FigureText& text : scene.texts) {
            hundredth(text.x);
            hundredth(text.y);
        }
    }
    return scene;
}
