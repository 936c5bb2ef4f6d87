// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <Qt>

// Internal to the layer: the key message a window is handing to its view. While one is
// handled, GetKeyState answers with the modifiers of that message, as they were when the key
// went down, not as they are by the time the handler asks.
class CKeyMessageScope
{
public:
    explicit CKeyMessageScope(Qt::KeyboardModifiers modifiers);
    ~CKeyMessageScope();
    CKeyMessageScope(const CKeyMessageScope&) = delete;
    CKeyMessageScope& operator=(const CKeyMessageScope&) = delete;

private:
    CKeyMessageScope* m_pOuter;
    Qt::KeyboardModifiers m_modifiers;

    friend SHORT GetKeyState(int nVirtKey);
};

// The virtual key (VK_LEFT, ...) of a Qt key, 0 for a key that has none here.
UINT AfxVirtualKeyOf(int nQtKey);
