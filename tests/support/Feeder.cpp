// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Feeder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// Feeds bytes from a thread that ends early through a shared stop flag. Both factories go through
// Start: with descriptor -1 the thread opens the path itself, otherwise it takes over the
// descriptor given, and it closes either one when done. The destructor sets the flag and joins, so
// the thread never outlives the flag it reads.
CFeeder CFeeder::ToFifo(std::string path, std::string chunk, long long nRepeats, std::string tail)
{
    CFeeder feeder;
    feeder.Start(std::move(path), -1, std::move(chunk), nRepeats, std::move(tail));
    return feeder;
}

CFeeder CFeeder::ToDescriptor(int nFd, std::string chunk, long long nRepeats, std::string tail)
{
    CFeeder feeder;
    feeder.Start({}, nFd, std::move(chunk), nRepeats, std::move(tail));
    return feeder;
}

CFeeder::CFeeder(CFeeder&& other) noexcept = default;

CFeeder::~CFeeder()
{
    Stop();
}

void CFeeder::Stop()
{
    // A moved-from feeder has neither flag nor thread, so this does nothing for it.
    if (m_pStop)
        *m_pStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CFeeder::Start(
    std::string path, int nFd, std::string chunk, long long nRepeats, std::string tail)
{
    // A write to a reader that went must fail with EPIPE, not end this process.
    ::signal(SIGPIPE, SIG_IGN);
    // On the heap, so that the thread's pointer to it stays good when the feeder is moved.
    m_pStop = std::make_unique<std::atomic<bool>>(false);
    std::atomic<bool>* pStop = m_pStop.get();
    m_thread = std::thread([=]() mutable {
        int fd = nFd;
        // A FIFO opens for writing only once a reader has it: try until then, or until Stop.
        while (fd < 0 && !*pStop) {
            fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const auto writeAll = [&](const std::string& bytes) {
            // A write may take only part: with 4 of 10 bytes taken, the next call offers the 6
            // left.
            for (std::size_t nDone = 0; nDone < bytes.size();) {
                const ssize_t n = ::write(fd, bytes.data() + nDone, bytes.size() - nDone);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                nDone += static_cast<std::size_t>(n);
            }
            return true;
        };
        bool bOk = true;
        // With nRepeats 0 only the tail is written.
        for (long long i = 0; bOk && !*pStop && (nRepeats < 0 || i < nRepeats); ++i)
            bOk = writeAll(chunk);
        if (bOk && !*pStop)
            writeAll(tail);
        ::close(fd);
    });
}
