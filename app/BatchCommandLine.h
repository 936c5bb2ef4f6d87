// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/CommandLineInfo.h"
#include "view/FigureSettings.h"

// The program's command line: the layer's options and the batch options, any of which asks
// for a run without windows that carries out what they name for each FILE in turn and ends:
//   --dummy, --fourier, --single I, --range A:B, --rms, --average, --readout, --value,
//   --export OUT, --strict, --axis-numbers, -j N / --jobs N, and --follow SOURCE with --frames N
//   and
//   --baud N, which read the frames of a live source instead of FILEs (BatchFrames.h).
//   --axis-numbers alone may also go with the print switches (--print, --print-to), whose page
//   it numbers.
// A bad value, a repeated option with a value, options that cannot go together, several
// FILEs with an --export name that does not tell them apart, or "-" named twice make it a
// usage error (AppBadUsage) whose message names the option and the reason; all of these are
// found before any file is read.
class CBatchCommandLine : public CCommandLineInfo
{
public:
    // Declares the batch options, so that --help lists them, with examples.
    CBatchCommandLine();

    void ParseParam(const CString& param, BOOL bFlag, BOOL bLast) override;

    // Whether any batch option was given.
    bool IsBatch() const;
    // Whether the command line is a batch run to carry out (a batch option, no usage error,
    // help or version).
    bool IsBatchRun() const;

    // The number of FILEs, at least 1: with none, the run works on one new document.
    std::size_t FileCount() const { return m_files.empty() ? 1 : m_files.size(); }
    // How FILE i is called in messages: as typed, "stdin" for "-", readably.
    CString ShownName(std::size_t nFile) const;
    // The export name for FILE i: m_strExport with every {stem} replaced by the FILE's name
    // without its folder and its last extension ("runs/a.csv" gives "a", "-" gives "stdin").
    CString ExportNameFor(std::size_t nFile) const;
    // For --follow: the export name for frame nFrame (counted from 1), m_strExport with {stem}
    // replaced by SOURCE's stem and {frame} by nFrame.
    CString ExportNameForFrame(std::size_t nFrame) const;
    bool IsFollow() const { return !m_strFollow.empty(); }
    // --follow SOURCE (and --baud N) without --frames or another batch option: SOURCE is
    // followed in a window, and the run is no batch run.
    bool IsWindowFollow() const;
    // How many files run at once: -j N, else the processors this process may use; never more
    // than those processors, nor than the files.
    int Jobs() const;

    enum class Selection { None, Single, Range };
    enum class Statistic { None, Average, Rms };

    bool m_bDummy = false;
    bool m_bFourier = false;
    Selection m_selection = Selection::None;
    // Sample indices, 0-based: the single sample, or the range's press and release samples.
    int m_nSingle = -1;
    int m_nRangeFrom = -1;
    int m_nRangeTo = -1;
    // The value of --single or --range as typed (digits and a colon), for messages.
    CString m_strSelection;
    Statistic m_statistic = Statistic::None;
    bool m_bReadout = false;
    // --value: the readout's number alone, after the readout line and a tab with --readout.
    bool m_bValue = false;
    // The file to write (.png, .svg, .pdf or .csv), empty for none; may hold {stem}.
    CString m_strExport;
    // --strict: what a FILE's or frame's warning would say makes it fail instead.
    bool m_bStrict = false;
    // --axis-numbers: the run's views draw their numbered ticks and value grid.
    bool m_bAxisNumbers = false;
    // -j N; 0 when not given.
    int m_nJobs = 0;
    // --follow SOURCE, empty for none; --frames N (0 when not given); --baud N (0: none).
    CString m_strFollow;
    int m_nFrames = 0;
    unsigned long m_nBaud = 0;
    // The figure options (BatchFigureOptions.h): any of them makes --export's picture a
    // figure.
    FigureSettings m_figure;

private:
    // The option whose value the next argument is.
    enum class Pending { None, Single, Range, Export, Jobs, Follow, Frames, Baud, Figure };

    void TakeValue(const CString& value);
    void TakeFollowValue(Pending pending, const CString& value);
    // What the pending option lacks, for its message.
    CString PendingNeeds() const;
    void CheckCombination();
    void CheckFiles();
    void CheckFollow();

    Pending m_pending = Pending::None;
    // The figure option whose value is pending, lower case without dashes.
    CString m_strFigureFlag;
    bool m_bAnyBatchOption = false;
};
