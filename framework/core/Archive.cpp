// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Archive.h"

CArchive::CArchive(std::istream& stream) : m_nMode(load), m_pStream(&stream) {}

CArchive::CArchive() : m_nMode(store) {}

void CArchive::Refill()
{
    m_nPos = 0;
    m_nEnd = 0;
    if (m_bAtEnd || !m_pStream)
        return;
    m_pStream->read(m_buffer, sizeof m_buffer);
    m_nEnd = static_cast<std::size_t>(m_pStream->gcount());
    if (m_pStream->eof()) {
        m_bAtEnd = true;
    } else if (m_pStream->fail()) {
        // A short read that is not the end of the file is an I/O error.
        throw CArchiveException("read error");
    }
}

int CArchive::ReadByte()
{
    if (m_nPos == m_nEnd) {
        Refill();
        if (m_nEnd == 0)
            return -1;
    }
    return static_cast<unsigned char>(m_buffer[m_nPos++]);
}

void CArchive::UnreadByte()
{
    if (m_nPos > 0)
        --m_nPos;
}
