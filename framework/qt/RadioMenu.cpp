// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/RadioMenu.h"

#include "framework/qt/ActionCmdUI.h"

#include <QStyleOptionMenuItem>

// Qt fills the option first, since its own checkType would otherwise overwrite the Exclusive set
// here for a checkable action with the radio property. The two queries below build their option
// through this same method, so they report what the menu draws.
void CRadioMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    if (action && action->isCheckable() && action->property(CActionCmdUI::RadioProperty()).toBool())
        option->checkType = QStyleOptionMenuItem::Exclusive;
}

bool CRadioMenu::ShowsRadioMark(const QAction* pAction) const
{
    QStyleOptionMenuItem option;
    initStyleOption(&option, pAction);
    return option.checkType == QStyleOptionMenuItem::Exclusive && option.checked;
}

// False for an unchecked item, and for a checked one with the radio look.
bool CRadioMenu::ShowsCheckMark(const QAction* pAction) const
{
    QStyleOptionMenuItem option;
    initStyleOption(&option, pAction);
    return option.checkType == QStyleOptionMenuItem::NonExclusive && option.checked;
}
