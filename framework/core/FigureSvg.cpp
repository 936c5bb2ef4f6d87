// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/FigureSvg.h"

#include "framework/core/SvgWriter.h"

#include <charconv>
#include <cmath>

namespace {

// Hundredths of a unit: a hundredth of a point is far below what a printer resolves.
void AppendNumber(CString& out, double v)
{
    const double rounded = std::round(v * 100) / 100;
    char buffer[32];
    // A small negative such as -0.004 rounds to minus zero, which compares equal to 0 and so is
    // written "0", not "-0". to_chars ignores the locale, so the decimal mark is a point
    // everywhere.
    const auto result = std::to_chars(
        buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded, std::chars_format::general);
    out.append(buffer, result.ptr);
}

// Keeps six decimals where AppendNumber keeps two: 89 mm in points comes out as 252.283465 instead
// of 252.28.
void AppendExact(CString& out, double v)
{
    const double rounded = std::round(v * 1e6) / 1e6;
    char buffer[32];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::general);
    out.append(buffer, result.ptr);
}

void AppendLines(CString& out, const std::vector<FigureLine>& lines)
{
    std::size_t i = 0;
    while (i < lines.size()) {
        const FigureLine& first = lines[i];
        out += "<path fill=\"none\" stroke=\"";
        AfxAppendSvgColour(out, first.colour);
        out += "\" stroke-width=\"";
        AppendNumber(out, first.width);
        out += "\" d=\"";
        // Neighbouring lines of the same colour and width share one path, which keeps the file
        // small. Only neighbours are joined, so the drawing order stays: colours A A B A of one
        // width give three paths.
        for (; i < lines.size() && lines[i].colour == first.colour && lines[i].width == first.width;
             ++i) {
            const FigureLine& line = lines[i];
            out += 'M';
            AppendNumber(out, line.x1);
            out += ' ';
            AppendNumber(out, line.y1);
            // Upright and level lines take the shorter commands: (10, 5) to (10, 20) becomes "M10
            // 5V20". The M before each segment keeps it separate from the one before it.
            if (line.x1 == line.x2) {
                out += 'V';
                AppendNumber(out, line.y2);
            } else if (line.y1 == line.y2) {
                out += 'H';
                AppendNumber(out, line.x2);
            } else {
                out += 'L';
                AppendNumber(out, line.x2);
                out += ' ';
                AppendNumber(out, line.y2);
            }
        }
        out += "\"/>\n";
    }
}

void AppendText(CString& out, const FigureText& text)
{
    out += "<text x=\"";
    AppendNumber(out, text.x);
    out += "\" y=\"";
    AppendNumber(out, text.y);
    out += "\" font-size=\"";
    AppendNumber(out, text.size);
    out += "\" fill=\"";
    AfxAppendSvgColour(out, text.colour);
    out += '"';
    // Left needs no attribute, since SVG anchors text at its start by default.
    if (text.anchor == FigureAnchor::Centre)
        out += " text-anchor=\"middle\"";
    else if (text.anchor == FigureAnchor::Right)
        out += " text-anchor=\"end\"";
    // With y downwards a negative angle turns anticlockwise, so the text reads upwards. Turning
    // about (x, y) leaves the anchor point where it was.
    if (text.bVertical) {
        out += " transform=\"rotate(-90 ";
        AppendNumber(out, text.x);
        out += ' ';
        AppendNumber(out, text.y);
        out += ")\"";
    }
    out += '>';
    out += AfxXmlEscape(text.text);
    out += "</text>\n";
}

} // namespace

CString AfxFigureSvg(const FigureScene& scene)
{
    CString out;
    // A starting guess of 16 bytes a line plus 4096, so 1000 lines reserve 20096; the string still
    // grows when that is too little.
    out.reserve(64 * scene.lines.size() / 4 + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    AppendNumber(out, scene.askedWidth);
    // A bare number already means pixels in SVG, so only other units are written out, as in
    // "89mm".
    out += scene.strUnit == "px" ? CString() : scene.strUnit;
    out += "\" height=\"";
    AppendNumber(out, scene.askedHeight);
    out += scene.strUnit == "px" ? CString() : scene.strUnit;
    // The viewBox to a millionth, so that its scale (and a text's size in points) is exact.
    out += "\" viewBox=\"0 0 ";
    AppendExact(out, scene.width);
    out += ' ';
    AppendExact(out, scene.height);
    out += "\" font-family=\"";
    out += AfxXmlEscape(
        scene.strFontFamily.empty() ? CString("sans-serif") : scene.strFontFamily + ", sans-serif");
    // SVG paints in document order, so the background must come before the lines, and the texts
    // last.
    out += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"";
    AfxAppendSvgColour(out, scene.background);
    out += "\"/>\n";
    AppendLines(out, scene.lines);
    for (const FigureText& text : scene.texts)
        AppendText(out, text);
    out += "</svg>\n";
    return out;
}
