// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/LineRate.h"
#include "document/SampleLineParser.h"
#include "document/SampleLineTally.h"
#include "document/SampleRing.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

class CSerialSettings;

// What a live source is read as.
enum class LiveSourceKind {
    File, // a regular file, followed as tail -f does
    Stream, // a FIFO, a pipe, a socket, or standard input whatever it is: read to its end
    Device, // a character device that is not a terminal
    Terminal, // a terminal or serial port
};

// Whether a live source is still being read.
enum class LiveState {
    Reading,
    Ended, // the source has no more to give: end of file on a FIFO, pipe or device
    Failed, // a read failed, or the device went away
};

struct LiveSourceOptions
{
    // For a serial port: raw 8N1 at this speed while the source is open; 0 leaves the port's
    // settings alone.
    unsigned long nBaud = 0;
    // A named FIFO whose writer ended is opened again for the next writer (a restart) instead
    // of ending, so that a writer never finds a reader that no longer reads.
    bool bReopenFifo = false;
    // A regular file is read from the start of its last kMaxFileSamples finished lines, not
    // from its start, so that a long log shows its newest samples at once.
    bool bStartAtTail = false;
};

// Why a source could not be opened.
struct LiveOpenError
{
    std::string strReason;
    // The source itself is fine but its speed cannot be set: it is not a terminal.
    bool bBadUsage = false;
};

// Reads samples from a live source, one per line by the rules of CSampleLineParser, into a
// ring of the newest kMaxFileSamples, without ever waiting.
//
// A regular file is read from its start (or its tail, LiveSourceOptions), then followed as
// tail -f does: its unfinished last line waits for its rest; when the file becomes shorter
// than what was read (truncated) it is read again from its start, and when its name reaches
// another regular file (replaced, as a log rotation does) the old file is read to its end and
// the new one from its start. Either way what was read before ends as a file ends, its
// unfinished last line giving its sample, so the samples are exactly those of reading each
// version of the file whole. While the name reaches nothing (removed), the file read last
// stays followed; when it comes to reach a FIFO, a folder, a device or a loop of symbolic
// links, the old file is read to its end and the state becomes Failed, StateText saying what
// the name reaches. Samples read before stay in the ring. A file never ends otherwise. A
// truncation that is written past the point read before the next check goes unseen, as with
// tail -f. A regular file that reports size 0 but holds bytes (the files of /proc and sysfs)
// is a stream: read to its end once, then Ended.
//
// Any other source ("-" for standard input, a FIFO, a character device, a terminal) is read as
// a stream to its end: end of file makes the state Ended, its unfinished last line giving its
// sample as a file's last line does; a FIFO that has had no writer yet waits for one, and with
// bReopenFifo a FIFO whose writer ended waits for the next one. A read error, or a terminal
// that hangs up (a serial port unplugged), makes it Failed. Either way the samples read stay,
// and StateText says what happened in words.
//
// Memory is bounded whatever the source sends: lines are parsed as the bytes come and never
// held, so an endless line costs nothing but the read buffer (kReadBufferSize); the ring is
// fixed. Each Read takes at most kMaxBytesPerRead bytes, so a fast source or an endless line
// cannot hold its caller for long.
//
// Driving it: poll PollFd() for input and call Read when it is ready; for a followed file also
// call Read every kFileCheckIntervalMs. A regular file is always "ready", so a followed file's
// PollFd() is instead a descriptor that becomes readable when the file or its folder changes
// (inotify), which Read drains; -1 where the system gives none, the check alone then finding
// the changes.
class CLiveSource
{
public:
    static constexpr std::size_t kReadBufferSize = 64 * 1024;
    static constexpr std::size_t kMaxBytesPerRead = 1024 * 1024;
    static constexpr int kFileCheckIntervalMs = 100;
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // Opens path ("-": standard input, which is then neither closed nor changed but for a
    // serial port's settings) and, with options.nBaud, sets the terminal raw 8N1. nullptr
    // with *pError when it cannot be opened: it does not exist, cannot be read, is a folder,
    // a block device or a closed standard input, or the options do not fit it.
    static std::unique_ptr<CLiveSource> Open(
        const std::string& path, const LiveSourceOptions& options, LiveOpenError* pError);
    // Puts a serial port's settings back, then closes the source.
    ~CLiveSource();
    CLiveSource(const CLiveSource&) = delete;
    CLiveSource& operator=(const CLiveSource&) = delete;

