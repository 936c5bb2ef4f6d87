// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/CommandRouting.h"

#include "framework/core/CmdTarget.h"
#include "framework/core/CmdUI.h"
#include "framework/qt/ActionCmdUI.h"

#include <QAction>

void AfxUpdateActionState(CCmdTarget* pTarget, QAction* pAction, UINT nID)
{
    CActionCmdUI state(pAction, nID);
    if (!pTarget || !pTarget->OnCmdMsg(nID, &state)) {
        // Nothing handles it now: no mark either, or a closed document's mode would still show.
        pAction->setEnabled(false);
        pAction->setChecked(false);
    }
}
