// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/BusyWork.h"

// How long a computation goes on before its progress dialog shows, in ms.
constexpr int kBusyProgressDelayMs = 300;

// The busy runner of the window side (see AfxSetBusyRunner). The work runs on a thread of its
// own while the windows keep being drawn and their timers keep running, under a wait cursor; the
// user's input waits for the first kBusyProgressDelayMs, in which nearly every computation ends.
// One that lasts longer shows a modal dialog, "Computing <shown>..." with a Cancel button:
// Cancel (or Escape, or closing the dialog) sets the cancel flag, and the dialog stays until
// the work has stopped. When the application is told to quit meanwhile, the flag is set too and
// the runner returns once the work has stopped. Without a widget application, or while the main
// window is hidden (a batch run), the work runs at once on the calling thread.
AfxBusyRunner AfxWindowBusyRunner();
