// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

// A solid brush.
class CBrush
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    BOOL CreateSolidBrush(COLORREF crColor)
    {
        m_crColor = crColor;
        return TRUE;
    }
    COLORREF GetColor() const { return m_crColor; }

private:
    COLORREF m_crColor = 0;
};
