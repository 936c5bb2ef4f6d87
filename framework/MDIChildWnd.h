// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/FrameWnd.h"
#include "framework/core/CommandRoute.h"

#include <memory>

class CMDIFrameWnd;
class CMenu;

// A document child window inside the main window. It holds one view, created from the
// creation context; closing it destroys the view (and the document with its last view).
// Made with new: once LoadFrame has succeeded the window owns the object, and closing or
// destroying the window deletes it.
class CMDIChildWnd : public CFrameWnd
{
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // pParentWnd is the main frame; pContext names the document and the view maker.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd = nullptr,
        CCreateContext* pContext = nullptr) override;
    // Makes the view from pContext and puts its window in this frame.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    CMenu* GetMenu() const override;

    CMDIFrameWnd* GetMDIFrame() const;
    CView* GetActiveView() const override;
    CDocument* GetActiveDocument() const override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // Shows, and with bMakeVisible activates, the window after the view's initial update.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // Makes this the active window, brought back from its icon first if it is minimised.
    void MDIActivate();

    // The route of this window's commands: its view, the view's document, this frame, the
    // main frame, the application.
    CCommandRoute GetCommandRoute();
    // Offers nID along that route (AfxRouteCmdMsg).
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

    // The shared document menu this child shows while active.
    void SetSharedMenu(CMenu* pMenu) { m_pSharedMenu = pMenu; }

    struct Private;
    // The layer's internals reach it through AfxPrivateOf, defined in their own headers.
    friend Private* AfxPrivateOf(const CMDIChildWnd& object);

private:
    std::unique_ptr<Private> d;
    CMenu* m_pSharedMenu = nullptr;
};
