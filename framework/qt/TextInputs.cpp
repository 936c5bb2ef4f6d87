// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Dialog.h"
#include "framework/WinApp.h"
#include "framework/qt/WndPrivate.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace {

// Asks the user for several texts in one modal dialog, a labelled edit for each label, unless a
// hook is set, which then answers in the dialog's place. The hook sits in a function-local static
// that the query and the setter share, so it stays in force until it is replaced.
AfxTextInputsHook& TextInputsHook()
{
    static AfxTextInputsHook hook;
    return hook;
}

} // namespace

BOOL AfxGetTextInputs(
    const CString& strTitle, const std::vector<CString>& labels, std::vector<CString>* pTexts)
{
    // The texts passed in fill the edits at first: with three labels and one text, the last two
    // edits start empty, and surplus texts are dropped.
    pTexts->resize(labels.size());
    if (const AfxTextInputsHook& hook = TextInputsHook())
        return hook(labels, pTexts);
    CWinApp* pApp = AfxGetApp();
    QWidget* pParent = pApp ? AfxWidgetOf(pApp->m_pMainWnd) : nullptr;
    QDialog dialog(pParent);
    dialog.setWindowTitle(QString::fromStdString(strTitle));
    auto* pLayout = new QFormLayout(&dialog);
    std::vector<QLineEdit*> edits;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto* pEdit = new QLineEdit(QString::fromStdString((*pTexts)[i]), &dialog);
        pEdit->setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 40);
        auto* pLabel = new QLabel(QString::fromStdString(labels[i]), &dialog);
        pLabel->setBuddy(pEdit);
        pLayout->addRow(pLabel, pEdit);
        edits.push_back(pEdit);
    }
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    pLayout->addRow(pButtons);
    // Cancelling leaves the initial texts in place, already resized to the labels.
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    for (std::size_t i = 0; i < edits.size(); ++i)
        (*pTexts)[i] = edits[i]->text().toStdString();
    return TRUE;
}

AfxTextInputsHook AfxSetTextInputsHook(AfxTextInputsHook hook)
{
    // The parameter now holds the previous hook, which the caller can put back later; an empty one
    // restores the dialog.
    std::swap(TextInputsHook(), hook);
    return hook;
}
