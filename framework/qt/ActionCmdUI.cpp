// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/ActionCmdUI.h"

#include <QAction>
#include <QString>

// Forwards each command state to the CCmdUI base and then to the QAction, with a dynamic property
// telling the radio look from the check mark.
CActionCmdUI::CActionCmdUI(QAction* pAction, UINT nID)
    : CCmdUI(nID)
    , m_pAction(pAction)
{
}

const char* CActionCmdUI::RadioProperty()
{
    return "sorvelRadio";
}

void CActionCmdUI::Enable(BOOL bOn)
{
    CCmdUI::Enable(bOn);
    m_pAction->setEnabled(bOn != FALSE);
}

void CActionCmdUI::SetCheck(int nCheck)
{
    CCmdUI::SetCheck(nCheck);
    // The property stays on the action between updates, so a mark left by an earlier SetRadio is
    // cleared here.
    m_pAction->setProperty(RadioProperty(), false);
    m_pAction->setCheckable(true);
    m_pAction->setChecked(nCheck != 0);
}

void CActionCmdUI::SetRadio(BOOL bOn)
{
    CCmdUI::SetRadio(bOn);
    m_pAction->setProperty(RadioProperty(), true);
    m_pAction->setCheckable(true);
    m_pAction->setChecked(bOn != FALSE);
}

void CActionCmdUI::SetText(const CString& text)
{
    CCmdUI::SetText(text);
    m_pAction->setText(QString::fromStdString(text));
}
