// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/Wnd.h"

class CFrameWnd;

// A bar docked to a frame: the tool bar or the status bar. Its child id equals the View
// command that shows and hides it.
class CControlBar : public CWnd
{
public:
    ~CControlBar() override;
    UINT GetDlgCtrlID() const { return m_nID; }
    CFrameWnd* GetParentFrame() const { return m_pFrame; }
    // Dock sides this bar accepts (CBRS_ALIGN_*).
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    // Called at idle: buttons run their update handlers, indicators follow the key locks.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget) { (void)pTarget; }

protected:
    void SetOwner(CFrameWnd* pFrame, UINT nID);
    CFrameWnd* m_pFrame = nullptr;
    UINT m_nID = 0;
    DWORD m_dwDockStyle = 0;
};
