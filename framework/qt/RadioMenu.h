// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

// A popup that draws a radio dot on every checked item marked for the radio look
// (CActionCmdUI::RadioProperty), however many of them one group holds; an exclusive
// QActionGroup would allow only one.
class CRadioMenu : public QMenu
{
public:
    using QMenu::QMenu;

    // Whether pAction shows a radio dot now.
    bool ShowsRadioMark(const QAction* pAction) const;
    // Whether pAction shows a check mark now.
    bool ShowsCheckMark(const QAction* pAction) const;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
