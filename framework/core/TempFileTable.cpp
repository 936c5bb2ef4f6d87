// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/TempFileTable.h"

#include "framework/core/TerminalRestore.h"

#include <atomic>
#include <climits>
#include <cstring>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {

// A handful of files are ever written at once (one); names are at most a path's length plus
// the temporary suffix.
constexpr int kSlots = 8;
constexpr std::size_t kMaxName = PATH_MAX + 64;

enum SlotState : int { Free = 0, Filling = 1, Held = 2 };

struct Slot
{
    std::atomic<int> state {Free};
    char name[kMaxName];
};

Slot g_slots[kSlots];

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table lock-free");

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls: unlink, tcsetattr, sigaction, raise.
void RemoveTempFilesAndEnd(int nSignal)
{
    for (Slot& slot : g_slots) {
        if (slot.state.load() == Held)
            ::unlink(slot.name);
    }
    AfxRestoreHeldTerminals();
    struct sigaction deflt
    {
    };
    deflt.sa_handler = SIG_DFL;
    sigemptyset(&deflt.sa_mask);
    ::sigaction(nSignal, &deflt, nullptr);
    // The signal is not blocked inside the handler (SA_NODEFER), so this ends the process now.
    ::raise(nSignal);
}

sigset_t CleanupSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int nSignal : kCleanupSignals)
        sigaddset(&set, nSignal);
    return set;
}

} // namespace

int AfxHoldTempFileName(const char* pszName)
{
    const std::size_t nLength = std::strlen(pszName);
    if (nLength >= kMaxName)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (!g_slots[i].state.compare_exchange_strong(expected, Filling))
            continue;
        std::memcpy(g_slots[i].name, pszName, nLength + 1);
        g_slots[i].state.store(Held);
        return i;
    }
    return -1;
}

void AfxReleaseTempFileName(int nSlot)
{
    if (nSlot >= 0 && nSlot < kSlots)
        g_slots[nSlot].state.store(Free);
}

void AfxInstallTempFileCleanup()
{
    static std::atomic<bool> s_bInstalled {false};
    if (s_bInstalled.exchange(true))
        return;
    for (int nSignal : kCleanupSignals) {
        struct sigaction current
        {
        };
        ::sigaction(nSignal, nullptr, &current);
        // A signal the parent told us to ignore (nohup, a shell's background job) stays ignored.
        if (current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action
        {
        };
        action.sa_handler = RemoveTempFilesAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        ::sigaction(nSignal, &action, nullptr);
    }
}

CCleanupSignalsBlocked::CCleanupSignalsBlocked()
{
    const sigset_t set = CleanupSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &m_saved);
}

CCleanupSignalsBlocked::~CCleanupSignalsBlocked()
{
    ::pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
}
