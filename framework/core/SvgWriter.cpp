// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/SvgWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// The ascent of common sans-serif faces (DejaVu, Liberation, Noto) as a share of the pixel
// size: the screen's font engine puts the baseline there, and a viewer's own sans-serif font
// comes within a unit of it.
constexpr double kAscentShare = 0.93;

const char kReplacement[] = "\xEF\xBF\xBD";

void AppendNumber(CString& out, int v)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

void AppendNumber(CString& out, double v)
{
    // Lines lie on whole and half units: those are written without the general conversion,
    // which is most of the writer's time.
    const double twice = v * 2;
    if (twice == std::floor(twice) && std::abs(twice) < 1e9) {
        long long n = static_cast<long long>(twice);
        if (n < 0) {
            out += '-';
            n = -n;
        }
        AppendNumber(out, int(n / 2));
        if (n % 2 != 0)
            out += ".5";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

bool IsXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the well-formed UTF-8 sequence at p (at most n bytes) and its code point, or
// 0 when the bytes there are not one.
std::size_t DecodeUtf8(const unsigned char* p, std::size_t n, std::uint32_t* pCode)
{
    const unsigned char b = p[0];
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if (b < 0x80) {
        *pCode = b;
        return 1;
    }
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        code = b & 0x1F;
        least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        code = b & 0x0F;
        least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4;
        code = b & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (n < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[k] & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    *pCode = code;
    return length;
}

// A family name inside a single-quoted CSS string in a double-quoted attribute: the
// characters that would end or break either are left out.
CString CssFamily(const CString& strFamily)
{
    CString name;
    for (const char c : strFamily)
        if (c != '\'' && c != '"' && c != '\\' && c != ';' && static_cast<unsigned char>(c) >= 0x20)
            name += c;
    return AfxXmlEscape(name);
}

} // namespace

void AfxAppendSvgColour(CString& out, COLORREF c)
{
    static const char digits[] = "0123456789abcdef";
    out += '#';
    for (const int v : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
}

CString AfxXmlEscape(const CString& strUtf8)
{
    CString out;
    out.reserve(strUtf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(strUtf8.data());
    const std::size_t n = strUtf8.size();
    for (std::size_t i = 0; i < n;) {
        std::uint32_t code = 0;
        const std::size_t length = DecodeUtf8(p + i, n - i, &code);
        if (length == 0 || !IsXmlChar(code)) {
            out += kReplacement;
            i += length == 0 ? 1 : length;
            continue;
        }
        switch (code) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out.append(strUtf8, i, length);
        }
        i += length;
    }
    return out;
}

CSvgWriter::CSvgWriter(int nWidth, int nHeight, const CString& strFontFamily, int nPixelSize)
    : m_nAscent(int(std::lround(std::max(1, nPixelSize) * kAscentShare)))
{
    m_strOut.reserve(32 * 1024);
    m_strOut += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    AppendNumber(m_strOut, nWidth);
    m_strOut += "\" height=\"";
    AppendNumber(m_strOut, nHeight);
    m_strOut += "\" viewBox=\"0 0 ";
    AppendNumber(m_strOut, nWidth);
    m_strOut += ' ';
    AppendNumber(m_strOut, nHeight);
    // The family as the program draws it, then the viewer's own sans-serif where it lacks it.
    m_strOut += "\" font-family=\"";
    if (const CString family = CssFamily(strFontFamily); !family.empty()) {
        m_strOut += '\'';
        m_strOut += family;
        m_strOut += "', ";
    }
    m_strOut += "sans-serif\" font-size=\"";
    AppendNumber(m_strOut, std::max(1, nPixelSize));
    m_strOut += "\">\n";
}

void CSvgWriter::ClosePath()
{
    if (m_bPathOpen)
        m_strOut += "\"/>\n";
    m_bPathOpen = false;
}

void CSvgWriter::FillRect(int x, int y, int w, int h, COLORREF c)
{
    if (w <= 0 || h <= 0)
        return;
    ClosePath();
    m_strOut += "<rect x=\"";
    AppendNumber(m_strOut, x);
    m_strOut += "\" y=\"";
    AppendNumber(m_strOut, y);
    m_strOut += "\" width=\"";
    AppendNumber(m_strOut, w);
    m_strOut += "\" height=\"";
    AppendNumber(m_strOut, h);
    m_strOut += "\" fill=\"";
    AfxAppendSvgColour(m_strOut, c);
    m_strOut += "\"/>\n";
}

void CSvgWriter::Line(double x1, double y1, double x2, double y2, COLORREF c, int nWidth)
{
    nWidth = std::max(1, nWidth);
    if (!m_bPathOpen || m_crPath != c || m_nPathWidth != nWidth) {
        ClosePath();
        m_strOut += "<path fill=\"none\" stroke=\"";
        AfxAppendSvgColour(m_strOut, c);
        m_strOut += "\" stroke-width=\"";
        AppendNumber(m_strOut, nWidth);
        m_strOut += "\" d=\"";
        m_bPathOpen = true;
        m_crPath = c;
        m_nPathWidth = nWidth;
    } else {
        m_strOut += ' ';
    }
    m_strOut += 'M';
    AppendNumber(m_strOut, x1);
    m_strOut += ',';
    AppendNumber(m_strOut, y1);
    m_strOut += 'L';
    AppendNumber(m_strOut, x2);
    m_strOut += ',';
    AppendNumber(m_strOut, y2);
}

void CSvgWriter::Text(int x, int yTop, const CString& strUtf8, COLORREF crText, COLORREF crBack)
{
    if (strUtf8.empty())
        return;
    ClosePath();
    // A filter the size of the text's box floods it with the background colour under the
    // glyphs: the viewer's own font decides the box, as the screen's font decides it there.
    const auto it = std::find(m_backgrounds.begin(), m_backgrounds.end(), crBack);
    const int nFilter = int(it - m_backgrounds.begin());
    if (it == m_backgrounds.end()) {
        m_backgrounds.push_back(crBack);
        m_strOut += "<filter id=\"bk";
        AppendNumber(m_strOut, nFilter);
        m_strOut += "\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"><feFlood flood-color=\"";
        AfxAppendSvgColour(m_strOut, crBack);
        m_strOut += "\"/><feComposite in=\"SourceGraphic\"/></filter>\n";
    }
    m_strOut += "<text x=\"";
    AppendNumber(m_strOut, x);
    m_strOut += "\" y=\"";
    AppendNumber(m_strOut, yTop + m_nAscent);
    m_strOut += "\" fill=\"";
    AfxAppendSvgColour(m_strOut, crText);
    m_strOut += "\" filter=\"url(#bk";
    AppendNumber(m_strOut, nFilter);
    m_strOut += ")\" xml:space=\"preserve\">";
    m_strOut += AfxXmlEscape(strUtf8);
    m_strOut += "</text>\n";
}

CString CSvgWriter::Finish()
{
    ClosePath();
    m_strOut += "</svg>\n";
    return std::move(m_strOut);
}
