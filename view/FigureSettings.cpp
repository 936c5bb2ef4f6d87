// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/FigureSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// A plain decimal number: digits with at most one point, no sign, exponent, or spaces,
// which from_chars would take or leave over.
std::optional<double> ParseDecimal(const std::string& text)
{
    if (text.empty() || text.size() > 24)
        return std::nullopt;
    int nPoints = 0;
    int nDigits = 0;
    for (const char c : text) {
        if (c == '.')
            ++nPoints;
        else if (std::isdigit(static_cast<unsigned char>(c)))
            ++nDigits;
        else
            return std::nullopt;
    }
    // "5." and ".5" pass, a lone "." does not.
    if (nPoints > 1 || nDigits == 0)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Works byte by byte; the cast to unsigned char is needed because tolower is undefined for
// negative values.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Also refuses control characters, which are valid UTF-8. The lead byte gives the sequence's
// length n, its first bits of code, and least, the smallest code that needs that length. E2 80 A6
// gives 0x2, 0x80, then 0x2026, which is above 0x800 and passes.
bool IsWellFormedUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;
        std::uint32_t code = 0;
        std::uint32_t least = 0;
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F)
                return false;
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            n = 2, code = b & 0x1Fu, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            n = 3, code = b & 0x0Fu, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            n = 4, code = b & 0x07u, least = 0x10000;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end is
        // refused without reading past it.
        if (i + n > text.size())
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3Fu);
        }
        // Refuses overlong forms (C0 AF gives 0x2F, below 0x80), codes past Unicode's last,
        // surrogates, and the control characters 0x80 to 0x9F.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)
            || (code >= 0x80 && code < 0xA0))
            return false;
        i += n;
    }
    return true;
}

} // namespace

// A zero font size, dpi or rate counts as not given. A label or title given as empty text still
// counts, since the optional is tested and not its text; the window style alone does not.
bool FigureSettings::IsFigure() const
{
    return size || fontSize != 0 || dpi != 0 || xLabel || yLabel || title || rate != 0
        || style != FigureStyle::Window;
}

// Returns nullptr when size and format agree. The extension is compared exactly, so it must come
// in lower case with its dot.
const char* FigureSizeFormatError(const FigureSettings& settings, const std::string& extension)
{
    if (settings.size && settings.size->unit == FigureUnit::Px && extension != ".png")
        return "a size in px is for PNG figures; give SVG and PDF figures a size in mm, cm, in "
               "or pt";
    return nullptr;
}

double FigurePointsPerUnit(FigureUnit unit)
{
    switch (unit) {
    case FigureUnit::Mm:
        return 72.0 / 25.4;
    case FigureUnit::Cm:
        return 720.0 / 25.4;
    case FigureUnit::In:
        return 72.0;
    case FigureUnit::Pt:
        return 1.0;
    // A pixel has no length in points without a resolution, so callers must deal with Px before
    // they divide by the result.
    case FigureUnit::Px:
        break;
    }
    return 0;
}

// ParseFigureSize matches its input against these names, so each must stay two lower-case letters.
const char* FigureUnitName(FigureUnit unit)
{
    switch (unit) {
    case FigureUnit::Mm:
        return "mm";
    case FigureUnit::Cm:
        return "cm";
    case FigureUnit::In:
        return "in";
    case FigureUnit::Pt:
        return "pt";
    case FigureUnit::Px:
        break;
    }
    return "px";
}

