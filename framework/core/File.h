// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file opened for reading by its name as bytes. Plain C++ over the system's file calls.

#include "framework/core/Afx.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Which file a name reached: its device and inode, the same through any name, "..", symbolic
// or hard link.
struct CFileIdentity
{
    std::uint64_t nDevice = 0;
    std::uint64_t nInode = 0;
    bool bKnown = false;
    bool bRegular = false; // a regular file, not a FIFO, device, socket or folder
    friend bool operator==(const CFileIdentity&, const CFileIdentity&) = default;
};

// The identity of the file name reaches, following symbolic links; bKnown is false when it
// cannot be found.
CFileIdentity AfxFileIdentityOf(const CString& name);

// Records that this process started with descriptor 0 closed (before anything takes its
// number): standard input then reads as a closed one does, never as the file that fills it.
void AfxNoteStandardInputClosed();
// The identity of the file behind descriptor 0; bKnown is false when the process started with
// it closed.
CFileIdentity AfxStandardInputIdentity();

// Reading never hangs the caller for good:
// - Open does not wait: a FIFO without a writer opens at once (O_NONBLOCK).
// - Read waits for data with poll(). With a cancel flag set (SetCancelFlag), it wakes at least
//   every tenth of a second to look at the flag, so that another thread can end the wait; a
//   read of a source that never ends (/dev/zero, an endless pipe) ends there too, since every
//   Read looks at the flag first. Without a flag it waits as long as the source needs, as a
//   Unix filter does; a signal that ends the program still ends it.
// - An interrupted call (EINTR) is tried again only after the flag was looked at, and no
//   signal is ever blocked.
class CFile
{
public:
    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens name, exactly as given, for reading. FALSE, with the system's reason in *pError,
    // when it cannot be opened.
    BOOL Open(const CString& name, CString* pError);
    // Opens this process's standard input (a copy of its descriptor, left blocking: another
    // process may share it; Read waits with poll() all the same). FALSE with the reason for
    // EBADF when the process started with it closed.
    BOOL OpenStandardInput(CString* pError);
    void Close();

    // Reads up to nBytes into pBuffer; returns how many were read, 0 at the end. Throws
    // CArchiveCancelled when the cancel flag is set, CArchiveException with the system's reason
    // when reading fails.
    std::size_t Read(void* pBuffer, std::size_t nBytes);

    // The flag Read looks at; nullptr for none. It must outlive the reads.
    void SetCancelFlag(const std::atomic<bool>* pCancel) { m_pCancel = pCancel; }

    const CFileIdentity& GetIdentity() const { return m_identity; }
    bool IsFolder() const { return m_bFolder; }

private:
    BOOL Adopt(int nFd, CString* pError);
    void ThrowIfCancelled() const;

    int m_nFd = -1;
    CFileIdentity m_identity;
    bool m_bFolder = false;
    const std::atomic<bool>* m_pCancel = nullptr;
};
