// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <termios.h>

// Terminal settings to put back. Whoever changes a terminal's settings holds it first, with the
// settings it found, and releases it when done, before its descriptor closes.
//
// The settings a terminal had before the program first changed it are kept once per terminal
// (by device, not by descriptor), however many descriptors of it hold it and in whatever order
// they go: a second holder of a terminal that the first one set raw finds it raw, and that is
// not what the terminal goes back to. While others still hold it, a release puts back the
// settings the newest remaining holder made, so that a port still read keeps its speed; the
// last release puts back the ones found first. Should INT, TERM or HUP end the program, the
// handler that removes the file writer's temporary files (TempFileTable.h) puts every terminal
// still held back to the settings found first. There is no limit on the number of terminals.

// Holds the terminal nFd, whose settings are found now, and installs the cleanup handler
// (once); returns the holder's number, or -1 when nFd cannot be looked at or there is no
// memory (the caller then restores the terminal itself).
int AfxHoldTerminalSettings(int nFd, const termios& found);
// Records the settings holder nHolder has made (nothing for -1).
void AfxTerminalSettingsMade(int nHolder, const termios& made);
// Puts the terminal back as described above through the holder's descriptor, which must still
// be open, and forgets the holder (nothing for -1).
void AfxReleaseTerminalSettings(int nHolder);
// For the cleanup handler: puts every terminal held back to the settings found first.
// Async-signal-safe (tcsetattr and atomic loads only).
void AfxRestoreHeldTerminals();
