// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// How a figure is asked for: by the command line's figure options or the Export Figure
// dialog, which both fill this and hand it to the same layout (FigureLayout.h). Every field
// off by default; a picture made with all of them off is the plot's picture as it always was.
enum class FigureUnit { Mm, Cm, In, Pt, Px };
enum class FigureStyle { Window, Paper };

struct FigureSize
{
    double width = 0;
    double height = 0;
    FigureUnit unit = FigureUnit::Pt;
    bool operator==(const FigureSize&) const = default;
};

struct FigureSettings
{
    std::optional<FigureSize> size;
    // Points; 0: 9 with a size, else the size the plot's labels have (12).
    double fontSize = 0;
    // Dots per inch of a PNG in physical units; 0: 300.
    int dpi = 0;
    std::optional<std::string> xLabel;
    std::optional<std::string> yLabel;
    std::optional<std::string> title;
    // Samples per second; 0: none, the axes count samples and bins.
    double rate = 0;
    FigureStyle style = FigureStyle::Window;

    // Whether any field is on: the picture is then a figure.
    bool IsFigure() const;
    bool operator==(const FigureSettings&) const = default;
};

// Why a figure with these settings cannot be written to a file ending extension (".png",
// ".svg", ".pdf"): a size in px is for PNG figures alone. nullptr when it can.
const char* FigureSizeFormatError(const FigureSettings& settings, const std::string& extension);

// The limits the parsers keep to: a side from 1 pt (or 1 px) to 2 m, a font from 2 to 72
// points, 36 to 2400 dots per inch, a rate above 0 and at most 1e12 samples per second.
constexpr double kFigureMaxSideMm = 2000;
constexpr double kFigureMinFont = 2;
constexpr double kFigureMaxFont = 72;
constexpr int kFigureMinDpi = 36;
constexpr int kFigureMaxDpi = 2400;
constexpr double kFigureMaxRate = 1e12;

// Points in one unit (pixels: none, 0).
double FigurePointsPerUnit(FigureUnit unit);
// "mm", "cm", "in", "pt", "px".
const char* FigureUnitName(FigureUnit unit);

// Each parser gives the value, or nullopt with *pstrError saying what the text should be
// (for the option's message, which names the option).
// "89x60mm", "8.9x6cm", "5x3in", "360x216pt", "800x600px" (the unit in any case, an X for x).
std::optional<FigureSize> ParseFigureSize(const std::string& text, std::string* pstrError);
std::optional<double> ParseFigureFontSize(const std::string& text, std::string* pstrError);
std::optional<int> ParseFigureDpi(const std::string& text, std::string* pstrError);
std::optional<double> ParseFigureRate(const std::string& text, std::string* pstrError);
std::optional<FigureStyle> ParseFigureStyle(const std::string& text, std::string* pstrError);
// The names ParseFigureStyle takes, separated by spaces.
constexpr const char* kFigureStyleNames = "paper window";
// Text for a title: nullopt when it is not UTF-8 or holds a control character.
std::optional<std::string> ParseFigureText(const std::string& text, std::string* pstrError);

// The settings' own text of a number ("8.9").
std::string FigureNumberText(double value);
