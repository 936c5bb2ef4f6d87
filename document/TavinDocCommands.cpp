// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/TavinDoc.h"

#include "analysis/FastSpectrum.h"
#include "analysis/SpectrumTitle.h"
#include "framework/DocTemplate.h"
#include "res/Resource.h"

#include <new>
#include <vector>

BEGIN_COMMAND_TABLE(CTavinDoc, CDocument)
ON_COMMAND_AND_UPDATE(ID_SELECT_SINGLE, OnSelectSingle, OnUpdateSelectSingle)
ON_COMMAND_AND_UPDATE(ID_SELECT_RANGE, OnSelectRange, OnUpdateSelectRange)
ON_COMMAND_AND_UPDATE(ID_CALC_AVERAGE, OnCalcAverage, OnUpdateCalcAverage)
ON_COMMAND_AND_UPDATE(ID_CALC_RMS, OnCalcRms, OnUpdateCalcRms)
ON_COMMAND_AND_UPDATE(ID_CALC_FOURIER, OnCalcFourier, OnUpdateCalcFourier)
ON_COMMAND_AND_UPDATE(ID_LOAD_DUMMY_DATA, OnLoadDummyData, OnUpdateLoadDummyData)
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
    OpenSpectrumDocument();
}

CTavinDoc* CTavinDoc::OpenSpectrumDocument()
{
    CDocTemplate* pTemplate = GetDocTemplate();
    if (!pTemplate)
        return nullptr;

    // Everything that can fail for want of memory happens before the new document exists,
    // except what the template and the final steps allocate; those close it again.
    const int n = m_nCount;
    std::unique_ptr<std::uint16_t[]> pSpectrum;
    CString title;
    try {
        std::vector<double> input(static_cast<std::size_t>(n));
        std::vector<double> magnitudes(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            input[static_cast<std::size_t>(i)] = static_cast<double>(m_pSamples[i]);
        // Truncates exactly as the spectrum's own loop with correctly rounded sines would.
        ComputeFastMagnitudeSpectrum(n, input.data(), magnitudes.data());
        pSpectrum = std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j)
            pSpectrum[j] = MagnitudeToSample(magnitudes[static_cast<std::size_t>(j)]);
        title = MakeSpectrumTitle(GetPathName());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }

    CDocument* pNew = nullptr;
    try {
        pNew = pTemplate->OpenDocumentFile(nullptr, TRUE);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!pNew)
        return nullptr;
    CTavinDoc* pDoc = dynamic_cast<CTavinDoc*>(pNew);
    if (!pDoc) {
        pNew->OnCloseDocument();
        return nullptr;
    }
    try {
        pDoc->ReplaceSamples(std::move(pSpectrum), static_cast<std::uint16_t>(n));
        pDoc->SetTitle(title);
        pDoc->m_bSourceData = 0;
        pDoc->UpdateAllViews(nullptr);
    } catch (const std::bad_alloc&) {
        pDoc->OnCloseDocument();
        return nullptr;
    }
    return pDoc;
}

void CTavinDoc::OnUpdateSelectSingle(CCmdUI* pCmdUI)
{
    const bool f = IsSourceData() && m_nSelectMode != SelectSingle && m_nCount != 0;
    pCmdUI->SetRadio(!f);
    pCmdUI->Enable(f);
}

void CTavinDoc::OnUpdateSelectRange(CCmdUI* pCmdUI)
{
    const bool f = IsSourceData() && m_nSelectMode != SelectRange && m_nCount != 0;
    pCmdUI->SetRadio(!f);
    pCmdUI->Enable(f);
}

void CTavinDoc::OnUpdateCalcAverage(CCmdUI* pCmdUI)
{
    const bool f = IsSourceData() && m_nSelectMode == SelectRange && m_nStatMode != StatAverage;
    pCmdUI->SetRadio(!f);
    pCmdUI->Enable(f);
}

void CTavinDoc::OnUpdateCalcRms(CCmdUI* pCmdUI)
{
    const bool f = IsSourceData() && m_nSelectMode == SelectRange && m_nStatMode != StatRms;
    pCmdUI->SetRadio(!f);
    pCmdUI->Enable(f);
}

void CTavinDoc::OnUpdateCalcFourier(CCmdUI* pCmdUI)
{
    // An array without samples (a file of one lone CR) still enables the command.
    pCmdUI->Enable(IsSourceData() && m_pSamples != nullptr);
}

void CTavinDoc::OnUpdateLoadDummyData(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsSourceData());
}
