// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QString;

// Internal to the layer: what of Qt's own messages reaches standard error. Critical and fatal
// messages are shown, prefixed with the program's name; warnings, notes and debug output are
// Qt's words to developers (a print setup on a non-native printer, a missing runtime folder)
// and are dropped, unless QT_LOGGING_RULES asks for Qt's output, in which case everything goes
// to Qt's own handler. When no platform plugin starts, the program says so and ends with status
// 1, and the warnings of Qt's platform plugins before it (qt.qpa.*: "could not connect to
// display :1", a plugin that is not installed) follow, each on a line "<name>: Qt: <reason>".
// Installed once at start-up, before the application object exists.
void AfxInstallQtMessageFilter(const char* pszAppName);

// Whether a message of this type is shown (the filter's rule, for the tests).
bool AfxQtMessageIsShown(QtMsgType type);
