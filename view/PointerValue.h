// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"
#include "view/SampleZoom.h"

#include <cstdint>
#include <optional>

class CTavinView;

// The sample under the pointer in the message pane of a plot's status bar ("Sample 417: 1203",
// clamped to the samples as a press is): shown while the pointer moves over the plot without a
// button, and the pane's idle text given back when it leaves. Only the status bar changes: no
// marker, no readout, nothing redrawn.
class CPointerValue
{
public:
    // Shows the sample under point (client coordinates of view's window) at zoom, of nCount
    // samples pSamples; nothing without a frame or samples.
    void Show(CTavinView& view, CPoint point, const SampleZoom& zoom, int nCount,
        const std::uint16_t* pSamples);
    // Shows again the sample under the place it was shown for, if the pane shows one: another
    // sample may stand there now.
    void Refresh(
        CTavinView& view, const SampleZoom& zoom, int nCount, const std::uint16_t* pSamples);
    // Gives the pane its idle text back if it shows a sample.
    void Leave(CTavinView& view);

private:
    std::optional<CPoint> m_shown;
};
