// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutDlg.h"

#include "res/Resource.h"

BEGIN_COMMAND_TABLE(CAboutDlg, CDialog)
END_COMMAND_TABLE()

CAboutDlg::CAboutDlg()
    : CDialog(IDD_ABOUTBOX)
{
}

CAboutDlg::~CAboutDlg() = default;
