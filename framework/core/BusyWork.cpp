// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/BusyWork.h"

#include <utility>

namespace {

AfxBusyRunner& BusyRunner()
{
    // Built on the first call, so a runner can be set even while static objects of other files are
    // still being made.
    static AfxBusyRunner runner;
    return runner;
}

} // namespace

AfxBusyRunner AfxSetBusyRunner(AfxBusyRunner runner)
{
    // The swap leaves the replaced runner in the parameter, which goes back to the caller to
    // reinstate later.
    std::swap(BusyRunner(), runner);
    return runner;
}

bool AfxHasBusyRunner()
{
    return static_cast<bool>(BusyRunner());
}

void AfxRunBusyWork(const std::function<void()>& work, std::atomic<bool>& cancel, AfxBusyKind kind,
    const CString& shown)
{
    const AfxBusyRunner& runner = BusyRunner();
    if (runner)
        runner(work, cancel, kind, shown);
    else
        work();
}
