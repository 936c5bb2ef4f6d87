// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchConsole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Results go to standard output and messages to standard error, while one redrawn progress line is
// kept from mixing with them. DrawLine marks the line as shown and ClearLine erases it only when
// so marked, so the writers can ask for that each time. FileDone counts finished files and ends
// the display at the last one, after which Tick draws nothing.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

CString MinutesAndSeconds(double seconds)
{
    // Rounds to the nearest second: 59.6 becomes 60 and is shown as "1:00".
    const long nSeconds = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", nSeconds / 60, nSeconds % 60);
    return text;
}

} // namespace

// The last draw is set one interval before the start, so the first Tick draws at once.
CBatchConsole::CBatchConsole(std::size_t nTotal)
    : m_nTotal(nTotal)
    , m_bProgress(nTotal > 1 && ::isatty(STDERR_FILENO) == 1)
    , m_bOutputOnTerminal(::isatty(STDOUT_FILENO) == 1)
    , m_start(Clock::now())
    , m_lastDraw(m_start - kRedrawInterval)
{
}

CBatchConsole::~CBatchConsole()
{
    Finish();
}

BOOL CBatchConsole::Out(const CString& text, CString* pError)
{
    if (m_bOutputOnTerminal)
        ClearLine();
    // Cleared first, so that an older error is not given as the reason for this one.
    errno = 0;
    // A full device or a closed output is a failed run, not a silent one.
    const bool bWritten
        = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!bWritten && pError)
        *pError = errno ? std::strerror(errno) : "write error";
    return bWritten ? TRUE : FALSE;
}

void CBatchConsole::Err(const CString& text)
{
    ClearLine();
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

void CBatchConsole::FileDone(std::size_t, int)
{
    ++m_nDone;
    if (m_nDone >= m_nTotal)
        Finish();
    else
        Tick();
}

void CBatchConsole::Tick()
{
    if (m_bProgress && Clock::now() - m_lastDraw >= kRedrawInterval)
        DrawLine();
}

void CBatchConsole::Finish()
{
    ClearLine();
    m_bProgress = false;
}

void CBatchConsole::ClearLine()
{
    if (!m_bLineShown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_bLineShown = false;
}

void CBatchConsole::DrawLine()
{
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - m_start).count();
    CString line = std::to_string(m_nDone) + "/" + std::to_string(m_nTotal) + " files ("
        + std::to_string(m_nTotal ? m_nDone * 100 / m_nTotal : 100) + "%), "
        + MinutesAndSeconds(elapsed) + " elapsed";
    // The time left assumes the average so far: 3 of 12 files in 6 seconds leaves 6 / 3 * 9,
    // "0:18".
    if (m_nDone > 0)
        line += ", about "
            + MinutesAndSeconds(
                elapsed / static_cast<double>(m_nDone) * static_cast<double>(m_nTotal - m_nDone))
            + " left";
    // The escape sequence erases what a longer earlier line left behind.
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    m_bLineShown = true;
    m_lastDraw = now;
}
