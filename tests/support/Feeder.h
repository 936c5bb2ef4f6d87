// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A writer that feeds a FIFO or a pipe from a thread of its own, for tests that give the
// program a stream as its input.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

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
