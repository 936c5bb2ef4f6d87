// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frames/MainFrame.h"

#include "framework/core/AfxRes.h"
#include "res/Resource.h"

#include <iterator>

// Builds the main window's tool bar and status bar and keeps Save and Save As disabled. OnCreate
// lets the base create the frame first, then makes, fills and docks the bars; a failed creation or
// load returns -1. The table routes both save commands' updates to one handler.
BEGIN_COMMAND_TABLE(CMainFrame, CMDIFrameWnd)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
END_COMMAND_TABLE()

namespace {

// Panes from left to right; CTavinDoc::OnUpdateIndicatorLive sets the text of the live one.
constexpr UINT indicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_READOUT,
    ID_INDICATOR_LIVE,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;

    constexpr DWORD dwBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS
        | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, dwBarStyle, CRect {0, 0, 0, 0}, AFX_IDW_TOOLBAR))
        return -1;
    if (!m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;

    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR))
        return -1;
    if (!m_wndStatusBar.SetIndicators(indicators, static_cast<int>(std::size(indicators))))
        return -1;

    // Bar and frame must both allow docking before DockControlBar.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);

    // The buttons stay in the bar, hidden; index 3 is then the separator that followed Save.
    CToolBarCtrl& buttons = m_wndToolBar.GetToolBarCtrl();
    buttons.HideButton(ID_FILE_SAVE, TRUE);
    buttons.HideButton(ID_EDIT_CUT, TRUE);
    buttons.HideButton(ID_EDIT_COPY, TRUE);
    buttons.HideButton(ID_EDIT_PASTE, TRUE);
    // Takes a position, where HideButton takes a command ID, so reordering the tool bar resource
    // means changing this number.
    buttons.DeleteButton(3);
    return 0;
}

void CMainFrame::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    // CTavinDoc::Serialize stores nothing, so saving would write no samples.
    pCmdUI->Enable(FALSE);
}
