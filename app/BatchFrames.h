// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/LiveSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// The frames of a live source for a batch run: consecutive runs of kFrameSamples samples, each
// made of samples read after the previous frame's. Reading waits for the source (polling its
// descriptor; a followed file until it changes or its check interval passes), so a FIFO with
// no writer yet or a file that does not grow holds the run until they give more, as tail -f
// does.
class CBatchFrames
{
public:
    static constexpr std::size_t kFrameSamples = kMaxFileSamples;

    explicit CBatchFrames(std::unique_ptr<CLiveSource> pSource);

    // Waits for the next frame; false when the source ended or failed first (Source() says
    // how, and PartialSamples how many samples of the unfinished frame were read).
    bool Next();
    // The samples of the frame Next made, oldest first.
    const std::uint16_t* Samples() const { return m_samples.data(); }
    std::size_t PartialSamples() const { return m_nCollected; }
    // The lines of the frame Next made whose sample is not all their text said, numbered as
    // the source's lines from its opening.
    const SampleLineTally& Lines() const { return m_lines; }
    const CLiveSource& Source() const { return *m_pSource; }

private:
    void Wait() const;

    std::unique_ptr<CLiveSource> m_pSource;
    std::array<std::uint16_t, kFrameSamples> m_samples {};
    std::size_t m_nCollected = 0;
    SampleLineTally m_lines;
};
