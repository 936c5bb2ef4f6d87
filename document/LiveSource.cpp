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
#include <sys/inotify.h>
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

// A file of /proc or sysfs reports size 0 and still gives bytes: it is made as it is read.
bool IsMadeWhenRead(int nFd, const struct stat& status)
{
    if (!S_ISREG(status.st_mode) || status.st_size != 0)
        return false;
    char c = 0;
    ssize_t nRead;
    while ((nRead = ::pread(nFd, &c, 1, 0)) < 0 && errno == EINTR) { }
    struct stat now
    {
    };
    // A file that was simply written meanwhile has a size now.
    return nRead == 1 && ::fstat(nFd, &now) == 0 && now.st_size == 0;
}

// What a followed name reaches that cannot be followed, in words; empty for a regular file or
// for nothing (a removed name, or one that cannot be looked at now).
std::string UnfollowableName(const std::string& path)
{
    struct stat named
    {
    };
    if (::stat(path.c_str(), &named) != 0)
        return errno == ELOOP ? "the name now reaches a loop of symbolic links" : "";
    if (S_ISREG(named.st_mode))
        return {};
    if (S_ISFIFO(named.st_mode))
        return "the name now reaches a FIFO, not the file followed";
    if (S_ISDIR(named.st_mode))
        return "the name now reaches a folder, not the file followed";
    return "the name now reaches a device or socket, not the file followed";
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
    const LiveSourceKind kind = !bStandardInput && IsMadeWhenRead(nFd, status)
        ? LiveSourceKind::Stream
        : KindOf(nFd, status, bStandardInput);
    std::unique_ptr<CLiveSource> pSource(new CLiveSource(nFd, !bStandardInput, kind, path));
    if (const std::string refusal = KindRefusal(status.st_mode); !refusal.empty())
        return fail(refusal);
    if (options.nBaud != 0) {
        std::string reason;
        pSource->m_pSerial = CSerialSettings::Apply(nFd, options.nBaud, &reason);
        if (!pSource->m_pSerial)
            return fail(reason, pSource->m_kind != LiveSourceKind::Terminal);
    }
    pSource->m_bReopenFifo = options.bReopenFifo && !bStandardInput && S_ISFIFO(status.st_mode);
    if (options.bStartAtTail && kind == LiveSourceKind::File)
        pSource->SeekToTail();
    if (kind == LiveSourceKind::File)
        pSource->WatchChanges();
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
    if (m_nChangeFd >= 0)
        ::close(m_nChangeFd);
    m_pSerial.reset();
    if (m_bOwnsFd)
        ::close(m_nFd);
}

int CLiveSource::PollFd() const
{
    return m_kind == LiveSourceKind::File ? m_nChangeFd : m_nFd;
}

void CLiveSource::WatchChanges()
{
    m_nChangeFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_nChangeFd < 0)
        return;
    // The folder tells of a rotation (a new file moved or made under the name) and a removal;
    // the file of its growth and truncation.
    const std::string::size_type nSlash = m_strPath.rfind('/');
    const std::string folder = nSlash == std::string::npos ? std::string(".")
        : nSlash == 0                                      ? std::string("/")
                                                           : m_strPath.substr(0, nSlash);
    if (::inotify_add_watch(m_nChangeFd, folder.c_str(),
            IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR)
        < 0) {
        ::close(m_nChangeFd);
        m_nChangeFd = -1;
        return;
    }
    WatchFile();
}

void CLiveSource::WatchFile()
{
    if (m_nChangeFd < 0)
        return;
    const int nWatch = ::inotify_add_watch(
        m_nChangeFd, m_strPath.c_str(), IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE);
    if (m_nFileWatch >= 0 && m_nFileWatch != nWatch)
        ::inotify_rm_watch(m_nChangeFd, m_nFileWatch);
    m_nFileWatch = nWatch;
}

void CLiveSource::DrainChanges()
{
    // What changed is looked at by reading; the events only wake the reader.
    alignas(inotify_event) char events[4096];
    while (m_nChangeFd >= 0 && ::read(m_nChangeFd, events, sizeof events) > 0) { }
}

