// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/TavinDoc.h"

#include "analysis/FastSpectrum.h"
#include "analysis/SpectrumTitle.h"
#include "document/LiveFeed.h"
#include "document/SampleReader.h"
#include "framework/core/BusyWork.h"
#include "framework/core/CommandRoute.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/View.h"
#include "res/Resource.h"

#include <algorithm>
#include <new>
#include <vector>

BEGIN_COMMAND_TABLE(CTavinDoc, CDocument)
ON_COMMAND_AND_UPDATE(ID_SELECT_SINGLE, OnSelectSingle, OnUpdateModeCommand)
ON_COMMAND_AND_UPDATE(ID_SELECT_RANGE, OnSelectRange, OnUpdateModeCommand)
ON_COMMAND_AND_UPDATE(ID_CALC_AVERAGE, OnCalcAverage, OnUpdateModeCommand)
ON_COMMAND_AND_UPDATE(ID_CALC_RMS, OnCalcRms, OnUpdateModeCommand)
ON_COMMAND_AND_UPDATE(ID_CALC_FOURIER, OnCalcFourier, OnUpdateCalcFourier)
ON_COMMAND_AND_UPDATE(ID_LOAD_DUMMY_DATA, OnLoadDummyData, OnUpdateLoadDummyData)
ON_COMMAND_AND_UPDATE(ID_VIEW_PAUSE, OnViewPause, OnUpdateViewPause)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_LIVE, OnUpdateIndicatorLive)
END_COMMAND_TABLE()

namespace {

// A magnitude as a sample: truncated toward zero. Magnitudes never exceed the largest source
// sample, but rounding may take one a hair past 65535, and a conversion out of range is
// undefined.
std::uint16_t MagnitudeToSample(double magnitude)
{
    if (!(magnitude > 0.0))
        return 0;
    if (magnitude >= 65535.0)
        return 65535;
    return static_cast<std::uint16_t>(magnitude);
}

// The magnitude spectrum of pSamples[0..n), each magnitude truncated to a sample, into
// pOut[0..n): the samples of a spectrum document. pOut is written only once the whole spectrum
// is computed, so on false (cancel stopped it) or std::bad_alloc it is as it was. Touches
// nothing but its arguments: it runs as busy work.
bool ComputeSpectrumSamples(int n, const std::uint16_t* pSamples, std::uint16_t* pOut,
    const std::atomic<bool>* pCancel = nullptr)
{
    const std::vector<double> input(pSamples, pSamples + n);
    std::vector<double> magnitudes(static_cast<std::size_t>(n));
    // Truncates exactly as the spectrum's own loop with correctly rounded sines would.
    if (ComputeFastMagnitudeSpectrum(n, input.data(), magnitudes.data(), pCancel) < 0)
        return false;
    for (int j = 0; j < n; ++j)
        pOut[j] = MagnitudeToSample(magnitudes[static_cast<std::size_t>(j)]);
    return true;
}

} // namespace

void CTavinDoc::OnSelectSingle()
{
    m_nSelectMode = SelectSingle;
}

void CTavinDoc::OnSelectRange()
{
    m_nSelectMode = SelectRange;
}

void CTavinDoc::OnCalcAverage()
{
    m_strStatLabel = "Average";
    m_nStatMode = StatAverage;
    UpdateAllViews(nullptr);
}

void CTavinDoc::OnCalcRms()
{
    m_strStatLabel = "RMS";
    m_nStatMode = StatRms;
    UpdateAllViews(nullptr);
}

void CTavinDoc::OnLoadDummyData()
{
    try {
        GenerateDummyData();
    } catch (const std::bad_alloc&) {
        return; // the old samples stay, and the views still show them
    }
    UpdateAllViews(nullptr);
}

void CTavinDoc::OnCalcFourier()
{
    // Read before the computation lets the windows' events run.
    CView* pFrom = AfxGetRoutingView();
    CTavinDoc* pSpectrum = OpenSpectrumDocument();
    // The spectrum opens only while this document and its views are as they were, so a pFrom
    // of this document's is still there. A command offered to the document directly has none,
    // or, inside another command's route, a view that is not this document's.
    if (!pSpectrum || !pFrom
        || std::find(GetViews().begin(), GetViews().end(), pFrom) == GetViews().end())
        return;
    for (CView* pView : pSpectrum->GetViews())
        pView->TakeStateFrom(*pFrom);
}

