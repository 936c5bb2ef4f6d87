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
    // The document windows in the order of their last activation, the latest last.
    std::vector<QPointer<QMdiSubWindow>> history;
    // The current window while it closes or is minimised, and the history as it was then:
    // what the area activates meanwhile is no use of the user's.
    QPointer<QMdiSubWindow> pLeaving;
    std::vector<QPointer<QMdiSubWindow>> historyBeforeLeaving;
    // The windows from bottom to top as they were then: the area raises the window it
    // activates meanwhile, which is not the one that ends up active.
    std::vector<QPointer<QMdiSubWindow>> stackingBeforeLeaving;
    // The window this layer activated last, while it still is the active one: activating it
    // while minimised is no press on its icon.
    QPointer<QMdiSubWindow> pChosen;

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

    // A document window joined the area: its activations and state changes are followed.
    void Follow(QMdiSubWindow* pSub);
    // pSub is about to close or to be minimised.
    void BeginLeaving(QMdiSubWindow* pSub);
    // pSub closed or was minimised: if it was the current window, the one used before it that
    // is not minimised becomes active in its own state. When every other is minimised, a
    // minimised pSub stays active, and a closed one hands over to the minimised one used last.
    void ActivatePrevious(QMdiSubWindow* pSub);
    // The window used last that is shown, not closing, not pExcluded, and minimised or not as
    // bMinimised says; nullptr when there is none.
    QMdiSubWindow* LastUsed(const QMdiSubWindow* pExcluded, bool bMinimised) const;
    // Activates the window used last that is shown and not pExcluded, one in view before a
    // minimised one; none when there is no such window (a current pExcluded then stays).
    void ActivateLastUsed(const QMdiSubWindow* pExcluded);
    // Makes pSub (nullptr for none) the active window, minimised or not.
    void Activate(QMdiSubWindow* pSub);
    // The windows from bottom to top, as the area stacks them now.
    std::vector<QPointer<QMdiSubWindow>> Stacking() const;
    // Puts the windows back in the order of stacking, the active one on top of them.
    void RestoreStacking(const std::vector<QPointer<QMdiSubWindow>>& stacking);
    // pSub is being destroyed without having closed (its frame was destroyed).
    void Destroyed(const QMdiSubWindow* pSub);
    // The document windows that Cascade and Tile arrange (shown, not minimised), the active
    // one last, the others in the order they were used.
    std::vector<QMdiSubWindow*> ArrangedWindows() const;
    // The distance between two cascade positions.
    int CascadeStep() const;
};

// The area of document windows of pFrame, or nullptr.
inline QMdiArea* AfxAreaOf(const CMDIFrameWnd* pFrame)
{
    return pFrame && AfxPrivateOf(*pFrame) ? AfxPrivateOf(*pFrame)->pArea.data() : nullptr;
}

inline CMDIFrameWnd::Private* AfxPrivateOf(const CMDIFrameWnd& object)
{
    return object.d.get();
}
