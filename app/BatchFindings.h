// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/SampleLineTally.h"
#include "framework/core/Afx.h"

#include <vector>

// What a batch run changed in the numbers of one FILE or frame, in words: the lines read as 0
// or read only up to their integer, a file cut at its 1023rd sample, a selection past the last
// sample; and what it changed in a figure's texts. A run says them all in one line, a warning, or
// with --strict the FILE's error.
class CBatchFindings
{
public:
    // The reading's flawed lines; lines are named "line N", or with strLineOf "line N of
    // strLineOf" (a live source, whose lines are counted from its opening).
    void AddLines(const SampleLineTally& lines, const CString& strLineOf = CString());
    // The file went on past the samples read.
    void AddCut();
    // --single or --range (strOption, as typed: "--range 100:250") reached past the last
    // sample; strUsed says what the readout took instead ("samples 100 to 199").
    void AddSelection(const CString& strOption, const CString& strUsed);
    // A figure's layout had to change a text for it to fit (FigureScene::notes), exporting to
    // strShownPath.
    void AddFigureNote(const CString& strShownPath, const CString& strNote);

    bool IsEmpty() const { return m_findings.empty(); }
    // Whether a selection reached past the last sample, which every frame of a source would
    // do alike.
    bool HasSelection() const { return m_bSelection; }
    // The findings, in the order added, joined by "; ".
    CString Text() const;
    void Clear()
    {
        m_findings.clear();
        m_bSelection = false;
    }

private:
    std::vector<CString> m_findings;
    bool m_bSelection = false;
};
