// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/TerminalRestore.h"

#include "framework/core/TempFileTable.h"

#include <atomic>

namespace {

// A run follows one source; a few entries leave room.
constexpr int kSlots = 4;

enum SlotState : int { Free = 0, Filling = 1, Held = 2 };

struct Slot
{
    std::atomic<int> state {Free};
    int nFd = -1;
    termios settings {};
};

Slot g_slots[kSlots];

} // namespace

int AfxHoldTerminalSettings(int nFd, const termios& settings)
{
    AfxInstallTempFileCleanup();
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (!g_slots[i].state.compare_exchange_strong(expected, Filling))
            continue;
        g_slots[i].nFd = nFd;
        g_slots[i].settings = settings;
        g_slots[i].state.store(Held);
        return i;
    }
    return -1;
}

void AfxReleaseTerminalSettings(int nSlot)
{
    if (nSlot >= 0 && nSlot < kSlots)
        g_slots[nSlot].state.store(Free);
}

void AfxRestoreHeldTerminals()
{
    for (Slot& slot : g_slots) {
        if (slot.state.load() == Held)
            ::tcsetattr(slot.nFd, TCSANOW, &slot.settings);
    }
}
