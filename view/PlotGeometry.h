// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the plot's parts stand, in logical units (one unit a pixel, y downwards, (0, 0) the
// top-left corner of the scrolling area), and its vertical scale: the largest sample
// (GetScaleMax) stands GetScaledMax pixels tall in the picture being drawn, and every other
// sample in proportion (ScaleY). At one pixel per unit the two are equal.
class PlotGeometry
{
public:
    struct Size
    {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };

    // Sample i stands at x = kFirstSampleX + i; the y axis at kYAxisX; the baseline
    // kBaselineAboveBottom above the bottom of the extent, which is kMarginWidth wider and
    // kMarginHeight taller than the samples need.
    static constexpr int kFirstSampleX = 101;
    static constexpr int kYAxisX = kFirstSampleX - 1;
    static constexpr int kMarginWidth = 140;
    static constexpr int kMarginHeight = 140;
    static constexpr int kBaselineAboveBottom = 100;
    // The axes run this far past the last sample and above the maximum.
    static constexpr int kAxisOverhang = 10;
    // The x axis's end tick reaches this far below the axis line; the y axis's top tick
    // points this far left of the axis.
    static constexpr int kEndTickLength = 6;
    static constexpr int kTopTickLength = 6;
    // Labels are placed at this many units per character, whatever the font.
    static constexpr int kCharWidth = 12;
    // The count label and x caption stand this far below the baseline; the maximum label and
    // y caption end this far left of the y axis, the maximum label this far above the maximum.
    static constexpr int kXLabelBelowBaseline = 6;
    static constexpr int kYLabelGap = 10;
    static constexpr int kMaxLabelAbove = 12;
    // The readout line's top-left corner, relative to the first sample and the baseline.
    static constexpr int kReadoutX = kFirstSampleX + 20;
    static constexpr int kReadoutBelowBaseline = 26;
    // A fitted plot in a window too low for the margins is still this tall (or as tall as its
    // maximum, if that is less), taller than the window.
    static constexpr int kMinFittedMax = 10;

    // The back buffer is made kBufferSlack pixels larger than the picture needs in each
    // direction, and made again only when it is smaller than needed or more than
    // kBufferMaxExcess larger in either direction: ordinary resizing keeps it and its picture.
    static constexpr int kBufferSlack = 200;
    static constexpr int kBufferMaxExcess = 400;

    // The back buffer's size for a picture of needed pixels, where the buffer is now current
    // (0 x 0 before there is one): current while it fits by the rule above, else needed plus
    // kBufferSlack each way.
    static Size BufferSize(Size current, Size needed);
    // x limited to the samples of a series of nCount (at least 1): kFirstSampleX ..
    // kFirstSampleX + nCount - 1.
    static int ClampX(int x, int nCount);
    // How far right a readout of nLength characters reaches, counted at kCharWidth a
    // character; 0 for an empty one.
    static int ReadoutRight(int nLength);
    // The plot's width for nCount samples and a readout of nLength characters (without its
    // padding): nCount + kMarginWidth, or as far as the readout reaches where that is further.
    static int PictureWidth(int nCount, int nLength);

    // The document's maximum: the largest sample's height at one pixel per unit. The scale of
    // the picture being drawn is left as it is.
    void SetScaleMax(int nMax) { m_nScaleMax = nMax; }
    int GetScaleMax() const { return m_nScaleMax; }
    // The largest sample's height in pixels in the picture being drawn.
    void SetScaledMax(int nScaledMax) { m_nScaledMax = nScaledMax; }
    int GetScaledMax() const { return m_nScaledMax; }
    // The height in pixels of the stick of a sample v: v itself at one pixel per unit;
    // otherwise v x (scaled max / max) rounded to the nearest, halves up, so that equal samples
    // stand equally tall and the largest is exactly the scaled max; 0 without a maximum.
    int ScaleY(int v) const;
    // The largest sample's height when the plot fits a window nClientHeight pixels high: what
    // leaves kMarginHeight for the axes, labels and readout, at least kMinFittedMax (or the
    // maximum, if less); 0 without a maximum.
    int FittedMax(int nClientHeight) const;
    // The baseline row of the picture being drawn.
    int Baseline() const { return m_nScaledMax + kMarginHeight - kBaselineAboveBottom; }
    // The top row of the tallest stick in the picture being drawn.
    int TallestTop() const { return Baseline() - m_nScaledMax + 1; }
    // The height of the scrolling area at the scale of the picture being drawn.
    int ExtentY() const { return m_nScaledMax + kMarginHeight; }
    // The height of the picture at one pixel per unit, which every page and file gets.
    int PictureHeight() const { return m_nScaleMax + kMarginHeight; }

private:
    int m_nScaleMax = 0;
    int m_nScaledMax = 0;
};
