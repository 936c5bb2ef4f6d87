// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunSorvel.h"

#include <QProcess>
#include <gtest/gtest.h>

// Runs the built binary through QProcess, with a folder and environment of its own where the
// options give them, and returns its exit code and both outputs. A run that does not finish in
// time is killed, reaped and recorded as a test failure.
ProcessResult RunSorvel(const QStringList& args, const RunOptions& options)
{
    QProcess process;
    if (!options.strWorkingDirectory.isEmpty())
        process.setWorkingDirectory(options.strWorkingDirectory);
    if (!options.environment.isEmpty())
        process.setProcessEnvironment(options.environment);
    process.start(QStringLiteral(SORVEL_BINARY), args);
    ProcessResult result;
    if (!process.waitForFinished(options.nTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the program did not end: " << args.join(' ').toStdString();
        return result;
    }
    // After a crash QProcess's exit code means nothing, so -1 stands in for it.
    result.nExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.strOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.strErr = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}
