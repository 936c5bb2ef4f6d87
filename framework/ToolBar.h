// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/ControlBar.h"
#include "framework/core/AfxRes.h"

#include <memory>
#include <vector>

class CToolBar;

// The buttons of a tool bar by index; indices count hidden buttons and separators.
class CToolBarCtrl
{
public:
    explicit CToolBarCtrl(CToolBar& bar)
        : m_bar(bar)
    {
    }
    // Hides or shows the button of command nID.
    BOOL HideButton(UINT nID, BOOL bHide = TRUE);
    // Removes the button or separator at nIndex.
    BOOL DeleteButton(int nIndex);
    BOOL IsButtonHidden(UINT nID) const;

private:
    CToolBar& m_bar;
};

// A tool bar: buttons of one command each, with images from one bitmap strip, updated at idle
// by the command-state rules. The status prompt of a button shows while the pointer is on it;
// its tool tip is the prompt's second part, when the string has one.
class CToolBar : public CControlBar
{
public:
    CToolBar();
    ~CToolBar() override;

    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = {},
        UINT nID = AFX_IDW_TOOLBAR);
    // Buttons and images from resource nIDResource.
    BOOL LoadToolBar(UINT nIDResource);
    CToolBarCtrl& GetToolBarCtrl() { return m_ctrl; }

    int GetCount() const;
    // The command of the button at nIndex; ID_SEPARATOR for a separator.
    UINT GetItemID(int nIndex) const;
    // Command ids of the buttons a user sees, in order, ID_SEPARATOR for separators.
    std::vector<UINT> GetVisibleItems() const;
    // Runs the update handlers of every button through the frame's routing.
    void OnUpdateCmdUI(CFrameWnd* pTarget) override;

    struct Private;
    // The layer's internals reach it through AfxPrivateOf, defined in their own headers.
    friend Private* AfxPrivateOf(const CToolBar& object);

private:
    friend class CToolBarCtrl;
    std::unique_ptr<Private> d;
    CToolBarCtrl m_ctrl;
};
