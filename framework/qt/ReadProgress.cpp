// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ReadProgress.h"

#include "framework/WinApp.h"
#include "framework/Wnd.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <thread>

namespace {

void RunRead(const std::function<void()>& work, std::atomic<bool>& cancel, const CString& shown)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        work();
        return;
    }
    // The worker tells the loop that waits at the moment; both live on this thread, so the
    // message goes through this thread's event queue. Events still queued for the notifier
    // when it goes are dropped with it.
    QObject notifier;
    QEventLoop* pWaiting = nullptr;
    std::atomic<bool> done {false};
    std::thread worker([&] {
        work();
        done = true;
        QMetaObject::invokeMethod(
            &notifier,
            [&pWaiting] {
                if (pWaiting)
                    pWaiting->quit();
            },
            Qt::QueuedConnection);
    });
    {
        QEventLoop loop;
        pWaiting = &loop;
        QTimer::singleShot(kReadProgressDelayMs, &loop, &QEventLoop::quit);
        if (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        pWaiting = nullptr;
    }
    if (!done) {
        const CWinApp* pApp = AfxGetApp();
        QWidget* pMain = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->GetSafeHwnd() : nullptr;
        QProgressDialog dialog(
            QStringLiteral("Reading \"%1\"...").arg(QString::fromStdString(shown)),
            QStringLiteral("Cancel"), 0, 0, pMain && pMain->isVisible() ? pMain : nullptr);
        dialog.setWindowTitle(QCoreApplication::applicationName());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setMinimumDuration(0);
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
            cancel = true;
            dialog.setLabelText(QStringLiteral("Stopping..."));
            dialog.show();
        });
        QEventLoop loop;
        pWaiting = &loop;
        dialog.show();
        if (!done)
            loop.exec();
        pWaiting = nullptr;
    }
    worker.join();
}

} // namespace

AfxReadRunner AfxWindowReadRunner()
{
    return RunRead;
}
