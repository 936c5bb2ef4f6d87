// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/QtMessageFilter.h"

#include "framework/core/FileName.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string g_strAppName;
// What the platform plugins said before a failure to start (the display that did not answer,
// the plugin that is not installed): the reason the user needs, shown beside the program's
// words. The first few only, and each cut short.
std::vector<std::string> g_platformReasons;
constexpr std::size_t kMaxPlatformReasons = 4;
constexpr qsizetype kMaxReasonLength = 300;

bool IsPlatformMessage(const QMessageLogContext& context)
{
    return context.category
        && std::string_view(context.category).substr(0, 7) == std::string_view("qt.qpa.");
}

// A reason as one printable line, escaped as the program's messages escape names (a display
// name is the user's own text).
std::string PrintableLine(const QString& text)
{
    return AfxDisplayName(text.left(kMaxReasonLength).trimmed().toStdString());
}

// Qt ends the process with abort() when no platform plugin starts, and tells the user to
// reinstall. Here that happens when the system refuses what a plugin needs (memory, a display
// connection, descriptors): a failure of the environment, which ends the run with status 1
// like any other that the program reports.
bool IsPlatformPluginFailure(QtMsgType type, const QString& text)
{
    return type == QtFatalMsg
        && text.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

void FilterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && IsPlatformMessage(context)
        && g_platformReasons.size() < kMaxPlatformReasons)
        g_platformReasons.push_back(PrintableLine(text));
    if (!AfxQtMessageIsShown(type))
        return;
    if (IsPlatformPluginFailure(type, text)) {
        std::fprintf(stderr,
            "%s: cannot start the window system's platform plugin (not enough memory or "
            "descriptors, or no display)\n",
            g_strAppName.c_str());
        for (const std::string& reason : g_platformReasons)
            std::fprintf(stderr, "%s: Qt: %s\n", g_strAppName.c_str(), reason.c_str());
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
