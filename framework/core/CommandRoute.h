// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

class CCmdTarget;
class CCmdUI;
class CView;

// The objects a command is offered to, in this order: the view, the view's document, the
// frame that holds the view, the main frame, the application. A document's window fills them
// all; a batch run, which has no frame, only the view and the application. Any may be null,
// and is then passed over.
struct CCommandRoute
{
    CView* pView = nullptr;
    CCmdTarget* pChildFrame = nullptr;
    CCmdTarget* pMainFrame = nullptr;
    CCmdTarget* pApp = nullptr;
};

// The one route of every command, for its state and for running it. Offers nID to the command
// table of each object of route in turn: with pCmdUI, the first that takes it runs its update
// handler; without, the first that takes it runs its command handler. TRUE when one took it.
// While a handler runs, AfxGetRoutingView answers route.pView.
BOOL AfxRouteCmdMsg(const CCommandRoute& route, UINT nID, CCmdUI* pCmdUI);

// The view of the command being routed now, while its update or command handler runs: the
// view whose window, menu or key the command came from. nullptr outside a route, or on a
// route without a view. A handler that lets events run reads it before they do.
CView* AfxGetRoutingView();

// Whether command nID is enabled now along pTarget's route (pTarget->OnCmdMsg): some object
// took its update and left it enabled (an update handler that never calls Enable leaves it
// enabled). No object taking it means disabled.
BOOL AfxIsRoutedCommandEnabled(CCmdTarget* pTarget, UINT nID);
// Runs command nID along pTarget's route only when it is enabled by that rule, as a menu item
// or a button does; TRUE when it ran.
BOOL AfxExecuteRoutedCommand(CCmdTarget* pTarget, UINT nID);
