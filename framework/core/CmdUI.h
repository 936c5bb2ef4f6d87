// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

// The state of one command's user-interface element (a menu item, a tool-bar button, an
// accelerator) while its update handler runs. The windowing layer gives each kind of element a
// subclass; tests give their own. Update handlers call SetRadio first and Enable second.
class CCmdUI
{
public:
    explicit CCmdUI(UINT nID = 0)
        : m_nID(nID)
    {
    }
    virtual ~CCmdUI() = default;

    // Enables or disables the element; a disabled command is never executed.
    virtual void Enable(BOOL bOn = TRUE)
    {
        m_bEnabled = bOn != FALSE;
        m_bEnableChanged = true;
    }
    // 0 unchecked, 1 checked.
    virtual void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
    // A radio mark: a menu item shows a dot, a tool-bar button shows pressed.
    virtual void SetRadio(BOOL bOn = TRUE)
    {
        m_nCheck = bOn ? 1 : 0;
        m_bRadio = true;
    }
    virtual void SetText(const CString& text) { m_strText = text; }

    UINT m_nID;
    // What the handlers left, for the caller that asked.
    bool m_bEnabled = false;
    bool m_bEnableChanged = false;
    bool m_bRadio = false;
    int m_nCheck = 0;
    CString m_strText;
};

// Only records what the update handlers leave, touching no element: enabled until a handler
// says otherwise, so a handler that never calls Enable leaves its command enabled.
class CProbeCmdUI : public CCmdUI
{
public:
    explicit CProbeCmdUI(UINT nID)
        : CCmdUI(nID)
    {
        m_bEnabled = true;
    }
};
