// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: the list of every document window, for the Window menu's
// "More Windows..." entry.

#include <QDialog>
#include <QStringList>

class QListWidget;

// A modal list of window titles; OK or a double click chooses the selected one.
class CMoreWindowsDialog : public QDialog
{
public:
    CMoreWindowsDialog(const QStringList& titles, int nCurrent, QWidget* pParent);

    // The row chosen, or -1.
    int ChosenRow() const;

    // Shows the dialog and returns the row chosen, or -1 when the user cancels.
    static int Choose(const QStringList& titles, int nCurrent, QWidget* pParent);

private:
    QListWidget* m_pList;
};
