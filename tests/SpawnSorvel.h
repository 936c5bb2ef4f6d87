// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The built program run as a process with its arguments as bytes (names that are not UTF-8),
// in a folder given by a descriptor (deeper than a path may be long), with a chosen standard
// input, and with signals sent while it runs. Also a writer that feeds a FIFO or a pipe.

#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct SpawnResult
{
    int nExitCode = -1; // -1 when it ended by a signal or did not end
    int nSignal = 0; // the signal that ended it, 0 for none
    bool bTimedOut = false;
    std::string strOut;
    std::string strErr;
};

struct SpawnOptions
{
    // The folder it starts in, as an open descriptor; -1: this process's.
    int nWorkingDirectory = -1;
    // Its standard input; -1: /dev/null.
    int nStdin = -1;
    // Starts it with its standard input closed instead.
    bool bCloseStdin = false;
    // Resource limits set before it starts (RLIMIT_FSIZE, RLIMIT_AS, RLIMIT_NOFILE, ...): the
    // resource and its soft and hard value.
    std::vector<std::pair<int, rlim_t>> limits;
    // Its standard error (a terminal, say); -1: a pipe, read into strErr.
    int nStderr = -1;
    // Whether it leads a process group of its own (whose id is its pid), as a shell's job does.
    bool bNewProcessGroup = false;
    // Called once the process runs, with its id (to wait for a state and send a signal).
    std::function<void(pid_t)> whileRunning;
    // A run that takes longer is killed.
    int nTimeoutMs = 60000;
};

// Runs the built program with args, without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM.
SpawnResult SpawnSorvel(const std::vector<std::string>& args, const SpawnOptions& options = {});

// Whether process pid has path open (by its /proc descriptors); waits up to nTimeoutMs for it.
bool WaitUntilOpen(pid_t pid, const std::string& path, int nTimeoutMs = 20000);

// Writes to a FIFO (opened once a reader has it open) or to a pipe's write end: the bytes of
// chunk nRepeats times (-1: until the reader goes or Stop), then tail, then closes.
class CFeeder
{
public:
    static CFeeder ToFifo(
        std::string path, std::string chunk, long long nRepeats, std::string tail);
    static CFeeder ToDescriptor(int nFd, std::string chunk, long long nRepeats, std::string tail);
    CFeeder(CFeeder&& other) noexcept;
    ~CFeeder();
    void Stop();

private:
    CFeeder() = default;
    void Start(std::string path, int nFd, std::string chunk, long long nRepeats, std::string tail);
    std::unique_ptr<std::atomic<bool>> m_pStop;
    std::thread m_thread;
};
