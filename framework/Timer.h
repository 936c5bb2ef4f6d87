// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

// A timer on the application's event loop that calls a plain function: repeating (Start) or
// once (StartOnce). It never calls after it has stopped or gone, so its function may destroy
// whatever owns it only by stopping it first.
class CTimer
{
public:
    explicit CTimer(std::function<void()> onTimeout);
    ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    // Calls every nIntervalMs milliseconds from now on, until Stop.
    void Start(int nIntervalMs);
    // Calls once, nDelayMs milliseconds from now, unless it is already waiting to: a burst of
    // requests then gives one call (the coalescing of redraws).
    void StartOnce(int nDelayMs);
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

// Watches a descriptor for input on the application's event loop and calls a plain function
// each time it is readable (or at its end, or on an error: a read then tells which). It does
// not own the descriptor, which must outlive it.
class CFdWatch
{
public:
    CFdWatch(int nFd, std::function<void()> onReadable);
    ~CFdWatch();
    CFdWatch(const CFdWatch&) = delete;
    CFdWatch& operator=(const CFdWatch&) = delete;

    // A watch that is off calls nothing; a source that has ended stays readable for ever.
    void SetEnabled(bool bEnabled);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
