// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/MoreWindowsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// Shows a modal list of titles and reports the row picked. Choose runs the whole exchange: it
// builds the dialog on the stack, waits for it to close and turns the outcome into a row or -1.
// Rows keep the order of the titles passed in, so the result can index the caller's own list.
CMoreWindowsDialog::CMoreWindowsDialog(const QStringList& titles, int nCurrent, QWidget* pParent)
    : QDialog(pParent)
    , m_pList(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Select Window"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pLabel = new QLabel(QStringLiteral("&Select Window:"), this);
    pLabel->setBuddy(m_pList);
    pLayout->addWidget(pLabel);
    m_pList->addItems(titles);
    // An index outside the list preselects nothing here.
    if (nCurrent >= 0 && nCurrent < titles.size())
        m_pList->setCurrentRow(nCurrent);
    pLayout->addWidget(m_pList);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pList, &QListWidget::itemActivated, this, &QDialog::accept);
}

int CMoreWindowsDialog::ChosenRow() const
{
    return m_pList->currentRow();
}

int CMoreWindowsDialog::Choose(const QStringList& titles, int nCurrent, QWidget* pParent)
{
    CMoreWindowsDialog dialog(titles, nCurrent, pParent);
    // The list keeps its current row after a cancel, so the dialog's result must be checked before
    // ChosenRow is asked.
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenRow() : -1;
}
