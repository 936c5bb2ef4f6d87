// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/BatchOutput.h"

#include <chrono>
#include <cstddef>

// The standard streams, with a progress line on standard error while several FILEs run and
// standard error is a terminal: "N/TOTAL files (P%), M:SS elapsed, about M:SS left", redrawn in
// place at most ten times a second, taken away before anything else is written and at the
// end. Otherwise nothing but the output itself is written.
class CBatchConsole : public CBatchOutput
{
public:
    // nTotal FILEs will be done.
    explicit CBatchConsole(std::size_t nTotal);
    ~CBatchConsole() override;

    BOOL Out(const CString& text, CString* pError) override;
    void Err(const CString& text) override;
    void FileDone(std::size_t nFile, int nStatus) override;
    // Redraws the progress line when a tenth of a second has passed (time moves on between
    // files too).
    void Tick();
    // Takes the progress line away for good.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    void ClearLine();
    void DrawLine();

    std::size_t m_nTotal;
    std::size_t m_nDone = 0;
    bool m_bProgress;
    // Whether standard output shows on a terminal too, where the progress line must make way.
    bool m_bOutputOnTerminal;
    bool m_bLineShown = false;
    Clock::time_point m_start;
    Clock::time_point m_lastDraw;
};
