// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <termios.h>

// Terminal settings to put back should INT, TERM or HUP end the program: the handler that
// removes the file writer's temporary files (TempFileTable.h) also restores each terminal
// held here, so that a serial port set raw is given back as it was even after Ctrl+C. Whoever
// changes a terminal's settings holds the old ones for as long as the change lasts.

// Keeps fd's settings to restore, installs the cleanup handler (once), and returns the
// entry's index; -1 when every entry is taken (the terminal is then restored only by its
// owner).
int AfxHoldTerminalSettings(int nFd, const termios& settings);
// Frees entry nSlot (nothing for -1); call it before the descriptor closes.
void AfxReleaseTerminalSettings(int nSlot);
// For the cleanup handler: restores every terminal held. Async-signal-safe (tcsetattr only).
void AfxRestoreHeldTerminals();
