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
    // With no descriptor (a followed file) poll only sleeps for the check interval. EINTR
    // simply ends the wait early.
    if (nFd < 0)
        ::poll(nullptr, 0, CLiveSource::kFileCheckIntervalMs);
    else
        ::poll(&ready, 1, kStreamWaitMs);
}
