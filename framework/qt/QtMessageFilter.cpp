// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/QtMessageFilter.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_strAppName;

// Qt ends the process with abort() when no platform plugin starts, and tells the user to
// reinstall. Here that happens when the system refuses what a plugin needs (memory, a display
// connection, descriptors): a failure of the environment, which ends the run with status 1
// like any other that the program reports.
bool IsPlatformPluginFailure(QtMsgType type, const QString& text)
{
    return type == QtFatalMsg
        && text.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

void FilterQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (!AfxQtMessageIsShown(type))
        return;
    if (IsPlatformPluginFailure(type, text)) {
        std::fprintf(stderr,
            "%s: cannot start the window system's platform plugin (not enough memory or "
            "descriptors, or no display)\n",
            g_strAppName.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stderr, "%s: %s\n", g_strAppName.c_str(), bytes.constData());
    std::fflush(stderr);
}

} // namespace

bool AfxQtMessageIsShown(QtMsgType type)
{
    return type == QtCriticalMsg || type == QtFatalMsg;
}

void AfxInstallQtMessageFilter(const char* pszAppName)
{
    g_strAppName = pszAppName ? pszAppName : "";
    const char* rules = std::getenv("QT_LOGGING_RULES");
    if (!rules || !*rules)
        qInstallMessageHandler(FilterQtMessage);
}
