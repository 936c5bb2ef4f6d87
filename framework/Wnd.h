// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/CmdTarget.h"

#include <memory>

class CMenu;

// A window of the windowing layer. The window system object behind it is the layer's own
// (framework/qt/WndPrivate.h): this header names no type of the window system.
class CWnd : public CCmdTarget
{
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The menu bar this window shows now, or nullptr.
    virtual CMenu* GetMenu() const { return nullptr; }

    CString GetWindowText() const;
    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    void GetClientRect(CRect* pRect) const;
    void Invalidate(BOOL bErase = TRUE);
    BOOL DestroyWindow();

    // The layer's own state of the window: its window system object, once made.
    struct Handle;
    // The layer's internals reach it through AfxHandleOf, defined in their own header.
    friend Handle& AfxHandleOf(const CWnd& wnd);

private:
    std::unique_ptr<Handle> m_pHandle;
};

// Whether a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU) is down: negative when it is, 0 when
// not or for any other key. During a view's OnKeyDown it tells the state as of that key.
SHORT GetKeyState(int nVirtKey);
