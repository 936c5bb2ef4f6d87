// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/TerminalRestore.h"

#include "framework/core/TempFileTable.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include <sys/stat.h>

namespace {

// One terminal that some holder has changed. Entries are never freed, only reused, so the
// signal handler can walk the list while holders come and go: it reads nFd, and an entry is
// filled (original written) before its nFd is set, and its nFd cleared before it is reused.
struct Terminal
{
    std::atomic<int> nFd {-1}; // an open descriptor of the terminal; -1 while the entry is free
    termios original {};
    Terminal* pNext = nullptr;
    // Under g_mutex only.
    dev_t device = 0;
    ino_t node = 0;
};

struct Holder
{
    int nId;
    Terminal* pTerminal;
    int nFd;
    termios made;
    bool bMade;
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table lock-free");

std::atomic<Terminal*> g_pTerminals {nullptr};
std::mutex g_mutex;
// Oldest first; under g_mutex.
std::vector<Holder> g_holders;
int g_nNextId = 0;

// A terminal is its device: descriptors opened through other names (a link, /dev/tty) or
// inherited reach the same one.
void Identity(const struct stat& status, dev_t* pDevice, ino_t* pNode)
{
    if (S_ISCHR(status.st_mode)) {
        *pDevice = status.st_rdev;
        *pNode = 0;
    } else {
        *pDevice = status.st_dev;
        *pNode = status.st_ino;
    }
}

Terminal* FindOrTakeEntry(dev_t device, ino_t node, const termios& found, int nFd)
{
    Terminal* pFree = nullptr;
    for (Terminal* p = g_pTerminals.load(); p; p = p->pNext) {
        if (p->nFd.load() >= 0 && p->device == device && p->node == node)
            return p;
        if (!pFree && p->nFd.load() < 0)
            pFree = p;
    }
    if (!pFree) {
        pFree = new (std::nothrow) Terminal;
        if (!pFree)
            return nullptr;
        pFree->pNext = g_pTerminals.load();
        g_pTerminals.store(pFree);
    }
    pFree->device = device;
    pFree->node = node;
    pFree->original = found;
    pFree->nFd.store(nFd);
    return pFree;
}

} // namespace

int AfxHoldTerminalSettings(int nFd, const termios& found)
{
    AfxInstallTempFileCleanup();
    struct stat status
    {
    };
    if (::fstat(nFd, &status) != 0)
        return -1;
    dev_t device = 0;
    ino_t node = 0;
    Identity(status, &device, &node);
    try {
        const std::lock_guard<std::mutex> lock(g_mutex);
        g_holders.reserve(g_holders.size() + 1);
        Terminal* pTerminal = FindOrTakeEntry(device, node, found, nFd);
        if (!pTerminal)
            return -1;
        const int nId = g_nNextId++;
        g_holders.push_back({nId, pTerminal, nFd, found, false});
        return nId;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void AfxTerminalSettingsMade(int nHolder, const termios& made)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    for (Holder& holder : g_holders) {
        if (holder.nId == nHolder) {
            holder.made = made;
            holder.bMade = true;
        }
    }
}

void AfxReleaseTerminalSettings(int nHolder)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = std::find_if(g_holders.begin(), g_holders.end(),
        [nHolder](const Holder& holder) { return holder.nId == nHolder; });
    if (it == g_holders.end())
        return;
    Terminal* pTerminal = it->pTerminal;
    const int nFd = it->nFd;
    g_holders.erase(it);
    // Of the holders left, any one's descriptor, and the settings the newest made.
    const Holder* pOther = nullptr;
    const Holder* pSetter = nullptr;
    for (const Holder& holder : g_holders) {
        if (holder.pTerminal != pTerminal)
            continue;
        pOther = &holder;
        if (holder.bMade)
            pSetter = &holder;
    }
    if (!pOther) {
        // A port that went away takes its settings with it; there is nothing else to do then.
        ::tcsetattr(nFd, TCSANOW, &pTerminal->original);
        pTerminal->nFd.store(-1);
        return;
    }
    // The handler must never be left with the descriptor that closes next.
    pTerminal->nFd.store(pOther->nFd);
    ::tcsetattr(nFd, TCSANOW, pSetter ? &pSetter->made : &pTerminal->original);
}

void AfxRestoreHeldTerminals()
{
    for (Terminal* p = g_pTerminals.load(); p; p = p->pNext) {
        const int nFd = p->nFd.load();
        if (nFd >= 0)
            ::tcsetattr(nFd, TCSANOW, &p->original);
    }
}
