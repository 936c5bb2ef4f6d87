// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/BackBuffer.h"

#include "framework/Bitmap.h"
#include "framework/DC.h"

// Makes, replaces and frees a bitmap selected into a memory DC, at whatever size GetSize() gives
// when CreateBackBuffer runs.
CBackBuffer::CBackBuffer() = default;

CBackBuffer::~CBackBuffer()
{
    if (m_pMemDC) {
        // The old bitmap goes back in first, since GDI won't delete a bitmap still selected into a
        // DC.
        if (m_pBitmap)
            m_pMemDC->SelectObject(m_pOldBitmap);
        m_pMemDC->DeleteDC();
        m_pMemDC.reset();
    }
    if (m_pBitmap)
        m_pBitmap->DeleteObject();
}

void CBackBuffer::CreateBackBuffer(CDC* pTarget)
{
    if (!pTarget)
        return;
    if (!m_pMemDC) {
        m_pMemDC = std::make_unique<CDC>();
        m_pMemDC->CreateCompatibleDC(pTarget);
    }
    // m_pMemDC is set by now, which ReleaseBackBuffer relies on.
    if (m_pBitmap)
        ReleaseBackBuffer();
    m_pBitmap = std::make_unique<CBitmap>();
    m_pBitmap->CreateCompatibleBitmap(pTarget, GetSize().width, GetSize().height);
    m_pOldBitmap = m_pMemDC->SelectObject(m_pBitmap.get());
    BitmapMade();
}

void CBackBuffer::ReleaseBackBuffer()
{
    m_pMemDC->SelectObject(m_pOldBitmap);
    m_pBitmap->DeleteObject();
    m_pBitmap.reset();
}
