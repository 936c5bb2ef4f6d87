// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: what CWinApp keeps, shared by the files that implement it.

#include "framework/WinApp.h"

#include "framework/CommandLineInfo.h"
#include "framework/core/DocTemplate.h"
#include "framework/qt/RecentFileList.h"

#include <QApplication>
#include <QSettings>

#include <map>
#include <memory>
#include <vector>

struct CWinApp::Private
{
    int argc = 0;
    // What the window system is given: the program's name and its own options only.
    std::vector<CString> windowSystemArgs;
    std::vector<char*> windowSystemArgv;
    std::vector<CString> args;
    std::unique_ptr<CCommandLineInfo> pCmdInfo;
    // A QApplication, or a bare QCoreApplication for a run that draws nothing.
    std::unique_ptr<QCoreApplication> pQtApp;
    CString strRegistryKey;
    std::unique_ptr<QSettings> pSettings;
    std::vector<std::unique_ptr<CDocTemplate>> templates;
    CRecentFileList recentFiles;
    bool bProfileLoaded = false;
    // WriteProfileInt's numbers by their "section/entry" key, written since the last save.
    std::map<CString, int> profileInts;
    // WriteProfileString's texts, the same way.
    std::map<CString, CString> profileStrings;
    bool bProfileIntsChanged = false;
};
