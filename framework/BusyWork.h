// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/BusyWork.h"

// How long a read or a computation goes on before its progress dialog shows, in ms.
constexpr int kBusyProgressDelayMs = 300;

// The busy runner of the window side (see AfxSetBusyRunner), one for reads and computations.
// The work runs on a thread of its own while the windows keep being drawn and their timers keep
// running; the user's input waits for the first kBusyProgressDelayMs, in which nearly every
// read and computation ends. One that lasts longer shows a modal dialog with a Cancel button,
// "Reading "<shown>"..." or "Computing <shown>...": Cancel (or Escape, or closing the dialog)
// sets the cancel flag, and the dialog stays until the work has stopped.
// A computation waits under a wait cursor; when the application is told to quit meanwhile, its
// flag is set too and the runner returns once it has stopped; while the main window is hidden
// (a batch run) it runs at once on the calling thread. Without a widget application, or when no
// thread can be made (a process limit), any work runs at once on the calling thread: the
// windows wait, as in a batch run.
AfxBusyRunner AfxWindowBusyRunner();
