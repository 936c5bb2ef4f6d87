// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>

// Internal to the layer: the names of the temporary files being written, kept where a signal
// handler can reach them. Names are used as given, relative ones against the working folder,
// which the program never changes.

// Keeps name in a free entry and returns its index, or -1 when the name is too long or every
// entry is taken. The caller blocks the cleanup signals around creating the file and this
// call, so that no signal finds the file without its entry or the entry without its file.
int AfxHoldTempFileName(const char* pszName);
// Frees entry nSlot (nothing for -1).
void AfxReleaseTempFileName(int nSlot);

// Installs, once, the handler of INT, TERM and HUP: it removes every file named in the table,
// puts back the terminal settings held (TerminalRestore.h), then ends the process with the
// signal (default disposition, raised again), whether or not
// any file was named.
void AfxInstallTempFileCleanup();

// Blocks or unblocks INT, TERM and HUP for the calling thread.
class CCleanupSignalsBlocked
{
public:
    CCleanupSignalsBlocked();
    ~CCleanupSignalsBlocked();
    CCleanupSignalsBlocked(const CCleanupSignalsBlocked&) = delete;
    CCleanupSignalsBlocked& operator=(const CCleanupSignalsBlocked&) = delete;

private:
    sigset_t m_saved;
};
