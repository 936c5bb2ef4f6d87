// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// main() of the window tests: a QApplication on the platform the environment names
// (offscreen in CTest), then every GoogleTest case, and a skip told to CTest (TestExitStatus.h).
#include "TestExitStatus.h"

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;

// Mouse events a widget leaves to the default processing are not accepted, which QTest reports
// for each one, and the offscreen platform cannot raise windows or grab the keyboard for a
// popup; those warnings are noise in these tests. Everything else goes on to the previous
// handler.
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg
        && (message.contains(QLatin1String("not accepted by receiving"))
            || message.startsWith(QLatin1String("This plugin does not support"))))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    g_previousHandler = qInstallMessageHandler(FilterMessages);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return TestExitStatus(RUN_ALL_TESTS());
}
