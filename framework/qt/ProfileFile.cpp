// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/ProfileFile.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

// Builds the path of a settings file and judges from its file type whether a path can serve as
// one.
QString AfxProfilePath(const QString& organisation, const QString& application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + organisation + QLatin1Char('/') + application
        + QStringLiteral(".conf");
}

BOOL AfxIsUsableProfile(const QString& path, CString* pstrWhy)
{
    CString strIgnored;
    CString& strWhy = pstrWhy ? *pstrWhy : strIgnored;
    struct stat info
    {
    };
    // stat follows links, so a link to a regular file passes, and a link whose target is gone
    // gives ENOENT and counts as missing.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT)
            return TRUE;
        // Other failures, such as a folder on the way that may not be searched, refuse the profile
        // with the system's own text.
        strWhy = std::strerror(errno);
        return FALSE;
    }
    if (S_ISREG(info.st_mode))
        return TRUE;
    strWhy = S_ISDIR(info.st_mode)                       ? "it is a folder"
        : S_ISFIFO(info.st_mode)                         ? "it is a FIFO"
        : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "it is a device"
                                                         : "it is not a regular file";
    return FALSE;
}
