// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/QtMessageFilter.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_strAppName;

void FilterQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (!AfxQtMessageIsShown(type))
        return;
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
