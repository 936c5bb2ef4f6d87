// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ReadProgress.h"

#include "framework/qt/WorkWithDialog.h"

#include <QApplication>

namespace {

void RunRead(const std::function<void()>& work, std::atomic<bool>& cancel, const CString& shown)
{
    // With no application object, or one without widgets, the cast gives null: the work runs
    // directly in this call and cancel is left untouched.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        work();
        return;
    }
    CWorkWithDialog how;
    // Only one arg call is made, so a "%1" inside the shown name stays as it is.
    how.strLabel = QStringLiteral("Reading \"%1\"...").arg(QString::fromStdString(shown));
    how.pParent = AfxVisibleMainWindow();
    how.nDelayMs = kReadProgressDelayMs;
    AfxRunWorkWithDialog(work, cancel, how);
}

} // namespace

AfxReadRunner AfxWindowReadRunner()
{
    return RunRead;
}
