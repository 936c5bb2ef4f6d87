// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

class CCmdTarget;
class QAction;

// Internal to the layer: the two uses of one command route.

// Asks pTarget for the state of command nID first; runs the command only when some object
// took the update and left it enabled (an update handler that never calls Enable leaves it
// enabled). TRUE when the command ran.
BOOL AfxExecuteRoutedCommand(CCmdTarget* pTarget, UINT nID);
// Whether command nID is enabled now by the same rule.
BOOL AfxIsRoutedCommandEnabled(CCmdTarget* pTarget, UINT nID);
// Runs the update handlers of command nID on pAction; an action whose command no object
// handles is disabled.
void AfxUpdateActionState(CCmdTarget* pTarget, QAction* pAction, UINT nID);
