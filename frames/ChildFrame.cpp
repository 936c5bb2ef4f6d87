// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frames/ChildFrame.h"

BEGIN_COMMAND_TABLE(CChildFrame, CMDIChildWnd)
END_COMMAND_TABLE()

CChildFrame::CChildFrame() = default;

CChildFrame::~CChildFrame() = default;
