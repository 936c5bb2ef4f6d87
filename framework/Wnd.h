// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/CmdTarget.h"

class CMenu;
class QWidget;

// A window of the windowing layer. The header names no window-system type but QWidget, which
// only the layer itself dereferences.
class CWnd : public CCmdTarget
{
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The menu bar this window shows now, or nullptr.
    virtual CMenu* GetMenu() const { return nullptr; }

    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    BOOL IsWindowVisible() const;
    void GetClientRect(CRect* pRect) const;
    void Invalidate(BOOL bErase = TRUE);
    BOOL DestroyWindow();

    // The layer's own access to the window system object; program code never needs it.
    QWidget* GetSafeHwnd() const { return m_pWidget; }

protected:
    // Set by the layer when it creates the window system object; reset to nullptr when that
    // object is destroyed.
    void Attach(QWidget* pWidget);
    QWidget* m_pWidget = nullptr;

private:
    struct Watch;
    Watch* m_pWatch = nullptr; // owned
};

// Whether a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU) is down: negative when it is, 0 when
// not or for any other key. During a view's OnKeyDown it tells the state as of that key.
SHORT GetKeyState(int nVirtKey);
