// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

// A pen: width in logical units and colour. Every surface draws its lines solid; the style
// argument is PS_SOLID.
class CPen
{
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
    {
        (void)nPenStyle;
        m_nWidth = nWidth;
        m_crColor = crColor;
        m_bCreated = true;
        return TRUE;
    }
    BOOL DeleteObject()
    {
        m_bCreated = false;
        return TRUE;
    }

    int GetWidth() const { return m_nWidth; }
    COLORREF GetColor() const { return m_crColor; }
    bool IsCreated() const { return m_bCreated; }

private:
    int m_nWidth = 1;
    COLORREF m_crColor = 0;
    bool m_bCreated = false;
};
