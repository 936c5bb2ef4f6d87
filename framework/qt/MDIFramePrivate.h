// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/MDIFrameWnd.h"
#include "framework/qt/FrameMainWindow.h"
#include "framework/qt/IdleUpdater.h"
#include "framework/qt/QtMenu.h"

#include <QMdiArea>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;

// The window system objects of a CMDIFrameWnd.
struct CMDIFrameWnd::Private
{
    explicit Private(CMDIFrameWnd* pOwner)
        : pOwner(pOwner)
    {
    }

    CMDIFrameWnd* pOwner;
    QPointer<CFrameMainWindow> pWindow;
    QPointer<QMdiArea> pArea;
    std::unique_ptr<CQtMenu> pDefaultMenu;
    CMenu* pActiveMenu = nullptr;
    std::vector<QAction*> accelerators;
    std::unique_ptr<CIdleUpdater> pIdle;
    UINT nIDResource = 0;
    CString strTitle;
    CString strCaption; // the caption last set, so that one set elsewhere is left alone
    bool bDestroying = false;
    bool bWindowDying = false; // the window is being deleted by someone else

    // Asks for the idle update (tool-bar states, indicators, captions).
    void ArmIdle()
    {
        if (pIdle)
            pIdle->Arm();
    }
    // Recomputes the captions of every child window and of the main window.
    void RefreshCaptions();
    // The menu, the caption and the commands follow the child that is active now.
    void OnChildActivated();
    // Destroys the children and the window; the object may be deleted afterwards.
    void Destroy();
};
