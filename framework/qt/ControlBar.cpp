// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ControlBar.h"

#include "framework/FrameWnd.h"

// Keeps a control bar listed with its current frame, removing it from the old frame on a change of
// owner or on destruction.
CControlBar::~CControlBar()
{
    if (m_pFrame)
        m_pFrame->RemoveControlBar(this);
}

void CControlBar::SetOwner(CFrameWnd* pFrame, UINT nID)
{
    if (m_pFrame && m_pFrame != pFrame)
        m_pFrame->RemoveControlBar(this);
    m_pFrame = pFrame;
    m_nID = nID;
    if (m_pFrame)
        m_pFrame->AddControlBar(this);
}
