// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++: how documents reach the menu bar the main window shows, without knowing windows.

class CMenu;

// Something that can tell which menu bar the main window shows now. The window layer's
// application object is one; plain builds have none.
class CMainMenuSource
{
public:
    virtual ~CMainMenuSource();
    // The menu bar the main window shows now, or nullptr.
    virtual CMenu* GetCurrentMainMenu() const = 0;
};

// Makes pSource the one AfxGetMainMenu asks (nullptr for none); returns the one before.
CMainMenuSource* AfxSetMainMenuSource(CMainMenuSource* pSource);
// The menu bar the main window shows now, or nullptr when there is no main window.
CMenu* AfxGetMainMenu();
