// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The built program run as a process by the tests, for its exit statuses, what it writes and
// the files it makes.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How a run of the built program ended: its exit code (-1 when it crashed or was killed), and
// what it wrote to its standard output and error.
struct ProcessResult
{
    int nExitCode = -1;
    QString strOut;
    QString strErr;
};

// Where and how long the program runs.
struct RunOptions
{
    // The folder it starts in; empty: this process's.
    QString strWorkingDirectory;
    // Its environment; empty: this process's (in CTest the offscreen platform and the test's
    // settings folder).
    QProcessEnvironment environment;
    // A run that takes longer is killed and fails the test.
    int nTimeoutMs = 30000;
};

// Runs the built program with args to its end.
ProcessResult RunSorvel(const QStringList& args, const RunOptions& options = {});
