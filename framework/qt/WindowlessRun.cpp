// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/WindowlessRun.h"

#include <QFont>
#include <QGuiApplication>

namespace {
bool g_bWindowless = false;
} // namespace

bool AfxIsWindowlessRun()
{
    return g_bWindowless;
}

void AfxSetWindowlessRun(bool bWindowless)
{
    g_bWindowless = bWindowless;
    // Qt's own default for a desktop it knows nothing of, which the offscreen platform takes.
    if (bWindowless && QGuiApplication::platformName() == QLatin1String("minimal"))
        QGuiApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
}

const char* AfxWindowlessPlatform(bool bDrawsWithFonts)
{
    return bDrawsWithFonts ? "offscreen" : "minimal";
}

QIcon CWindowlessStyle::standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const
{
    return {};
}
