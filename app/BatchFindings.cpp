// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchFindings.h"

#include "document/SampleReader.h"

#include <string>

namespace {

// Each change made to the numbers or texts becomes one phrase in m_findings, and Text joins the
// phrases into a single line. The two helpers word the count and the place, so that one line and
// several lines both read correctly.
CString Lines(std::uint64_t nLines)
{
    return std::to_string(nLines) + (nLines == 1 ? " line" : " lines");
}

CString Where(std::uint64_t nLines, std::uint64_t nFirst, const CString& strLineOf)
{
    const CString line
        = "line " + std::to_string(nFirst) + (strLineOf.empty() ? "" : " of ") + strLineOf;
    return nLines == 1 ? " (" + line + ")" : " (the first: " + line + ")";
}

} // namespace

void CBatchFindings::AddLines(const SampleLineTally& lines, const CString& strLineOf)
{
    // The two kinds of flaw are separate findings, and a count of 0 adds none, so a tally without
    // flaws leaves IsEmpty true.
    if (lines.nNotInteger > 0)
        m_findings.push_back(Lines(lines.nNotInteger) + " read as 0, not an integer from 0 to "
            + std::to_string(kMaxSampleValue)
            + Where(lines.nNotInteger, lines.nFirstNotInteger, strLineOf));
    if (lines.nTrailing > 0)
        m_findings.push_back(Lines(lines.nTrailing)
            + " with more than blanks after their integer, which alone was read"
            + Where(lines.nTrailing, lines.nFirstTrailing, strLineOf));
}

void CBatchFindings::AddCut()
{
    m_findings.push_back(
        "only the first " + std::to_string(kMaxFileSamples) + " samples were read");
}

void CBatchFindings::AddSelection(const CString& strOption, const CString& strUsed)
{
    m_bSelection = true;
    m_findings.push_back(strOption + " reaches past the last sample: the readout used " + strUsed);
}

void CBatchFindings::AddFigureNote(const CString& strShownPath, const CString& strNote)
{
    m_findings.push_back(strShownPath + ": " + strNote);
}

CString CBatchFindings::Text() const
{
    CString text;
    // The separator goes before every finding but the first, which is known by the text still
    // being empty.
    for (const CString& finding : m_findings)
        text += (text.empty() ? "" : "; ") + finding;
    return text;
}