CTavinDoc* CTavinDoc::OpenNewWith(
    CDocTemplate& docTemplate, void* pContext, bool (*fill)(void* pContext, CTavinDoc& doc))
{
    CDocument* pNew = nullptr;
    try {
        pNew = docTemplate.OpenDocumentFile(nullptr, TRUE);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!pNew)
        return nullptr;
    auto* pDoc = dynamic_cast<CTavinDoc*>(pNew);
    bool bFilled = false;
    if (pDoc) {
        try {
            bFilled = fill(pContext, *pDoc);
        } catch (const std::bad_alloc&) {
            bFilled = false;
        }
    }
    if (!bFilled) {
        pNew->OnCloseDocument();
        return nullptr;
    }
    return pDoc;
}

CTavinDoc* CTavinDoc::OpenSpectrumDocument()
{
    // A live source's spectrum follows it; an opened file's is a snapshot.
    if (m_pLive)
        return OpenLiveSpectrum();
    CDocTemplate* pTemplate = GetDocTemplate();
    if (!pTemplate)
        return nullptr;

    // Everything that can fail for want of memory happens before the new document exists,
    // except what the template and the final steps allocate; those close it again.
    const int n = m_nCount;
    std::unique_ptr<std::uint16_t[]> pSpectrum;
    CString title;
    try {
        // The work reads only its own copy: the windows' events may close this document, or
        // one of its views (whose command this may be), while it runs.
        const std::vector<std::uint16_t> input(m_pSamples.get(), m_pSamples.get() + n);
        pSpectrum = std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(n));
        const std::weak_ptr<char> alive = m_pLifetime;
        const std::vector<CView*> views = GetViews();
        std::atomic<bool> cancel {false};
        bool bOutOfMemory = false;
        bool bComputed = false;
        const CString shown = "the spectrum of " + GetTitle();
        // m_pComputing points at cancel exactly while the work may run, however this block
        // ends, and is left alone once the document has gone.
        struct Computing
        {
            CTavinDoc* pDoc;
            const std::weak_ptr<char>& alive;
            ~Computing()
            {
                if (!alive.expired())
                    pDoc->m_pComputing = nullptr;
            }
        } computing {this, alive};
        m_pComputing = &cancel;
        AfxRunBusyWork(
            [&] {
                try {
                    bComputed = ComputeSpectrumSamples(n, input.data(), pSpectrum.get(), &cancel);
                } catch (const std::bad_alloc&) {
                    bOutOfMemory = true;
                }
            },
            cancel, AfxBusyKind::Computing, shown);
        if (alive.expired())
            return nullptr;
        if (bOutOfMemory || !bComputed || cancel || GetViews() != views)
            return nullptr;
        title = MakeSpectrumTitle(GetPathName());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }

    return OpenNew(*pTemplate, [&](CTavinDoc& doc) {
        doc.ReplaceSamples(std::move(pSpectrum), static_cast<std::uint16_t>(n));
        doc.SetTitle(title);
        doc.m_bSourceData = 0;
        doc.m_dRate = m_dRate;
        doc.UpdateAllViews(nullptr);
        return true;
    });
}

CTavinDoc::CommandBlock CTavinDoc::WhyDisabled(UINT nID) const
{
    // The order only chooses which reason is told: a mode in force is told first, since
    // choosing it again is no change at all (a spectrum still has its selection mode).
    switch (nID) {
    case ID_SELECT_SINGLE:
    case ID_SELECT_RANGE:
        if (m_nSelectMode == (nID == ID_SELECT_SINGLE ? SelectSingle : SelectRange))
            return CommandBlock::InForce;
        if (!IsSourceData())
            return CommandBlock::Spectrum;
        return m_nCount == 0 ? CommandBlock::NoSamples : CommandBlock::None;
    case ID_CALC_AVERAGE:
    case ID_CALC_RMS:
        if (!IsSourceData())
            return CommandBlock::Spectrum;
        if (m_nSelectMode != SelectRange)
            return CommandBlock::NotRangeSelection;
        return m_nStatMode == (nID == ID_CALC_AVERAGE ? StatAverage : StatRms)
            ? CommandBlock::InForce
            : CommandBlock::None;
    case ID_CALC_FOURIER:
        if (!IsSourceData())
            return CommandBlock::Spectrum;
        // An array without samples (a file of one lone CR) still enables the command.
        return m_pSamples ? CommandBlock::None : CommandBlock::NoSamples;
    case ID_LOAD_DUMMY_DATA:
        if (m_pLive)
            return CommandBlock::Live;
        return IsSourceData() ? CommandBlock::None : CommandBlock::Spectrum;
    default:
        return CommandBlock::None;
    }
}

