// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <vector>

// Writes a drawing as an SVG document, one unit one CSS pixel, with no font engine: text stays
// text in the family and pixel size given, for the viewer to lay out.
//
// Lines in one colour and width that follow each other go into one path, so a caller that
// hands over its lines pen by pen gets one path per pen. Text is XML-escaped; bytes that are
// not UTF-8, and characters XML does not allow, become U+FFFD, so the document is always
// well-formed.
class CSvgWriter
{
public:
    CSvgWriter(int nWidth, int nHeight, const CString& strFontFamily, int nPixelSize);

    // Fills w x h units at (x, y) with c.
    void FillRect(int x, int y, int w, int h, COLORREF c);
    // A segment from (x1, y1) to (x2, y2), nWidth units wide about it, with flat ends.
    void Line(double x1, double y1, double x2, double y2, COLORREF c, int nWidth);
    // Text whose top-left corner is (x, yTop), in colour crText on an opaque background of
    // crBack that covers the text's box as the viewer lays it out.
    void Text(int x, int yTop, const CString& strUtf8, COLORREF crText, COLORREF crBack);

    // The whole document; the writer takes nothing more afterwards.
    CString Finish();

private:
    void ClosePath();

    CString m_strOut;
    int m_nAscent = 0;
    bool m_bPathOpen = false;
    COLORREF m_crPath = 0;
    int m_nPathWidth = 0;
    // The text background colours that have a filter already, by index.
    std::vector<COLORREF> m_backgrounds;
};

// Appends c as an SVG colour: '#' and six lower-case hex digits.
void AfxAppendSvgColour(CString& out, COLORREF c);

// Text for XML content or a double-quoted attribute: & < > " ' escaped; a character XML 1.0
// does not allow, and each byte that does not begin a well-formed UTF-8 sequence, become
// U+FFFD.
CString AfxXmlEscape(const CString& strUtf8);
