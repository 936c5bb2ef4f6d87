// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/File.h"

#include "framework/core/Archive.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a wait with a cancel flag lasts before it looks at the flag again, in ms.
constexpr int kCancelCheckMs = 100;

// Set once at start-up, before any thread or worker exists.
bool g_bStandardInputClosed = false;

CFileIdentity IdentityOf(const struct stat& info)
{
    CFileIdentity identity;
    identity.nDevice = static_cast<std::uint64_t>(info.st_dev);
    identity.nInode = static_cast<std::uint64_t>(info.st_ino);
    identity.bKnown = true;
    identity.bRegular = S_ISREG(info.st_mode);
    return identity;
}

} // namespace

CFileIdentity AfxFileIdentityOf(const CString& name)
{
    struct stat info
    {
    };
    if (name.empty() || ::stat(name.c_str(), &info) != 0)
        return {};
    return IdentityOf(info);
}

void AfxNoteStandardInputClosed()
{
    g_bStandardInputClosed = true;
}

CFileIdentity AfxStandardInputIdentity()
{
    struct stat info
    {
    };
    if (g_bStandardInputClosed || ::fstat(STDIN_FILENO, &info) != 0)
        return {};
    return IdentityOf(info);
}

CFile::~CFile()
{
    Close();
}

BOOL CFile::Open(const CString& name, CString* pError)
{
    Close();
    return Adopt(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY), pError);
}

BOOL CFile::OpenStandardInput(CString* pError)
{
    Close();
    // Descriptor 0 holds a placeholder then, which must not read as an empty file.
    if (g_bStandardInputClosed) {
        if (pError)
            *pError = std::strerror(EBADF);
        return FALSE;
    }
    return Adopt(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0), pError);
}

BOOL CFile::Adopt(int nFd, CString* pError)
{
    if (nFd < 0) {
        if (pError)
            *pError = std::strerror(errno);
        return FALSE;
    }
    struct stat info
    {
    };
    if (::fstat(nFd, &info) != 0) {
        if (pError)
            *pError = std::strerror(errno);
        ::close(nFd);
        return FALSE;
    }
    m_nFd = nFd;
    m_identity = IdentityOf(info);
    m_bFolder = S_ISDIR(info.st_mode);
    return TRUE;
}

void CFile::Close()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
    m_nFd = -1;
    m_identity = {};
    m_bFolder = false;
}

void CFile::ThrowIfCancelled() const
{
    if (m_pCancel && m_pCancel->load(std::memory_order_relaxed))
        throw CArchiveCancelled("cancelled");
}

std::size_t CFile::Read(void* pBuffer, std::size_t nBytes)
{
    if (m_nFd < 0)
        throw CArchiveException(std::strerror(EBADF));
    for (;;) {
        ThrowIfCancelled();
        // A regular file always has its bytes at hand; anything else may make us wait, and a
        // FIFO that never had a writer would read as ended at once: wait until poll() says
        // there are bytes or the writer went.
        if (!m_identity.bRegular) {
            pollfd wait {m_nFd, POLLIN, 0};
            const int nReady = ::poll(&wait, 1, m_pCancel ? kCancelCheckMs : -1);
            if (nReady < 0 && errno != EINTR)
                throw CArchiveException(std::strerror(errno));
            if (nReady <= 0)
                continue;
        }
        const ssize_t nRead = ::read(m_nFd, pBuffer, nBytes);
        if (nRead >= 0)
            return static_cast<std::size_t>(nRead);
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            throw CArchiveException(std::strerror(errno));
    }
}
