// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/Archive.h"

#include "framework/core/File.h"

#include <exception>
#include <new>

CArchive::CArchive(std::istream& stream)
    : m_nMode(load)
    , m_pStream(&stream)
{
}

CArchive::CArchive(CFile& file)
    : m_nMode(load)
    , m_pFile(&file)
{
}

CArchive::CArchive()
    : m_nMode(store)
{
}

void CArchive::Refill()
{
    m_nPos = 0;
    m_nEnd = 0;
    if (m_bAtEnd)
        return;
    if (m_pFile) {
        m_nEnd = m_pFile->Read(m_buffer, sizeof m_buffer);
        m_bAtEnd = m_nEnd == 0;
        return;
    }
    if (!m_pStream)
        return;
    try {
        m_pStream->read(m_buffer, sizeof m_buffer);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // A stream with exceptions enabled rethrows its buffer's failure; to the reader it is
        // the same read error as a bad stream.
        throw CArchiveException(e.what());
    }
    m_nEnd = static_cast<std::size_t>(m_pStream->gcount());
    // badbit first: a buffer that fails sets it, and may set eofbit with it.
    if (m_pStream->bad())
        throw CArchiveException("read error");
    if (m_pStream->eof())
        m_bAtEnd = true;
    else if (m_pStream->fail())
        throw CArchiveException("read error");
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
