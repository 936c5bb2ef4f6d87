// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the files that exports write, in tests.

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>

// The file's bytes, or an empty array when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDF file without its creation time, the one part that differs between two runs.
inline QByteArray WithoutCreationDate(const QByteArray& pdf)
{
    static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
    return QString::fromLatin1(pdf).remove(date).toLatin1();
}
