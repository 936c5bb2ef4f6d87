// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"
#include "view/PlotSelection.h"

#include <functional>

// One view's selection and the readout line under the plot that tells its value: the markers
// (PlotSelection), the readout text (m_strReadout, Readout.h's format) and the document's two
// labels it is written with.
class SelectionReadout
{
public:
    // The markers that presses, drags and keys move.
    PlotSelection& GetMarkers() { return m_selection; }
    const PlotSelection& GetMarkers() const { return m_selection; }

    // The labels of the single-value and the range readout ("Value"; "Average" or "RMS").
    void SetLabels(const CString& strValueLabel, const CString& strStatLabel);

    // Rebuilds the readout from the markers of mode over nCount samples: the single marker's
    // value (value(index)) or the range's statistic (statistic(first, last), the lower index
    // first). A selection that is not complete leaves the readout as it is; one that lies
    // beyond the samples (after they were replaced by a shorter series) makes it blank, and
    // neither function is asked.
    void Update(SelectMode mode, int nCount, const std::function<double(int)>& value,
        const std::function<double(int, int)>& statistic);
    const CString& GetReadout() const { return m_strReadout; }
    // The readout's characters without the blanks that pad it.
    int GetLength() const;

private:
    PlotSelection m_selection;
    CString m_strReadout;
    CString m_strValueLabel;
    CString m_strStatLabel;
};
