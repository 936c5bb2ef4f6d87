// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/BusyWork.h"

#include "framework/WinApp.h"
#include "framework/Wnd.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <system_error>
#include <thread>

namespace {

QWidget* VisibleMainWindow()
{
    const CWinApp* pApp = AfxGetApp();
    QWidget* pMain = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->GetSafeHwnd() : nullptr;
    return pMain && pMain->isVisible() ? pMain : nullptr;
}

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
    QWidget* pMain = VisibleMainWindow();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !pMain) {
        work();
        return;
    }
    // The worker tells the loop that waits at the moment; both live on this thread, so the
    // message goes through this thread's event queue. Events still queued for the notifier
    // when it goes are dropped with it.
    QObject notifier;
    QEventLoop* pWaiting = nullptr;
    std::atomic<bool> done {false};
    const WaitCursor waitCursor;
    std::thread worker;
    try {
        worker = std::thread([&] {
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
    } catch (const std::system_error&) {
        work(); // no thread to be had: the windows wait, as in a batch run
        return;
    }
    // A loop that returns while the work goes on was ended from outside (the application
    // quits): the work is told to stop, and nothing waits for the user any more.
    bool bDelayOver = false;
    {
        QEventLoop loop;
        pWaiting = &loop;
        QTimer::singleShot(kBusyProgressDelayMs, &loop, [&] {
            bDelayOver = true;
            loop.quit();
        });
        if (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        pWaiting = nullptr;
    }
    if (!done && bDelayOver) {
        QProgressDialog dialog(QStringLiteral("Computing %1...").arg(QString::fromStdString(shown)),
            QStringLiteral("Cancel"), 0, 0, pMain);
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
    if (!done)
        cancel = true;
    worker.join();
}

} // namespace

AfxBusyRunner AfxWindowBusyRunner()
{
    return RunBusy;
}
