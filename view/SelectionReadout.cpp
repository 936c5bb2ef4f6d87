// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/SelectionReadout.h"

#include "view/PlotGeometry.h"
#include "view/Readout.h"

// Only stores the labels. The text in m_strReadout keeps its old wording until the next Update, so
// new labels have to be set before that call, as SyncFromDocument does.
void SelectionReadout::SetLabels(const CString& strValueLabel, const CString& strStatLabel)
{
    m_strValueLabel = strValueLabel;
    m_strStatLabel = strStatLabel;
}

void SelectionReadout::Update(SelectMode mode, int nCount, const std::function<double(int)>& value,
    const std::function<double(int, int)>& statistic)
{
    if (mode == SelectMode::Single) {
        if (m_selection.GetSingleX() == -1)
            return;
        const int index = m_selection.GetSingleX() - PlotGeometry::kFirstSampleX;
        // The bounds are tested first, so value is called only with an index below nCount.
        m_strReadout = (0 <= index && index < nCount)
            ? FormatValueReadout(m_strValueLabel, index, value(index))
            : BlankReadout();
        return;
    }
    if (m_selection.GetRangeStartX() == -1 || m_selection.GetRangeEndX() == -1)
        return;
    const int first = m_selection.GetRangeStartX() - PlotGeometry::kFirstSampleX;
    const int last = m_selection.GetRangeEndX() - PlotGeometry::kFirstSampleX;
    // Markers survive a replacement of the samples; a shorter series can leave them beyond it.
    m_strReadout = (0 <= first && first <= last && last < nCount)
        ? FormatRangeReadout(m_strStatLabel, first, last, statistic(first, last))
        : BlankReadout();
}

int SelectionReadout::GetLength() const
{
    return int(TrimmedReadout(m_strReadout).size());
}
