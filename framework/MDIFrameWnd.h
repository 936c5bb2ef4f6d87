// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/FrameWnd.h"
#include "framework/core/CommandRoute.h"

#include <memory>

class CMDIChildWnd;
class CMenu;

// The main window of a multiple-document program: a menu bar, control bars, and an area of
// document child windows. It shows its own menu while no child is open and the active
// child's shared document menu otherwise; the caption is the title, with the active
// document's title added when FWS_ADDTOTITLE is set ("Sorvel - Data1"). Closing the window
// closes every child first. Deleting the object destroys the window and its children;
// CWinApp deletes its m_pMainWnd at the end of Run and in its destructor.
class CMDIFrameWnd : public CFrameWnd
{
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd = nullptr,
        CCreateContext* pContext = nullptr) override;
    CMenu* GetMenu() const override;

    // The active child window, minimised or not (it stays active until another is activated;
    // with others in view, minimising it activates the one used before); nullptr when none.
    CMDIChildWnd* MDIGetActive() const;
    std::vector<CMDIChildWnd*> GetChildren() const;
    CView* GetActiveView() const override;
    CDocument* GetActiveDocument() const override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // The route of commands now: the active child's (its view, the view's document, the child
    // frame, this frame, the application), or with no child this frame and the application.
    CCommandRoute GetCommandRoute();
    // Offers nID along that route (AfxRouteCmdMsg).
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    // Runs the update handlers of every control bar (the tool-bar buttons, the status bar's
    // panes) and refreshes the captions. The layer calls it once the event queue has drained
    // after input, an activation change or a command, never while the program is at rest.
    void OnIdleUpdateCmdUI();
    // Executes a command if its update leaves it enabled (or it has no update handler but a
    // command handler); a disabled or unhandled command does nothing. TRUE when it ran.
    BOOL ExecuteCommand(UINT nID);
    // Whether the command is enabled now, by the same routing.
    BOOL IsCommandEnabled(UINT nID);

    // Shows the document menu pMenu (or the frame's own menu when nullptr) on the menu bar.
    void SetActiveMenu(CMenu* pMenu);
    // The frame's own menu (resource nIDResource of LoadFrame).
    CMenu* GetDefaultMenu() const;

    DECLARE_COMMAND_TABLE()
protected:
    void OnWindowNew();
    void OnWindowCascade();
    void OnWindowTile();
    void OnWindowArrange();
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    void OnViewToolbar();
    void OnViewStatusBar();
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

public:
    // The layer's own state (the window system objects); opaque to program code.
    struct Private;
    // The layer's internals reach it through AfxPrivateOf, defined in their own headers.
    friend Private* AfxPrivateOf(const CMDIFrameWnd& object);

private:
    std::unique_ptr<Private> d;
};
