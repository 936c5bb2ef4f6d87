// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/TavinDoc.h"

#include "document/LiveFeed.h"
#include "document/SampleReader.h"
#include "document/TestCurve.h"
#include "framework/core/Archive.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>

CTavinDoc::CTavinDoc() = default;

CTavinDoc::~CTavinDoc()
{
    if (m_pComputing)
        *m_pComputing = true;
    // The source's watch goes first; the spectra that followed it stay, as snapshots.
    m_pLive.reset();
    for (const LiveSpectrum& spectrum : m_liveSpectra) {
        if (spectrum.alive.expired())
            continue;
        spectrum.pDoc->m_bLiveSpectrum = false;
        CString title = spectrum.pDoc->GetTitle();
        constexpr std::string_view kLive = " (live)";
        if (title.size() >= kLive.size()
            && title.compare(title.size() - kLive.size(), kLive.size(), kLive) == 0) {
            try {
                title.erase(title.size() - kLive.size());
                spectrum.pDoc->SetTitle(title);
            } catch (const std::bad_alloc&) { // the title stays as it was
            }
        }
    }
}

void CTavinDoc::Serialize(CArchive& ar)
{
    if (!ar.IsLoading())
        return;
    // Read into a fresh array and take it only when the whole read succeeded: a read error
    // leaves the document as it was.
    auto pSamples = std::make_unique<std::uint16_t[]>(kFileSampleArrayLength);
    const SampleReadResult read = ReadSamples(ar, pSamples.get());
    m_pSamples = std::move(pSamples);
    m_nCount = read.nCount;
    m_nMax = read.nMax;
    m_readLines = read.lines;
    m_bReadCut = read.bMore;
}

double CTavinDoc::GetValue(int i) const
{
    if (!m_pSamples || i < 0 || i >= m_nCount)
        return 0.0;
    return static_cast<double>(m_pSamples[i]);
}

double CTavinDoc::ComputeStatistic(int first, int last) const
{
    if (!m_pSamples || first < 0 || first > last || last >= m_nCount)
        return 0.0;
    if (m_nStatMode != StatAverage && m_nStatMode != StatRms)
        return 0.0;
    // At most 65535 samples below 2^16: both sums stay exact in 64 bits and below 2^53, so
    // converting them to double loses nothing.
    std::uint64_t sum = 0;
    for (int i = first; i <= last; ++i) {
        const std::uint64_t v = m_pSamples[i];
        sum += m_nStatMode == StatAverage ? v : v * v;
    }
    const double n = static_cast<double>(last - first + 1);
    if (m_nStatMode == StatAverage)
        return static_cast<double>(sum) / n;
    return std::sqrt(static_cast<double>(sum) / n);
}

void CTavinDoc::GenerateDummyData()
{
    auto pSamples = std::make_unique<std::uint16_t[]>(kTestCurveLength);
    FillTestCurve(pSamples.get());
    ReplaceSamples(std::move(pSamples), static_cast<std::uint16_t>(kTestCurveLength));
}

void CTavinDoc::SetSamples(const std::uint16_t* pValues, std::uint16_t count)
{
    if (!pValues)
        count = 0;
    auto pSamples = std::make_unique<std::uint16_t[]>(count);
    std::copy(pValues, pValues + count, pSamples.get());
    ReplaceSamples(std::move(pSamples), count);
}

void CTavinDoc::ReplaceSamples(std::unique_ptr<std::uint16_t[]> pSamples, std::uint16_t count)
{
    m_pSamples = std::move(pSamples);
    m_nCount = m_pSamples ? count : 0;
    m_readLines = {};
    m_bReadCut = false;
    RecomputeMax();
}

void CTavinDoc::RecomputeMax()
{
    m_nMax = 0;
    for (int i = 0; i < m_nCount; ++i)
        m_nMax = std::max(m_nMax, m_pSamples[i]);
}

void CTavinDoc::SetRate(double dRate)
{
    m_dRate = std::isfinite(dRate) && dRate > 0 ? dRate : 0;
    UpdateAllViews(nullptr);
    for (const LiveSpectrum& spectrum : m_liveSpectra) {
        if (!spectrum.alive.expired())
            spectrum.pDoc->SetRate(m_dRate);
    }
}
