// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchFrames.h"

#include <cerrno>
#include <utility>

#include <poll.h>

namespace {

// Long enough to cost nothing, short enough that a signal handled without ending the
// program never leaves the run waiting unseen.
constexpr int kStreamWaitMs = 1000;

} // namespace

CBatchFrames::CBatchFrames(std::unique_ptr<CLiveSource> pSource)
    : m_pSource(std::move(pSource))
{
}

bool CBatchFrames::Next()
{
    m_nCollected = 0;
    for (;;) {
        // Never more than the frame lacks, so the ring, which holds one frame's worth, holds
        // exactly this frame when it is complete.
        m_nCollected += m_pSource->Read(kFrameSamples - m_nCollected);
        if (m_nCollected == kFrameSamples) {
            m_pSource->Samples().CopyTo(m_samples.data());
            m_lines = m_pSource->TakeLineTally();
            m_nCollected = 0;
            return true;
        }
        if (m_pSource->State() != LiveState::Reading)
            return false;
        // What is there already is read without waiting, a followed file's too.
        if (!m_pSource->HasMore())
            Wait();
    }
}

void CBatchFrames::Wait() const
{
    const int nFd = m_pSource->PollFd();
    pollfd ready {nFd, POLLIN, 0};
    // A followed file is waited for until it changes or for the check interval at most; with
    // no descriptor poll only sleeps. EINTR simply ends the wait early.
    const bool bFile = m_pSource->Kind() == LiveSourceKind::File;
    ::poll(nFd < 0 ? nullptr : &ready, nFd < 0 ? 0 : 1,
        bFile ? CLiveSource::kFileCheckIntervalMs : kStreamWaitMs);
}
