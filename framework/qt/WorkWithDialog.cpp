// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/WorkWithDialog.h"

#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "framework/qt/WndPrivate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <thread>

QWidget* AfxVisibleMainWindow()
{
    const CWinApp* pApp = AfxGetApp();
    QWidget* pMain = pApp ? AfxWidgetOf(pApp->m_pMainWnd) : nullptr;
    return pMain && pMain->isVisible() ? pMain : nullptr;
}

void AfxRunWorkWithDialog(
    const std::function<void()>& work, std::atomic<bool>& cancel, const CWorkWithDialog& how)
{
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
    // A loop that returns before the work is done and before the delay is over was ended from
    // outside: the application quits.
    bool bDelayOver = false;
    {
        QEventLoop loop;
        pWaiting = &loop;
        QTimer::singleShot(how.nDelayMs, &loop, [&] {
            bDelayOver = true;
            loop.quit();
        });
        if (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        pWaiting = nullptr;
    }
    if (!done && (bDelayOver || !how.bStopWhenLeft)) {
        QProgressDialog dialog(how.strLabel, QStringLiteral("Cancel"), 0, 0, how.pParent);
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
    if (!done && how.bStopWhenLeft)
        cancel = true;
    worker.join();
}
