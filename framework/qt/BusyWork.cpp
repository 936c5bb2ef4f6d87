// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/BusyWork.h"

#include "framework/qt/WorkWithDialog.h"

#include <QApplication>
#include <QWidget>

#include <system_error>

namespace {

// Ends the wait cursor however the runner returns.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void RunBusy(const std::function<void()>& work, std::atomic<bool>& cancel, const CString& shown)
{
    QWidget* pMain = AfxVisibleMainWindow();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !pMain) {
        work();
        return;
    }
    const WaitCursor waitCursor;
    CWorkWithDialog how;
    how.strLabel = QStringLiteral("Computing %1...").arg(QString::fromStdString(shown));
    how.pParent = pMain;
    how.nDelayMs = kBusyProgressDelayMs;
    how.bStopWhenLeft = true;
    try {
        AfxRunWorkWithDialog(work, cancel, how);
    } catch (const std::system_error&) {
        work(); // no thread to be had: the windows wait, as in a batch run
    }
}

} // namespace

AfxBusyRunner AfxWindowBusyRunner()
{
    return RunBusy;
}
