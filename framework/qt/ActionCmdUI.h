// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/CmdUI.h"

class QAction;

// The command state of a menu item or a tool-bar button, both held by a QAction. Enable sets
// the action's enabled state; SetRadio makes it checkable and checked with the radio look (a
// dot in a menu, a pressed button on a tool bar); SetCheck the same with a check mark.
class CActionCmdUI : public CCmdUI
{
public:
    CActionCmdUI(QAction* pAction, UINT nID);

    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(const CString& text) override;

    // The dynamic property that marks an action for the radio look.
    static const char* RadioProperty();

private:
    QAction* m_pAction;
};
