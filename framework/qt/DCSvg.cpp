// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/DCSvg.h"

#include "framework/core/Pen.h"
#include "framework/core/SvgWriter.h"
#include "framework/qt/DCPrivate.h"

#include <algorithm>
#include <vector>

namespace {

// The surface of CDCSvg: every operation becomes an element of the writer's document, at the
// logical point plus the viewport origin.
class CDCSvgSurface : public CDCSurface
{
public:
    CDCSvgSurface(CDCState& state, CSvgWriter& writer, CSize size)
        : CDCSurface(state, false, true)
        , m_writer(writer)
        , m_size(size)
    {
    }

    bool IsVectorDevice() const override { return true; }
    bool GetClipBox(CRect* pRect) const override;
    bool Line(CPoint from, CPoint to) override;
    void Fill(const QRect& rect, COLORREF c) override;
    bool Text(int x, int y, const CString& str) override;
    void Sticks(int x0, int nBaseline, const std::uint16_t* pHeights, CPen* const* ppPens,
        int nCount, COLORREF crClear, const QRect& clear) override;

private:
    CSvgWriter& m_writer;
    const CSize m_size;
};

bool CDCSvgSurface::GetClipBox(CRect* pRect) const
{
    if (!pRect)
        return false;
    const CPoint org = m_state.viewportOrg;
    *pRect = {-org.x, -org.y, m_size.cx - org.x, m_size.cy - org.y};
    return true;
}

bool CDCSvgSurface::Line(CPoint from, CPoint to)
{
    if (from.x == to.x && from.y == to.y)
        return true;
    const CPen* pPen = m_state.pPen;
    const COLORREF c = pPen ? pPen->GetColor() : RGB(0, 0, 0);
    const int width = pPen ? pPen->GetWidth() : 1;
    const CPoint org = m_state.viewportOrg;
    double x1 = from.x + org.x;
    double y1 = from.y + org.y;
    double x2 = to.x + org.x;
    double y2 = to.y + org.y;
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
    m_writer.Line(x1, y1, x2, y2, c, width);
    return true;
}

void CDCSvgSurface::Fill(const QRect& r, COLORREF c)
{
    if (!r.isEmpty())
        m_writer.FillRect(
            r.x() + m_state.viewportOrg.x, r.y() + m_state.viewportOrg.y, r.width(), r.height(), c);
}

bool CDCSvgSurface::Text(int x, int y, const CString& str)
{
    m_writer.Text(
        x + m_state.viewportOrg.x, y + m_state.viewportOrg.y, str, m_state.crText, m_state.crBk);
    return true;
}

void CDCSvgSurface::Sticks(int x0, int nBaseline, const std::uint16_t* pHeights,
    CPen* const* ppPens, int nCount, COLORREF crClear, const QRect& clear)
{
    Fill(clear, crClear);
    // Pen by pen, in the order the pens first appear, so that the writer puts each pen's
    // lines in a row (SvgWriter.h).
    std::vector<const CPen*> done;
    const double bottom = nBaseline + 1 + m_state.viewportOrg.y;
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
                CPen* pOld = m_state.pPen;
                m_state.pPen = pFirst;
                Line({x, nBaseline}, {x, nBaseline - pHeights[j]});
                m_state.pPen = pOld;
                continue;
            }
            const double column = x + m_state.viewportOrg.x + 0.5;
            m_writer.Line(column, bottom, column, bottom - pHeights[j], pFirst->GetColor(), 1);
        }
    }
}

} // namespace

CDCSvg::CDCSvg(CSvgWriter& writer, CSize size)
{
    d->pSurface = std::make_unique<CDCSvgSurface>(d->state, writer, size);
}
