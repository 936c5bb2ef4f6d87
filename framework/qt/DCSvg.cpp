// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/DCSvg.h"

#include "framework/core/Pen.h"
#include "framework/core/SvgWriter.h"
#include "framework/qt/DCPrivate.h"

#include <algorithm>
#include <vector>

CDCSvg::CDCSvg(CSvgWriter& writer, CSize size)
{
    d->bPicture = true;
    d->pSvg = &writer;
    d->svgSize = size;
}

void CDC::Private::SvgLine(CPoint from, CPoint to)
{
    if (from.x == to.x && from.y == to.y)
        return;
    const COLORREF c = pPen ? pPen->GetColor() : RGB(0, 0, 0);
    const int width = pPen ? pPen->GetWidth() : 1;
    double x1 = from.x + viewportOrg.x;
    double y1 = from.y + viewportOrg.y;
    double x2 = to.x + viewportOrg.x;
    double y2 = to.y + viewportOrg.y;
    if (width <= 1 && (from.x == to.x || from.y == to.y)) {
        // The raster line's pixels, end point left out, as a segment along their middle: a
        // line running up or left covers the pixels one further on.
        if (from.x == to.x) {
            x1 = x2 = x1 + 0.5;
            if (y2 < y1)
                ++y1, ++y2;
        } else {
            y1 = y2 = y1 + 0.5;
            if (x2 < x1)
                ++x1, ++x2;
        }
    }
    pSvg->Line(x1, y1, x2, y2, c, width);
}

void CDC::Private::SvgFill(const QRect& r, COLORREF c)
{
    if (!r.isEmpty())
        pSvg->FillRect(r.x() + viewportOrg.x, r.y() + viewportOrg.y, r.width(), r.height(), c);
}

void CDC::Private::SvgText(int x, int y, const CString& str)
{
    pSvg->Text(x + viewportOrg.x, y + viewportOrg.y, str, crText, crBk);
}

void CDC::Private::SvgSticks(
    int x0, int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens, int nCount)
{
    // Pen by pen, in the order the pens first appear: the writer makes one path of each.
    std::vector<const CPen*> done;
    const double bottom = nBaseline + 1 + viewportOrg.y;
    for (int i = 0; i < nCount; ++i) {
        CPen* pFirst = ppPens[i];
        if (!pFirst || std::find(done.begin(), done.end(), pFirst) != done.end())
            continue;
        done.push_back(pFirst);
        const int width = pFirst->GetWidth();
        for (int j = i; j < nCount; ++j) {
            if (ppPens[j] != pFirst || pHeights[j] == 0)
                continue;
            const int x = x0 + j;
            if (width > 1) {
                CPen* pOld = pPen;
                pPen = pFirst;
                SvgLine({x, nBaseline}, {x, nBaseline - pHeights[j]});
                pPen = pOld;
                continue;
            }
            const double column = x + viewportOrg.x + 0.5;
            pSvg->Line(column, bottom, column, bottom - pHeights[j], pFirst->GetColor(), 1);
        }
    }
}

BOOL CDC::Private::SvgClipBox(CRect* pRect) const
{
    if (!pRect)
        return FALSE;
    *pRect
        = {-viewportOrg.x, -viewportOrg.y, svgSize.cx - viewportOrg.x, svgSize.cy - viewportOrg.y};
    return TRUE;
}
