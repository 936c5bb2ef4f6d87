// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/PrinterState.h"

#include "framework/qt/PrintJob.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>

namespace {

QPrinter* g_pPrinter = nullptr;
int g_nPreviewPages = 1;

const char* const kPreviewPagesKey = "Settings/PreviewPages";

void DeletePrinter()
{
    delete g_pPrinter;
    g_pPrinter = nullptr;
}

int ClampPages(int nPages)
{
    return nPages == 2 ? 2 : 1;
}

} // namespace

QPrinter& AfxGetPrinter()
{
    if (!g_pPrinter) {
        g_pPrinter = new QPrinter(QPrinter::HighResolution);
        AfxSetDefaultPageMargins(*g_pPrinter);
        // Gone before the application object, which the printer's system side may need.
        qAddPostRoutine(DeletePrinter);
    }
    return *g_pPrinter;
}

bool AfxDoPrintSetup(QWidget* pParent)
{
    // The page setup dialog works with native printers only (elsewhere it warns and offers the
    // paper alone); the print dialog chooses the printer and, through its properties, the page.
    QPrintDialog dialog(&AfxGetPrinter(), pParent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Nothing is printed from here: the button that would print only keeps the choice.
    if (auto* pButtons = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* pButton : pButtons->buttons()) {
            if (pButtons->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
                pButton->setText(QStringLiteral("OK"));
        }
    }
    return dialog.exec() == QDialog::Accepted;
}

void AfxLoadPrintPreviewState(QSettings& settings)
{
    g_nPreviewPages = ClampPages(settings.value(kPreviewPagesKey, 1).toInt());
}

void AfxSavePrintPreviewState(QSettings& settings)
{
    settings.setValue(kPreviewPagesKey, g_nPreviewPages);
}

int AfxGetPreviewPages()
{
    return g_nPreviewPages;
}

void AfxSetPreviewPages(int nPages)
{
    g_nPreviewPages = ClampPages(nPages);
}
