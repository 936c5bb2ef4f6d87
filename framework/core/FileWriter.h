// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <cstddef>
#include <cstdint>

// The one way the program writes a file. Paths are bytes, used as given (a relative path stays
// relative). The rules it keeps are stated in FileWriter.cpp, where they are enforced.

// Whether a and b name the same existing file (device and inode, links followed).
BOOL AfxIsSameFile(const CString& a, const CString& b);

// The file that writing path reaches, as CFileWriter resolves it: an existing file by its
// device and inode (through any name, "..", symbolic or hard link), a file still to be made
// by its folder's device and inode and its own name (so through a dangling link or a
// symbolically linked folder too). bKnown is false when neither the file nor its folder exists.
struct CWriteTarget
{
    bool bKnown = false;
    bool bStream = false; // an existing FIFO or character device, written as a stream
    std::uint64_t nDevice = 0;
    std::uint64_t nInode = 0;
    CString strName; // empty for an existing file
    friend bool operator==(const CWriteTarget&, const CWriteTarget&) = default;
};
CWriteTarget AfxWriteTargetOf(const CString& path);

// Why no file can be written at path because its folder is not there, in the words a write
// would fail with ("the folder \"out\" does not exist", or "Not a directory" when a part of
// it is a file), links followed as the writer follows them; empty when path exists, its
// folder does, or the file system gives another answer (which the write itself then reports).
CString AfxMissingWriteFolder(const CString& path);

// Records the file at path (its device and inode, now) as one that is never written: the
// input of a document or of a run. A missing file records nothing. Returns whether it recorded
// one. Each record lasts until it is released: a file's inode may be reused once the file is
// gone, and a file no document holds any more may be written again.
bool AfxProtectFromWriting(
    const CString& path, std::uint64_t* pnDevice = nullptr, std::uint64_t* pnInode = nullptr);
// The same for the file with this device and inode (CDocument::GetFileIdentity).
void AfxProtectFromWriting(std::uint64_t nDevice, std::uint64_t nInode);
// Takes back one record of this file; others made for it stay.
void AfxReleaseWriteProtection(std::uint64_t nDevice, std::uint64_t nInode);
// Forgets every record: the end of a run (the application object), whose inputs were its own.
void AfxForgetProtectedFiles();

// Installs, once for the whole process, what keeps writing safe: INT, TERM and HUP remove the
// temporary files being written and then end the program with the signal's usual status; a
// file-size limit (SIGXFSZ) fails the write with EFBIG instead of ending the program; a
// closed standard input, output or error is held by a descriptor that cannot be written, so
// no file opened later takes its number and output meant for it fails visibly (and a closed
// standard input stays closed to readers, AfxNoteStandardInputClosed).
void AfxInstallWriteSafety();

// One file written whole or not at all.
//   Open    checks the target and opens the temporary file (or the stream) to write to;
//   Write   appends bytes;
//   Commit  puts the whole file in place.
// Each returns FALSE with *pstrError (when given) set to the reason when it fails; after a
// failure, or when the writer goes without Commit, the target is as it was before Open and
// no temporary file is left. Until Commit the new file has no name (O_TMPFILE), so a death of
// the program at any moment leaves none either; the one exception, a SIGKILL between the two
// calls that replace an existing target, is explained in FileWriter.cpp.
class CFileWriter
{
public:
    CFileWriter() = default;
    ~CFileWriter();
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    BOOL Open(const CString& strPath, CString* pstrError);
    BOOL Write(const void* pData, std::size_t nSize, CString* pstrError);
    BOOL Commit(CString* pstrError);
    // Drops what was written; the target stays as it was.
    void Cancel();

    // TRUE once Open found a FIFO or a character device, which is written as a stream.
    BOOL IsStream() const { return m_bStream ? TRUE : FALSE; }

private:
    BOOL Fail(CString* pstrError, const CString& reason);
    BOOL OpenStream(bool bFifo, CString* pstrError);
    BOOL OpenReplacement(bool bExisting, CString* pstrError);
    BOOL OpenUnnamed(CString* pstrError, bool* pbUnsupported);
    BOOL OpenNamed(CString* pstrError);
    BOOL KeepOwnerAndMode(CString* pstrError);
    BOOL LinkInPlace(CString* pstrError);
    BOOL CheckTargetNow(CString* pstrError) const;

    int m_fd = -1;
    bool m_bStream = false;
    bool m_bUnnamed = false; // an O_TMPFILE file, which has no name until Commit
    bool m_bExisting = false;
    CString m_strTarget;
    CString m_strTemp;
    int m_nTempSlot = -1;
    unsigned int m_nKeepMode = 0;
    unsigned int m_nOwner = 0;
    unsigned int m_nGroup = 0;
};

// Writes nSize bytes at pData as the whole content of strPath through a CFileWriter.
BOOL AfxWriteWholeFile(
    const CString& strPath, const void* pData, std::size_t nSize, CString* pstrError);
