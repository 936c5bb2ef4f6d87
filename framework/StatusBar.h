// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/ControlBar.h"
#include "framework/core/AfxRes.h"

#include <memory>

// The status bar: a message pane (ID_SEPARATOR) showing "Ready" at rest and the prompt of the
// highlighted menu item or tool-bar button, then indicator panes (CAP, NUM, SCRL) whose text
// shows while their key lock is on. A pane of any other id is the program's own: its string
// gives its width, and at idle its update handler, found through the frame's command route,
// sets its text with SetText (blank while disabled or while nothing handles it). Where the
// window is too narrow for every pane, the indicators and the program's panes give up width
// (their text cut off) and the message pane keeps room for about 20 characters, so that the
// bar never makes the window wider than a small screen.
class CStatusBar : public CControlBar
{
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
        UINT nID = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const;
    UINT GetItemID(int nIndex) const;
    CString GetPaneText(int nIndex) const;
    void SetPaneText(int nIndex, const CString& text);
    // Runs the update handlers of the program's panes through pTarget; shows each indicator's
    // text while its key lock is on (without a way to read the locks, no X11 display, the
    // indicator texts stay as they are).
    void OnUpdateCmdUI(CFrameWnd* pTarget) override;

    struct Private;
    // The layer's internals reach it through AfxPrivateOf, defined in their own headers.
    friend Private* AfxPrivateOf(const CStatusBar& object);

private:
    std::unique_ptr<Private> d;
};
