// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/Dialog.h"

// The About box (IDD_ABOUTBOX): the icon, the name and version, the copyright line and OK.
// Shown over the main window.
class CAboutDlg : public CDialog
{
public:
    CAboutDlg();
    ~CAboutDlg() override;

    DECLARE_COMMAND_TABLE()
};