    // Reads what the source has now, without waiting, until nMaxLines new samples are in the
    // ring (the rest stays for the next call), the source has nothing more for now, or
    // kMaxBytesPerRead bytes were read. Returns the number of new samples. After the state has
    // left Reading, returns 0.
    std::size_t Read(std::size_t nMaxLines = kNoLimit);

    // Whether the last Read stopped before the source ran out of bytes for now (the lines
    // asked for, or kMaxBytesPerRead): the caller reads again without waiting.
    bool HasMore() const { return m_bMore; }

    // The descriptor to poll for input, or for a followed file for its changes (-1 when there
    // is none). It stays the same number for the source's life, a FIFO opened again included.
    int PollFd() const;
    LiveSourceKind Kind() const { return m_kind; }
    LiveState State() const { return m_state; }
    // The state in words: "reading", "ended (end of file)", "failed: Input/output error",
    // "failed: the device hung up".
    std::string StateText() const;

    const CSampleRing& Samples() const { return m_ring; }
    // Samples read since the source was opened, the ones the ring has dropped included.
    std::uint64_t LinesRead() const { return m_nLinesRead; }
    // Lines per second over the last second, at now (CLineRate); 0 once the state has left
    // Reading.
    double LinesPerSecond(CLineRate::Clock::time_point now) const
    {
        return m_state == LiveState::Reading ? m_rate.PerSecond(now) : 0.0;
    }
    // The lines read since the last call (or the opening) whose sample is not all their text
    // said, numbered as LinesRead counts them; the count then starts afresh.
    SampleLineTally TakeLineTally();
    // How often a followed file was read again from a start (truncated or replaced), or a FIFO
    // opened again for its next writer.
    std::uint64_t Restarts() const { return m_nRestarts; }

private:
    enum class Fill { Data, Again, End, Error };

    CLiveSource(int nFd, bool bOwnsFd, LiveSourceKind kind, std::string path);
    Fill FillBuffer();
    // At the end of a followed file: reads it again from its start when it was truncated, or
    // switches to the file its name now reaches; true when there may be more to read. The
    // sample of the unfinished line it ends goes into the ring and counts in *pLines.
    bool FollowFile(std::size_t* pLines);
    // At the end of a FIFO's writer, with bReopenFifo: opens it again; false when it cannot.
    bool ReopenFifo();
    // Ends what was read so far as a file ends: its unfinished last line gives its sample.
    void FinishLine(std::size_t* pLines);
    // Moves a regular file's reading to the start of its last kMaxFileSamples finished lines.
    void SeekToTail();
    // For a followed file: watches it and its folder for changes (m_nChangeFd), when it can.
    void WatchChanges();
    // Watches the file the name reaches now, in place of the one watched before.
    void WatchFile();
    void DrainChanges();
    void Push(std::uint16_t sample);
    void Stop(LiveState state, int nError);

    int m_nFd;
    bool m_bOwnsFd;
    LiveSourceKind m_kind;
    std::string m_strPath;
    std::unique_ptr<CSerialSettings> m_pSerial;
    std::unique_ptr<unsigned char[]> m_pBuffer;
    std::size_t m_nPos = 0;
    std::size_t m_nEnd = 0;
    // Bytes read from the followed file since its start.
    std::uint64_t m_nOffset = 0;
    CSampleLineParser m_parser;
    CSampleRing m_ring;
    CLineRate m_rate;
    std::uint64_t m_nLinesRead = 0;
    SampleLineTally m_lineTally;
    std::uint64_t m_nRestarts = 0;
    LiveState m_state = LiveState::Reading;
    int m_nError = 0;
    // Why the state is Failed when no errno says it.
    std::string m_strFailure;
    bool m_bMore = false;
    // inotify: its descriptor, and the watch of the file followed.
    int m_nChangeFd = -1;
    int m_nFileWatch = -1;
    bool m_bReopenFifo = false;
    // The last poll of a terminal reported a hang-up.
    bool m_bHangUp = false;
};
