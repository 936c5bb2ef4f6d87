// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchCommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace {

// Sample i is clicked at x = i + 101; larger indices clamp to the last sample anyway, and
// this bound keeps that x far from overflowing.
constexpr int kMaxIndex = 1000000000;

CString Lower(CString text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A whole number; one past every series clamps to the last sample, as a click right of the
// plot does, however many digits it has.
std::optional<int> ParseIndex(const CString& text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) {
            return std::isdigit(c) != 0;
        }))
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range || value > kMaxIndex)
        return kMaxIndex;
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return static_cast<int>(value);
}

CString ExtensionOf(const CString& path)
{
    const std::size_t nSlash = path.find_last_of('/');
    const std::size_t nStart = nSlash == CString::npos ? 0 : nSlash + 1;
    const std::size_t nDot = path.find_last_of('.');
    if (nDot == CString::npos || nDot < nStart)
        return {};
    return Lower(path.substr(nDot));
}

bool IsBatchFlag(const CString& flag)
{
    for (const char* name :
        {"dummy", "fourier", "rms", "average", "readout", "single", "range", "export"}) {
        if (flag == name)
            return true;
    }
    return false;
}

} // namespace

CBatchCommandLine::CBatchCommandLine()
{
    AddOption({"dummy", "", "Fill the document (FILE's, or a new one) with the test curve."});
    AddOption({"fourier", "",
        "Compute the Fourier spectrum; the options below then apply to the spectrum."});
    AddOption({"single", "I",
        "Select Single and click sample I (0-based; past the last sample, the last)."});
    AddOption({"range", "A:B", "Select Range and drag from sample A to sample B."});
    AddOption({"rms", "", "Read out the root mean square of the --range selection."});
    AddOption({"average", "", "Read out the average of the --range selection."});
    AddOption({"readout", "", "Print the readout line on standard output."});
    AddOption({"export", "OUT",
        "Write the plot (OUT ending .png, .svg or .pdf) or the samples (.csv). Any of these "
        "options runs without a window and exits: 0 done, 1 a file failed, 2 bad usage or a "
        "disabled command."});
}

bool CBatchCommandLine::IsBatch() const
{
    return m_bAnyBatchOption;
}

void CBatchCommandLine::Fail(const CString& message)
{
    if (m_nShellCommand == AppBadUsage || m_nShellCommand == AppHelp
        || m_nShellCommand == AppVersion)
        return;
    m_nShellCommand = AppBadUsage;
    m_strMessage = message;
}

void CBatchCommandLine::ParseParam(const CString& param, BOOL bFlag, BOOL bLast)
{
    const CString flag = bFlag ? Lower(param) : CString();
    if (m_pending != Pending::None) {
        if (bFlag && flag != "h" && flag != "help" && flag != "?") {
            const CString option = m_pending == Pending::Single ? "--single"
                : m_pending == Pending::Range                   ? "--range"
                                                                : "--export";
            const CString value = m_pending == Pending::Single ? "a sample index"
                : m_pending == Pending::Range                  ? "a range A:B"
                                                               : "a file name";
            Fail(option + " needs " + value + ", not " + m_strArgument);
            m_pending = Pending::None;
        } else if (!bFlag) {
            TakeValue(param);
        } else {
            m_pending = Pending::None;
            CCommandLineInfo::ParseParam(param, bFlag, bLast);
        }
    } else if (IsBatchFlag(flag) && IsPrintSwitchWaiting()) {
        // The print switch would otherwise never learn that its file is missing.
        m_bAnyBatchOption = true;
        Fail("--print and --print-to need a file name, not " + m_strArgument);
    } else if (bFlag
        && (flag == "dummy" || flag == "fourier" || flag == "rms" || flag == "average"
            || flag == "readout")) {
        m_bAnyBatchOption = true;
        if (flag == "dummy") {
            m_bDummy = true;
        } else if (flag == "fourier") {
            m_bFourier = true;
        } else if (flag == "readout") {
            m_bReadout = true;
        } else {
            const Statistic statistic = flag == "rms" ? Statistic::Rms : Statistic::Average;
            if (m_statistic != Statistic::None && m_statistic != statistic)
                Fail("--rms and --average cannot be combined: the readout shows one statistic");
            m_statistic = statistic;
        }
    } else if (bFlag && (flag == "single" || flag == "range" || flag == "export")) {
        m_bAnyBatchOption = true;
        const bool bRepeated
            = flag == "export" ? !m_strExport.empty() : m_selection != Selection::None;
        if (bRepeated)
            Fail(flag == "export" ? "--export can be given only once"
                                  : "--single and --range can be given only once, and not "
                                    "together: a view holds one selection");
        m_pending = flag == "single" ? Pending::Single
            : flag == "range"        ? Pending::Range
                                     : Pending::Export;
    } else {
        CCommandLineInfo::ParseParam(param, bFlag, bLast);
    }

    if (!bLast)
        return;
    if (m_bAnyBatchOption && IsPrintSwitchWaiting())
        Fail("--print and --print-to need a file name");
    if (m_pending != Pending::None) {
        Fail(m_pending == Pending::Single     ? "--single needs a sample index"
                : m_pending == Pending::Range ? "--range needs a range A:B"
                                              : "--export needs a file name");
        m_pending = Pending::None;
    }
    CheckCombination();
}

void CBatchCommandLine::TakeValue(const CString& value)
{
    const Pending pending = m_pending;
    m_pending = Pending::None;
    if (pending == Pending::Single) {
        const std::optional<int> index = ParseIndex(value);
        if (!index) {
            Fail("--single: \"" + value + "\" is not a sample index (a whole number from 0)");
            return;
        }
        m_selection = Selection::Single;
        m_nSingle = *index;
    } else if (pending == Pending::Range) {
        const std::size_t nColon = value.find(':');
        const std::optional<int> from
            = nColon == CString::npos ? std::nullopt : ParseIndex(value.substr(0, nColon));
        const std::optional<int> to
            = nColon == CString::npos ? std::nullopt : ParseIndex(value.substr(nColon + 1));
        if (!from || !to) {
            Fail("--range: \"" + value
                + "\" is not a range (two sample indices A:B, each a whole number from 0)");
            return;
        }
        m_selection = Selection::Range;
        m_nRangeFrom = *from;
        m_nRangeTo = *to;
    } else if (pending == Pending::Export) {
        const CString extension = ExtensionOf(value);
        if (extension != ".png" && extension != ".svg" && extension != ".pdf"
            && extension != ".csv") {
            Fail("--export: \"" + value + "\" must end in .png, .svg, .pdf or .csv");
            return;
        }
        m_strExport = value;
    }
}

void CBatchCommandLine::CheckCombination()
{
    if (!m_bAnyBatchOption)
        return;
    if (m_statistic != Statistic::None && m_selection != Selection::Range)
        Fail(CString(m_statistic == Statistic::Rms ? "--rms" : "--average")
            + " needs --range: the statistic is taken over a range of samples");
    if (m_nShellCommand == FilePrint || m_nShellCommand == FilePrintTo)
        Fail("--print and --print-to cannot be combined with the batch options");
}
