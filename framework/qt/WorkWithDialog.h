// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// Internal to the layer: how the reading and the computing runners wait for their work.
struct CWorkWithDialog
{
    // The dialog's text, "Reading "x"..." or "Computing ...".
    QString strLabel;
    // The dialog's parent, or nullptr for none.
    QWidget* pParent = nullptr;
    // How long the work goes on, with the user's input held back, before the dialog shows.
    int nDelayMs = 300;
    // Whether a wait that the application ends from outside (it quits) stops the work and shows
    // no dialog; otherwise the dialog still shows until the work ends.
    bool bStopWhenLeft = false;
};

// The main window when it is shown, else nullptr: the parent of the waiting dialogs.
QWidget* AfxVisibleMainWindow();

// Runs work on a thread of its own while this thread's events go on: the windows keep being
// drawn and timers run. Past how.nDelayMs an application-modal dialog shows how.strLabel with
// a Cancel button; Cancel (or Escape, or closing the dialog) sets cancel, and the dialog says
// "Stopping..." until the work has returned. Returns when the work has returned. Throws
// std::system_error, with nothing started, when no thread can be had.
void AfxRunWorkWithDialog(
    const std::function<void()>& work, std::atomic<bool>& cancel, const CWorkWithDialog& how);
