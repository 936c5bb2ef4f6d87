// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// RunSorvel for tests that hold their names and expected text as QStrings: the arguments go
// as local 8-bit bytes, and the output comes back decoded the same way.

#include "RunSorvel.h"

#include <QString>
#include <QStringList>

struct ProcessResult
{
    int nExitCode = -1; // -1 when it crashed, was killed or did not end
    QString strOut;
    QString strErr;
};

inline ProcessResult RunSorvel(const QStringList& args, const RunOptions& options = {})
{
    std::vector<std::string> bytes;
    for (const QString& arg : args)
        bytes.push_back(arg.toLocal8Bit().toStdString());
    const SorvelRun run = RunSorvel(bytes, options);
    return {run.nExitCode, QString::fromLocal8Bit(run.strOut), QString::fromLocal8Bit(run.strErr)};
}
