// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/BusyWork.h"

#include "framework/qt/WorkWithDialog.h"

#include <QApplication>
#include <QWidget>

#include <optional>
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

void RunBusy(const std::function<void()>& work, std::atomic<bool>& cancel, AfxBusyKind kind,
    const CString& shown)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        work();
        return;
    }
    const bool bComputing = kind == AfxBusyKind::Computing;
    CWorkWithDialog how;
    how.pParent = AfxVisibleMainWindow();
    if (bComputing && !how.pParent) {
        work();
        return;
    }
    std::optional<WaitCursor> waitCursor;
    if (bComputing)
        waitCursor.emplace();
    const QString name = QString::fromStdString(shown);
    how.strLabel = bComputing ? QStringLiteral("Computing %1...").arg(name)
                              : QStringLiteral("Reading \"%1\"...").arg(name);
    how.nDelayMs = kBusyProgressDelayMs;
    how.bStopWhenLeft = bComputing;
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