// One handler for the two selection modes and the two statistics. A mode in force is disabled
// but keeps its radio mark, so that the menu and the tool bar show which one is chosen.
void CTavinDoc::OnUpdateModeCommand(CCmdUI* pCmdUI)
{
    const bool bAvailable = WhyDisabled(pCmdUI->m_nID) == CommandBlock::None;
    pCmdUI->SetRadio(!bAvailable);
    pCmdUI->Enable(bAvailable);
}

void CTavinDoc::OnUpdateCalcFourier(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(WhyDisabled(ID_CALC_FOURIER) == CommandBlock::None);
}

void CTavinDoc::OnUpdateLoadDummyData(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(WhyDisabled(ID_LOAD_DUMMY_DATA) == CommandBlock::None);
}

namespace {

// "run1.csv" -> "run1", "ttyACM0" -> "ttyACM0": a live spectrum's title names its source.
CString StemOf(const CString& name)
{
    const std::size_t nDot = name.rfind('.');
    return nDot == CString::npos || nDot == 0 ? name : name.substr(0, nDot);
}

} // namespace

std::uint16_t* CTavinDoc::LiveBuffer()
{
    if (!m_pSamples || m_pSamples.get() != m_pLiveBuffer) {
        m_pSamples = std::make_unique<std::uint16_t[]>(kFileSampleArrayLength);
        m_pLiveBuffer = m_pSamples.get();
        m_nCount = 0;
    }
    return m_pSamples.get();
}

void CTavinDoc::Follow(std::unique_ptr<CLiveSource> pSource, const CString& strName)
{
    auto pLive = std::make_unique<CLiveFeed>(std::move(pSource));
    LiveBuffer();
    SetTitle(strName);
    m_pLive = std::move(pLive);
    m_nCount = 0;
    m_nMax = 0;
    m_bSourceData = 1;
}

void CTavinDoc::RefreshFromLive(bool bSpectra)
{
    if (!m_pLive || m_pLive->IsPaused())
        return;
    const CSampleRing& ring = m_pLive->Source().Samples();
    std::uint16_t* pSamples = nullptr;
    try {
        pSamples = LiveBuffer();
    } catch (const std::bad_alloc&) {
        return; // the samples shown stay
    }
    ring.CopyTo(pSamples);
    m_nCount = static_cast<std::uint16_t>(ring.Count());
    RecomputeMax();
    UpdateAllViews(nullptr);
    if (!bSpectra)
        return;
    // A spectrum whose window went is dropped here; the others follow.
    std::erase_if(m_liveSpectra, [](const LiveSpectrum& s) { return s.alive.expired(); });
    for (const LiveSpectrum& spectrum : m_liveSpectra) {
        if (spectrum.pDoc->ComputeSpectrumOf(*this))
            spectrum.pDoc->UpdateAllViews(nullptr);
    }
}

bool CTavinDoc::ComputeSpectrumOf(const CTavinDoc& source)
{
    const int n = source.m_nCount;
    try {
        // Small enough to compute between two frames (the fast spectrum of 1023 samples takes
        // tens of microseconds), so no busy runner.
        ComputeSpectrumSamples(n, source.m_pSamples.get(), LiveBuffer());
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_nCount = static_cast<std::uint16_t>(n);
    RecomputeMax();
    return true;
}

CTavinDoc* CTavinDoc::OpenLiveSpectrum()
{
    CDocTemplate* pTemplate = GetDocTemplate();
    if (!pTemplate)
        return nullptr;
    try {
        m_liveSpectra.reserve(m_liveSpectra.size() + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return OpenNew(*pTemplate, [this](CTavinDoc& doc) {
        if (!doc.ComputeSpectrumOf(*this))
            return false;
        doc.SetTitle(StemOf(GetTitle()) + " - FFT (live)");
        doc.m_bSourceData = 0;
        doc.m_dRate = m_dRate;
        doc.m_bLiveSpectrum = true;
        m_liveSpectra.push_back({&doc, doc.m_pLifetime});
        doc.UpdateAllViews(nullptr);
        return true;
    });
}

void CTavinDoc::OnViewPause()
{
    if (!m_pLive)
        return;
    m_pLive->SetPaused(!m_pLive->IsPaused());
    // Resume shows the newest samples at once.
    RefreshFromLive();
}

void CTavinDoc::OnUpdateViewPause(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pLive != nullptr);
    pCmdUI->SetText(m_pLive && m_pLive->IsPaused() ? "&Resume\tSpace" : "&Pause\tSpace");
}

void CTavinDoc::OnUpdateIndicatorLive(CCmdUI* pCmdUI)
{
    if (!m_pLive) {
        pCmdUI->SetText(m_bLiveSpectrum ? "Live spectrum" : "");
        return;
    }
    pCmdUI->SetText(m_pLive->StatusText(CLineRate::Clock::now()));
}
