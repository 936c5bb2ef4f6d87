// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/MDIChildWnd.h"

// A document window: one plot view of one document. The template makes one per window; it
// adds nothing to its base.
class CChildFrame : public CMDIChildWnd
{
public:
    CChildFrame();
    ~CChildFrame() override;

    DECLARE_COMMAND_TABLE()
};
