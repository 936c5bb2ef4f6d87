// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/MDIFrameWnd.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"

// The program's main window: the document area, the tool bar of IDR_MAINFRAME without its
// Save, Cut, Copy and Paste buttons, and the status bar with the message pane and the CAP, NUM
// and SCRL indicators. Save and Save As are disabled wherever they are offered.
class CMainFrame : public CMDIFrameWnd
{
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates, docks and trims the tool bar and creates the status bar; -1 when any of it fails.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

protected:
    // ID_FILE_SAVE and ID_FILE_SAVE_AS: always disabled.
    void OnUpdateFileSave(CCmdUI* pCmdUI);

    // Declared in this order so that the tool bar is destroyed first.
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

    DECLARE_COMMAND_TABLE()
};
