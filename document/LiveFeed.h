// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/LineRate.h"
#include "document/LiveSource.h"

#include <memory>
#include <string>

// What keeps a live document's source read: the program's event loop hooks it to (a watch on
// its descriptor, timers). The feed owns it and destroys it first, before the source.
class CLiveDriver
{
public:
    virtual ~CLiveDriver() = default;
};

// A live document's source and its pause. The source is read whether paused or not, so that
// its lines are counted and its newest samples kept; the pause only decides whether the
// document shows them (CTavinDoc::RefreshFromLive).
class CLiveFeed
{
public:
    explicit CLiveFeed(std::unique_ptr<CLiveSource> pSource);
    ~CLiveFeed();
    CLiveFeed(const CLiveFeed&) = delete;
    CLiveFeed& operator=(const CLiveFeed&) = delete;

    // Reads what the source has now, as Read does; true when new samples came or
    // the source left the Reading state, so there is something new to show.
    bool Read();
    CLiveSource& Source() { return *m_pSource; }
    const CLiveSource& Source() const { return *m_pSource; }

    bool IsPaused() const { return m_bPaused; }
    void SetPaused(bool bPaused) { m_bPaused = bPaused; }

    // The status bar's words: "1234 lines/s, reading", "Paused, 0 lines/s, ended (end of
    // file)", with the restarts once there are any: "0 lines/s, reading, 2 restarts" (a FIFO
    // opened again for its third writer, a followed file truncated or replaced twice).
    std::string StatusText(CLineRate::Clock::time_point now) const;

    void SetDriver(std::unique_ptr<CLiveDriver> pDriver) { m_pDriver = std::move(pDriver); }

private:
    std::unique_ptr<CLiveSource> m_pSource;
    bool m_bPaused = false;
    // Declared after the source: it goes first.
    std::unique_ptr<CLiveDriver> m_pDriver;
};