std::string CLiveSource::StateText() const
{
    switch (m_state) {
    case LiveState::Reading:
        return "reading";
    case LiveState::Ended:
        return "ended (end of file)";
    case LiveState::Failed:
        if (!m_strFailure.empty())
            return "failed: " + m_strFailure;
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

void CLiveSource::FinishLine(std::size_t* pLines)
{
    std::uint16_t sample = 0;
    if (m_parser.Finish(&sample)) {
        Push(sample);
        ++*pLines;
    }
}

std::size_t CLiveSource::Read(std::size_t nMaxLines)
{
    std::size_t nLines = 0;
    std::size_t nBytes = 0;
    std::uint16_t sample = 0;
    m_bMore = false;
    if (m_kind == LiveSourceKind::File)
        DrainChanges();
    while (m_state == LiveState::Reading) {
        if (nLines >= nMaxLines) {
            m_bMore = true;
            break;
        }
        if (m_nPos < m_nEnd) {
            if (m_parser.Feed(m_pBuffer[m_nPos++], &sample)) {
                Push(sample);
                ++nLines;
            }
            continue;
        }
        if (nBytes >= kMaxBytesPerRead) {
            m_bMore = true;
            break;
        }
        const Fill fill = FillBuffer();
        if (fill == Fill::Data) {
            nBytes += m_nEnd;
            continue;
        }
        if (fill == Fill::Again)
            break;
        if (fill == Fill::End && m_kind == LiveSourceKind::File) {
            if (!FollowFile(&nLines))
                break;
            continue;
        }
        if (fill == Fill::End) {
            FinishLine(&nLines);
            if (!m_bReopenFifo || !ReopenFifo())
                Stop(LiveState::Ended, 0);
            // A new writer's bytes, if any, come with the next call.
            break;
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

bool CLiveSource::FollowFile(std::size_t* pLines)
{
    struct stat current
    {
    };
    if (::fstat(m_nFd, &current) != 0) {
        Stop(LiveState::Failed, errno);
        return false;
    }
    if (std::string unfollowable = UnfollowableName(m_strPath); !unfollowable.empty()) {
        // The old file was read to its end just now.
        FinishLine(pLines);
        m_strFailure = std::move(unfollowable);
        Stop(LiveState::Failed, 0);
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
            FinishLine(pLines);
            ::dup2(nFd, m_nFd);
            ::close(nFd);
            m_nOffset = 0;
            ++m_nRestarts;
            WatchFile();
            return true;
        }
        // Not readable yet (being made, say): the old file stays followed, and the name is
        // tried again at the next check.
    }
    if (static_cast<std::uint64_t>(current.st_size) < m_nOffset) {
        // Truncated: what was read ends there, as a file does, and the file is read anew.
        if (::lseek(m_nFd, 0, SEEK_SET) != 0) {
            Stop(LiveState::Failed, errno);
            return false;
        }
        FinishLine(pLines);
        m_nOffset = 0;
        ++m_nRestarts;
        return true;
    }
    return false;
}

bool CLiveSource::ReopenFifo()
{
    const int nFd = ::open(m_strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    struct stat status
    {
    };
    if (::fstat(nFd, &status) != 0 || !S_ISFIFO(status.st_mode)) {
        ::close(nFd);
        return false;
    }
    // The same descriptor number, so that whoever polls it goes on polling the new one. The
    // old descriptor, the FIFO's last reader, goes: a writer that comes meanwhile finds the
    // new one.
    ::dup2(nFd, m_nFd);
    ::close(nFd);
    ++m_nRestarts;
    return true;
}

void CLiveSource::SeekToTail()
{
    struct stat status
    {
    };
    if (::fstat(m_nFd, &status) != 0 || status.st_size <= 0)
        return;
    // Backwards from the end in blocks: the unfinished last line, then kMaxFileSamples line
    // ends; the reading starts after the line end before them. CR LF is one line end, so a
    // block boundary between the two is looked across.
    constexpr std::size_t kBlock = 64 * 1024;
    auto block = std::make_unique<unsigned char[]>(kBlock);
    std::uint64_t nEnd = static_cast<std::uint64_t>(status.st_size);
    std::size_t nLineEnds = 0;
    bool bPastTail = false; // the unfinished last line, if any, is behind
    int nAfter = -1; // the byte after the one looked at, -1 at the end
    while (nEnd > 0) {
        const std::uint64_t nStart = nEnd > kBlock ? nEnd - kBlock : 0;
        const auto nWant = static_cast<std::size_t>(nEnd - nStart);
        ssize_t nRead;
        while ((nRead = ::pread(m_nFd, block.get(), nWant, static_cast<off_t>(nStart))) < 0
            && errno == EINTR) { }
        if (nRead != static_cast<ssize_t>(nWant))
            return; // read from the start, as without the option
        for (std::size_t i = nWant; i-- > 0;) {
            const unsigned char c = block[i];
            const bool bLineEnd = c == '\n' || (c == '\r' && nAfter != '\n');
            nAfter = c;
            if (!bLineEnd)
                continue;
            if (!bPastTail) {
                bPastTail = true;
                continue;
            }
            if (++nLineEnds == kMaxFileSamples) {
                const std::uint64_t nAt = nStart + i + 1;
                if (::lseek(m_nFd, static_cast<off_t>(nAt), SEEK_SET) != static_cast<off_t>(nAt))
                    return;
                m_nOffset = nAt;
                m_parser.ResetMidStream();
                return;
            }
        }
        nEnd = nStart;
    }
}
