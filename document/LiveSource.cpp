// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/LiveSource.h"

#include "document/SerialSettings.h"
#include "framework/core/File.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string KindRefusal(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISBLK(mode))
        return "it is a block device, not a stream of lines";
    return {};
}

LiveSourceKind KindOf(int nFd, const struct stat& status, bool bStandardInput)
{
    if (S_ISREG(status.st_mode))
        return bStandardInput ? LiveSourceKind::Stream : LiveSourceKind::File;
    if (S_ISCHR(status.st_mode))
        return ::isatty(nFd) ? LiveSourceKind::Terminal : LiveSourceKind::Device;
    return LiveSourceKind::Stream;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::unique_ptr<CLiveSource> CLiveSource::Open(
    const std::string& path, const LiveSourceOptions& options, LiveOpenError* pError)
{
    const bool bStandardInput = path == "-";
    const auto fail = [pError](std::string reason, bool bBadUsage = false) {
        *pError = {std::move(reason), bBadUsage};
        return nullptr;
    };
    int nFd = STDIN_FILENO;
    // A closed standard input holds a placeholder, which must not read as an empty stream.
    if (bStandardInput && !AfxStandardInputIdentity().bKnown)
        return fail(std::strerror(EBADF));
    if (!bStandardInput) {
        // A FIFO opened without O_NONBLOCK would wait here for its writer, and a terminal
        // could become the controlling one.
        nFd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (nFd < 0)
            return fail(std::strerror(errno));
    }
    struct stat status
    {
    };
    if (::fstat(nFd, &status) != 0) {
        const int nError = errno;
        if (!bStandardInput)
            ::close(nFd);
        return fail(std::strerror(nError));
    }
    std::unique_ptr<CLiveSource> pSource(
        new CLiveSource(nFd, !bStandardInput, KindOf(nFd, status, bStandardInput), path));
    if (const std::string refusal = KindRefusal(status.st_mode); !refusal.empty())
        return fail(refusal);
    if (options.nBaud != 0) {
        std::string reason;
        pSource->m_pSerial = CSerialSettings::Apply(nFd, options.nBaud, &reason);
        if (!pSource->m_pSerial)
            return fail(reason, pSource->m_kind != LiveSourceKind::Terminal);
    }
    return pSource;
}

CLiveSource::CLiveSource(int nFd, bool bOwnsFd, LiveSourceKind kind, std::string path)
    : m_nFd(nFd)
    , m_bOwnsFd(bOwnsFd)
    , m_kind(kind)
    , m_strPath(std::move(path))
    , m_pBuffer(std::make_unique<unsigned char[]>(kReadBufferSize))
{
    m_rate.Record(CLineRate::Clock::now(), 0);
}

CLiveSource::~CLiveSource()
{
    m_pSerial.reset();
    if (m_bOwnsFd)
        ::close(m_nFd);
}

int CLiveSource::PollFd() const
{
    return m_kind == LiveSourceKind::File ? -1 : m_nFd;
}

std::string CLiveSource::StateText() const
{
    switch (m_state) {
    case LiveState::Reading:
        return "reading";
    case LiveState::Ended:
        return "ended (end of file)";
    case LiveState::Failed:
        // A terminal that hung up gives an end of file or EIO, by the timing.
        if (m_bHangUp || (m_nError == EIO && m_kind == LiveSourceKind::Terminal))
            return "failed: the device hung up";
        return "failed: " + std::string(std::strerror(m_nError));
    }
    return {};
}

void CLiveSource::Push(std::uint16_t sample)
{
    m_ring.Push(sample);
    ++m_nLinesRead;
    m_lineTally.Count(m_parser.LastFlaw(), m_nLinesRead);
}

SampleLineTally CLiveSource::TakeLineTally()
{
    const SampleLineTally tally = m_lineTally;
    m_lineTally = {};
    return tally;
}

void CLiveSource::Stop(LiveState state, int nError)
{
    m_state = state;
    m_nError = nError;
}

std::size_t CLiveSource::Read(std::size_t nMaxLines)
{
    std::size_t nLines = 0;
    std::size_t nBytes = 0;
    std::uint16_t sample = 0;
    while (m_state == LiveState::Reading && nLines < nMaxLines) {
        if (m_nPos < m_nEnd) {
            if (m_parser.Feed(m_pBuffer[m_nPos++], &sample)) {
                Push(sample);
                ++nLines;
            }
            continue;
        }
        if (nBytes >= kMaxBytesPerRead)
            break;
        const Fill fill = FillBuffer();
        if (fill == Fill::Data) {
            nBytes += m_nEnd;
            continue;
        }
        if (fill == Fill::Again)
            break;
        if (fill == Fill::End && m_kind == LiveSourceKind::File) {
            if (!FollowFile())
                break;
            continue;
        }
        if (fill == Fill::End) {
            if (m_parser.Finish(&sample)) {
                Push(sample);
                ++nLines;
            }
            Stop(LiveState::Ended, 0);
        }
    }
    m_rate.Record(CLineRate::Clock::now(), m_nLinesRead);
    return nLines;
}

CLiveSource::Fill CLiveSource::FillBuffer()
{
    m_nPos = m_nEnd = 0;
    if (m_kind != LiveSourceKind::File) {
        // Standard input keeps its blocking mode (other processes share it), so every source
        // but a file is asked first; a FIFO that never had a writer reports nothing here.
        pollfd ready {m_nFd, POLLIN, 0};
        int nReady;
        while ((nReady = ::poll(&ready, 1, 0)) < 0 && errno == EINTR) { }
        if (nReady < 0) {
            Stop(LiveState::Failed, errno);
            return Fill::Error;
        }
        if (nReady == 0)
            return Fill::Again;
        m_bHangUp = m_kind == LiveSourceKind::Terminal && (ready.revents & POLLHUP) != 0;
    }
    ssize_t nRead;
    while ((nRead = ::read(m_nFd, m_pBuffer.get(), kReadBufferSize)) < 0 && errno == EINTR) { }
    if (nRead < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Fill::Again;
        Stop(LiveState::Failed, errno);
        return Fill::Error;
    }
    if (nRead == 0 && m_bHangUp) {
        // A terminal whose other side went (a serial port unplugged, a closed pseudo-terminal)
        // reads as an end of file; it is a failure of the device, not the end of its data.
        Stop(LiveState::Failed, 0);
        return Fill::Error;
    }
    if (nRead == 0)
        return Fill::End;
    m_nEnd = static_cast<std::size_t>(nRead);
    m_nOffset += static_cast<std::uint64_t>(nRead);
    return Fill::Data;
}

bool CLiveSource::FollowFile()
{
    struct stat current
    {
    };
    if (::fstat(m_nFd, &current) != 0) {
        Stop(LiveState::Failed, errno);
        return false;
    }
    // A name that now reaches another file: the old one was read to its end just now.
    struct stat named
    {
    };
    if (::stat(m_strPath.c_str(), &named) == 0 && !SameFile(named, current)
        && S_ISREG(named.st_mode)) {
        const int nFd = ::open(m_strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (nFd >= 0) {
            std::uint16_t sample = 0;
            if (m_parser.Finish(&sample))
                Push(sample);
            ::close(m_nFd);
            m_nFd = nFd;
            m_nOffset = 0;
            ++m_nRestarts;
            return true;
        }
        // Not readable yet (being made, say): the old file stays followed, and the name is
        // tried again at the next check.
    }
    if (static_cast<std::uint64_t>(current.st_size) < m_nOffset) {
        // Truncated: what was read is gone, its unfinished last line with it.
        if (::lseek(m_nFd, 0, SEEK_SET) != 0) {
            Stop(LiveState::Failed, errno);
            return false;
        }
        m_parser.Reset();
        m_nOffset = 0;
        ++m_nRestarts;
        return true;
    }
    return false;
}
