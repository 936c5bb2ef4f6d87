// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

class CCmdTarget;
class QAction;

// Internal to the layer: a command's state on its action, along pTarget's route.

// Runs the update handlers of command nID on pAction; an action whose command no object
// handles is disabled.
void AfxUpdateActionState(CCmdTarget* pTarget, QAction* pAction, UINT nID);
