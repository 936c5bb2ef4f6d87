// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/CommandLineInfo.h"

// The program's command line: the layer's options and the batch options, any of which asks
// for a run without windows that carries out what they name and ends:
//   --dummy, --fourier, --single I, --range A:B, --rms, --average, --readout, --export OUT.
// A bad value, a repeated option with a value, or options that cannot go together make it a
// usage error (AppBadUsage) whose message names the option and the reason.
class CBatchCommandLine : public CCommandLineInfo
{
public:
    // Declares the batch options, so that --help lists them.
    CBatchCommandLine();

    void ParseParam(const CString& param, BOOL bFlag, BOOL bLast) override;

    // Whether any batch option was given.
    bool IsBatch() const;

    enum class Selection { None, Single, Range };
    enum class Statistic { None, Average, Rms };

    bool m_bDummy = false;
    bool m_bFourier = false;
    Selection m_selection = Selection::None;
    // Sample indices, 0-based: the single sample, or the range's press and release samples.
    int m_nSingle = -1;
    int m_nRangeFrom = -1;
    int m_nRangeTo = -1;
    Statistic m_statistic = Statistic::None;
    bool m_bReadout = false;
    // The file to write (.png, .svg, .pdf or .csv), empty for none.
    CString m_strExport;

private:
    // The option whose value the next argument is.
    enum class Pending { None, Single, Range, Export };

    void TakeValue(const CString& value);
    void CheckCombination();
    void Fail(const CString& message);

    Pending m_pending = Pending::None;
    bool m_bAnyBatchOption = false;
};
