// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <istream>
#include <stdexcept>

// Thrown by an archive when its stream fails for any reason but its end.
class CArchiveException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Thrown by an archive over a CFile when the read was cancelled (CFile::SetCancelFlag): not a
// failure of the file, so the reader reports nothing.
class CArchiveCancelled : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CFile;

// A byte stream being loaded into (or stored from) a document. Loading only reads; storing
// has no stream here, since documents of this layer are never written.
class CArchive
{
public:
    enum Mode { load = 1, store = 2 };

    // An archive in loading mode over stream, which must outlive it.
    explicit CArchive(std::istream& stream);
    // An archive in loading mode over file, which must outlive it.
    explicit CArchive(CFile& file);
    // An archive in storing mode with nothing behind it.
    CArchive();

    BOOL IsLoading() const { return m_nMode == load; }
    BOOL IsStoring() const { return m_nMode == store; }

    // Takes the next byte: 0..255, or -1 at the end of the stream. Throws CArchiveException
    // when the stream fails for any other reason, CArchiveCancelled when its file's read was
    // cancelled.
    int ReadByte();
    // Gives back the byte just taken, so that the next ReadByte returns it again.
    void UnreadByte();

private:
    void Refill();

    Mode m_nMode;
    std::istream* m_pStream = nullptr;
    CFile* m_pFile = nullptr;
    char m_buffer[4096];
    std::size_t m_nPos = 0;
    std::size_t m_nEnd = 0;
    bool m_bAtEnd = false;
};