// "89x60mm" splits into the unit "mm" and the numbers "89x60", then at the x into 89 and 60. On
// failure the message continues a sentence begun with the refused text; pstrError must not be null
// and is left alone on success.
std::optional<FigureSize> ParseFigureSize(const std::string& text, std::string* pstrError)
{
    const auto fail = [pstrError]() -> std::optional<FigureSize> {
        *pstrError = "is not a size (WIDTHxHEIGHT and a unit: mm, cm, in, pt, or px for PNG, "
                     "such as 89x60mm)";
        return std::nullopt;
    };
    const std::string lower = Lower(text);
    // Keeps size() - 2 below from wrapping round on shorter text.
    if (lower.size() < 3)
        return fail();
    FigureSize size;
    const std::string unit = lower.substr(lower.size() - 2);
    bool bFound = false;
    for (const FigureUnit u :
        {FigureUnit::Mm, FigureUnit::Cm, FigureUnit::In, FigureUnit::Pt, FigureUnit::Px}) {
        if (unit == FigureUnitName(u)) {
            size.unit = u;
            bFound = true;
        }
    }
    const std::string numbers = lower.substr(0, lower.size() - 2);
    // The unit is already cut off, so the x of "px" can't be taken for the separator: "640px"
    // fails here. A second x ends up in the height, where ParseDecimal refuses it.
    const std::size_t nX = numbers.find('x');
    if (!bFound || nX == std::string::npos)
        return fail();
    const std::optional<double> width = ParseDecimal(numbers.substr(0, nX));
    const std::optional<double> height = ParseDecimal(numbers.substr(nX + 1));
    if (!width || !height)
        return fail();
    size.width = *width;
    size.height = *height;
    // The limits are turned into the size's own unit: the least side in mm is 28.35 pt / 2.835 =
    // 10. Px is picked out first, as its points per unit are 0.
    const double maxSide = size.unit == FigureUnit::Px
        ? 32767
        : kFigureMaxSideMm * 72.0 / 25.4 / FigurePointsPerUnit(size.unit);
    const double minSide
        = size.unit == FigureUnit::Px ? 16 : 72.0 / 2.54 / FigurePointsPerUnit(size.unit);
    if (size.width < minSide || size.height < minSide || size.width > maxSide
        || size.height > maxSide) {
        *pstrError = "is not a size a figure can have (each side from 1 cm or 16 px to 2 m or "
                     "32767 px)";
        return std::nullopt;
    }
    // The value is tested, not the spelling, so "640.0x480px" passes.
    if (size.unit == FigureUnit::Px
        && (size.width != std::floor(size.width) || size.height != std::floor(size.height))) {
        *pstrError = "is not a size in pixels (whole numbers of px)";
        return std::nullopt;
    }
    return size;
}

std::optional<double> ParseFigureFontSize(const std::string& text, std::string* pstrError)
{
    const std::optional<double> value = ParseDecimal(text);
    // Zero is refused too, so it keeps its meaning of no size given.
    if (!value || *value < kFigureMinFont || *value > kFigureMaxFont) {
        *pstrError = "is not a font size (points, from 2 to 72)";
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseFigureDpi(const std::string& text, std::string* pstrError)
{
    const std::optional<double> value = ParseDecimal(text);
    if (!value || *value != std::floor(*value) || *value < kFigureMinDpi
        || *value > kFigureMaxDpi) {
        *pstrError = "is not a resolution (dots per inch, a whole number from 36 to 2400)";
        return std::nullopt;
    }
    // The cast loses nothing: the value is whole and within the limits.
    return static_cast<int>(*value);
}

std::optional<double> ParseFigureRate(const std::string& text, std::string* pstrError)
{
    // The decimal form or an exponent (48e3) is the way rates are written.
    double value = 0;
    // Keeps out signs and words such as "inf" and "nan", which from_chars would accept. Negative
    // exponents go with them, so "1e-3" is refused.
    const bool bPlain = !text.empty() && text.size() <= 24
        && std::all_of(text.begin(), text.end(),
            [](unsigned char c) { return std::isdigit(c) || c == '.' || c == 'e' || c == 'E'; });
    const auto [end, error] = bPlain
        ? std::from_chars(text.data(), text.data() + text.size(), value)
        : std::from_chars_result {text.data(), std::errc::invalid_argument};
    // The end test catches a half-read number: "5e" parses as 5 and stops at the e. "44.1e3" is
    // read whole and gives 44100.
    if (!bPlain || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)
        || value <= 0 || value > kFigureMaxRate) {
        *pstrError = "is not a sample rate (samples per second, a number above 0 such as 1000 "
                     "or 44.1e3)";
        return std::nullopt;
    }
    return value;
}

std::optional<FigureStyle> ParseFigureStyle(const std::string& text, std::string* pstrError)
{
    const std::string lower = Lower(text);
    if (lower == "paper")
        return FigureStyle::Paper;
    if (lower == "window")
        return FigureStyle::Window;
    *pstrError = "is not a style (paper, or window: the window's colours)";
    return std::nullopt;
}

// The limit counts bytes, not characters. Empty text passes, and as an x label it makes
// LayOutFigure leave out the axis title it would otherwise write.
std::optional<std::string> ParseFigureText(const std::string& text, std::string* pstrError)
{
    if (text.size() > 200 || !IsWellFormedUtf8(text)) {
        *pstrError = "is not a title (one line of UTF-8 text, at most 200 bytes, no control "
                     "characters)";
        return std::nullopt;
    }
    return text;
}

// Six significant digits without trailing zeros: 9 gives "9", 1234567 gives "1.23457e+06".
// to_chars writes no terminating null, so the string is built from the end it returns.
std::string FigureNumberText(double value)
{
    char buffer[32];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}
