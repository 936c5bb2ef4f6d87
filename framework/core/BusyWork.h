// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <atomic>
#include <functional>

// What a piece of work handed to the busy runner does: it reads a file (a document opening) or
// computes (a computation that touches nothing but its own data: no document, no window).
enum class AfxBusyKind { Reading, Computing };

// Runs work to its end. A runner may keep the windows responding meanwhile and offer to stop
// it: it then sets cancel, which work looks at now and then. shown says what is being done
// ("run1.csv" for a read, "the spectrum of run1.csv" for a computation). The layer's window side
// installs one; without one, work runs at once on the calling thread (a batch run reads as a
// Unix filter does and computes as it always did).
using AfxBusyRunner = std::function<void(const std::function<void()>& work,
    std::atomic<bool>& cancel, AfxBusyKind kind, const CString& shown)>;
// Sets (or, with an empty runner, clears) the runner; returns the one it replaces.
AfxBusyRunner AfxSetBusyRunner(AfxBusyRunner runner);
// Whether a runner is set (work may then be cancelled).
bool AfxHasBusyRunner();
// Runs work through the runner, or at once without one. While it runs, the caller's own objects
// may be closed by the windows' events: the caller checks, on return, that what it works for
// still exists before it touches it.
void AfxRunBusyWork(const std::function<void()>& work, std::atomic<bool>& cancel, AfxBusyKind kind,
    const CString& shown);
