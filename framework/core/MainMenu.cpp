// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/MainMenu.h"

namespace {
CMainMenuSource* g_pMainMenuSource = nullptr;
}

// Out of line, so that the interface's type information lives in this plain library.
CMainMenuSource::~CMainMenuSource() = default;

CMainMenuSource* AfxSetMainMenuSource(CMainMenuSource* pSource)
{
    CMainMenuSource* pBefore = g_pMainMenuSource;
    g_pMainMenuSource = pSource;
    return pBefore;
}

CMenu* AfxGetMainMenu()
{
    return g_pMainMenuSource ? g_pMainMenuSource->GetCurrentMainMenu() : nullptr;
}
