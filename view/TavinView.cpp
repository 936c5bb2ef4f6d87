// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "framework/FileDialog.h"
#include "framework/WinApp.h"
#include "framework/core/AfxRes.h"
#include "framework/core/FileName.h"
#include "res/Resource.h"
#include "view/PlotExport.h"
#include "view/Readout.h"
#include "view/TavinViewLayers.h"

#include <cctype>

// clang-format off
BEGIN_COMMAND_TABLE(CTavinView, CScrollView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_COMMAND(ID_FILE_EXPORT, OnFileExport)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_READOUT, OnUpdateIndicatorReadout)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_LIVE, OnUpdateIndicatorLive)
    ON_COMMAND_AND_UPDATE(ID_VIEW_FIT_HEIGHT, OnViewFitHeight, OnUpdateViewFitHeight)
    ON_COMMAND_AND_UPDATE(ID_VIEW_AXIS_NUMBERS, OnViewAxisNumbers, OnUpdateViewAxisNumbers)
    ON_COMMAND_AND_UPDATE(ID_VIEW_ZOOM_IN, OnViewZoomIn, OnUpdateViewZoomIn)
    ON_COMMAND_AND_UPDATE(ID_VIEW_ZOOM_OUT, OnViewZoomOut, OnUpdateViewZoomOut)
    ON_COMMAND_AND_UPDATE(ID_VIEW_ACTUAL_SIZE, OnViewActualSize, OnUpdateViewActualSize)
    ON_COMMAND_AND_UPDATE(ID_VIEW_FIT_WIDTH, OnViewFitWidth, OnUpdateViewFitWidth)
END_COMMAND_TABLE()
// clang-format on

namespace {

// Whether new views start with a state on (the axis numbers, Fit Height): the application's
// profile says, off where it says nothing.
bool OnAtStart(const char* pszEntry)
{
    const CWinApp* pApp = AfxGetApp();
    return pApp && pApp->GetProfileInt(CTavinView::kSettingsSection, pszEntry, 0) != 0;
}

} // namespace

void CTavinView::OnInitialUpdate()
{
    m_pDoc = dynamic_cast<CTavinDoc*>(GetDocument());
    m_axes.SetNumbers(OnAtStart(kAxisNumbersEntry));
    m_viewport.SetFitHeight(OnAtStart(kFitHeightEntry), 0);
    SyncFromDocument();
    CScrollView::OnInitialUpdate();
}

void CTavinView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    SyncFromDocument();
    CScrollView::OnUpdate(pSender, lHint, pHint);
    // A live window shows the newest samples: it starts fitted and at the right end, and stays
    // there as the plot grows while it follows.
    if (m_pDoc && m_pDoc->IsLive()) {
        if (m_viewport.GetFollow() == PlotViewport::Follow::None) {
            m_viewport.SetFollow(PlotViewport::Follow::Following);
            SetFitHeight(true);
        }
        if (m_viewport.GetFollow() == PlotViewport::Follow::Following)
            ScrollToRightEnd(*this);
    }
    // A live plot changes under a pointer at rest: the value shown follows it.
    if (m_pDoc && m_pDoc->IsLive())
        m_pointer.Refresh(*this, m_viewport.GetZoom(), m_nCount, m_pSamples);
}

void CTavinView::SyncFromDocument()
{
    if (!m_pDoc)
        return;
    m_nCount = m_pDoc->GetCount();
    m_pSamples = m_pDoc->GetSamples();
    if (!m_pSamples)
        m_nCount = 0;
    // The samples may have been replaced: no line of the buffer is known to be current.
    m_buffer.SetSamples(m_pDoc->GetMax());
    m_selection.SetLabels(m_pDoc->GetValueLabel(), m_pDoc->GetStatLabel());
    if (m_nCount != 0) {
        UpdateReadout();
        m_buffer.Request(RedrawBackground | RedrawAxes | RedrawSamples);
    }
    CRect client;
    GetClientRect(&client);
    // After the readout: a short series' area is as wide as its readout reaches.
    m_viewport.SetExtent(m_viewport.ScaledMaxFor(m_buffer.GetGeometry(), client.Height()),
        m_viewport.WidthFor(m_nCount, m_selection.GetLength()));
    SetScrollSizes(MM_TEXT, m_viewport.GetExtent());
}

void CTavinView::UpdateReadout()
{
    if (!m_pDoc)
        return;
    const CTavinDoc& doc = *m_pDoc;
    m_selection.Update(
        SelectModeOf(doc), m_nCount, [&doc](int i) { return doc.GetValue(i); },
        [&doc](int first, int last) { return doc.ComputeStatistic(first, last); });
}

void CTavinView::OnUpdateIndicatorReadout(CCmdUI* pCmdUI)
{
    pCmdUI->SetText(TrimmedReadout(m_selection.GetReadout()));
    pCmdUI->Enable(TRUE);
}

void CTavinView::OnUpdateIndicatorLive(CCmdUI* pCmdUI)
{
    if (!m_pDoc) {
        pCmdUI->SetText("");
        return;
    }
    CCmdUI live(pCmdUI->m_nID);
    m_pDoc->OnUpdateIndicatorLive(&live);
    CString text = live.m_strText;
    if (m_viewport.GetFollow() == PlotViewport::Follow::Stopped && !text.empty()) {
        text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
        text = kNotFollowing + text;
    }
    pCmdUI->SetText(text);
}

void CTavinView::TakeStateFrom(const CView& source)
{
    if (const auto* pPlot = dynamic_cast<const CTavinView*>(&source))
        SetFitHeight(pPlot->m_viewport.GetFitHeight());
}

BOOL CTavinView::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CTavinView::OnFileExport()
{
    const CString path = AfxGetSaveFileName("Export", kPlotExportFilter);
    if (path.empty())
        return;
    CString strError;
    if (!ExportPlot(this, path, &strError))
        AfxMessageBox(
            "Cannot write \"" + AfxDisplayName(path) + "\": " + strError + ".", MB_ICONEXCLAMATION);
}
