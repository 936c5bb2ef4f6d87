// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/WinApp.h"

namespace {
CWinApp* g_pCurrentApp = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_pCurrentApp;
}

void AfxSetCurrentApp(CWinApp* pApp)
{
    g_pCurrentApp = pApp;
}
