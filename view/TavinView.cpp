// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TavinView.h"

#include "document/TavinDoc.h"
#include "framework/Bitmap.h"
#include "framework/DC.h"
#include "framework/FileDialog.h"
#include "framework/WinApp.h"
#include "framework/core/AfxRes.h"
#include "res/Resource.h"
#include "view/PlotExport.h"
#include "view/Readout.h"

// clang-format off
BEGIN_COMMAND_TABLE(CTavinView, CScrollView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_COMMAND(ID_FILE_EXPORT, OnFileExport)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_READOUT, OnUpdateIndicatorReadout)
    ON_COMMAND_AND_UPDATE(ID_VIEW_FIT_HEIGHT, OnViewFitHeight, OnUpdateViewFitHeight)
    ON_COMMAND_AND_UPDATE(ID_VIEW_AXIS_NUMBERS, OnViewAxisNumbers, OnUpdateViewAxisNumbers)
    ON_COMMAND_AND_UPDATE(ID_VIEW_ZOOM_IN, OnViewZoomIn, OnUpdateViewZoomIn)
    ON_COMMAND_AND_UPDATE(ID_VIEW_ZOOM_OUT, OnViewZoomOut, OnUpdateViewZoomOut)
    ON_COMMAND_AND_UPDATE(ID_VIEW_ACTUAL_SIZE, OnViewActualSize, OnUpdateViewActualSize)
    ON_COMMAND_AND_UPDATE(ID_VIEW_FIT_WIDTH, OnViewFitWidth, OnUpdateViewFitWidth)
END_COMMAND_TABLE()
// clang-format on

CTavinView::CTavinView()
    : m_penNormal(PS_SOLID, 1, RGB(50, 10, 100))
    , m_penSingle(PS_SOLID, 1, RGB(120, 120, 160))
    , m_penRange(PS_SOLID, 1, RGB(80, 80, 220))
{
}

CTavinView::~CTavinView()
{
    if (m_pMemDC) {
        if (m_pBitmap)
            m_pMemDC->SelectObject(m_pOldBitmap);
        m_pMemDC->DeleteDC();
        m_pMemDC.reset();
    }
    if (m_pBitmap)
        m_pBitmap->DeleteObject();
}

void CTavinView::OnInitialUpdate()
{
    m_pDoc = dynamic_cast<CTavinDoc*>(GetDocument());
    m_bAxisNumbers = AxisNumbersAtStart();
    SyncFromDocument();
    CScrollView::OnInitialUpdate();
}

void CTavinView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    SyncFromDocument();
    CScrollView::OnUpdate(pSender, lHint, pHint);
    // A live plot changes under a pointer at rest: the value shown follows it.
    if (m_bShowingPointerValue && m_pDoc && m_pDoc->IsLive())
        ShowValueUnderPointer(m_pointerShown);
}

void CTavinView::SyncFromDocument()
{
    if (!m_pDoc)
        return;
    m_nCount = m_pDoc->GetCount();
    m_pSamples = m_pDoc->GetSamples();
    if (!m_pSamples)
        m_nCount = 0;
    m_geometry.SetScaleMax(m_pDoc->GetMax());
    m_nWindowScaledMax = m_bFitHeight ? FittedMax() : m_geometry.GetScaleMax();
    m_nExtentY = m_nWindowScaledMax + PlotGeometry::kMarginHeight;
    m_strValueLabel = m_pDoc->GetValueLabel();
    m_strStatLabel = m_pDoc->GetStatLabel();
    // The samples may have been replaced: no line of the buffer is known to be current.
    m_bDrawnPensValid = false;
    m_bHeightsValid = false;
    if (m_nCount != 0) {
        UpdateReadout();
        m_nRedraw = RedrawBackground | RedrawAxes | RedrawSamples;
    }
    // After the readout: a short series' area is as wide as its readout reaches.
    m_nExtentX = WindowWidth();
    SetScrollSizes(MM_TEXT, CSize {m_nExtentX, m_nExtentY});
}

BOOL CTavinView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CTavinView::OnUpdateIndicatorReadout(CCmdUI* pCmdUI)
{
    pCmdUI->SetText(TrimmedReadout(m_strReadout));
    pCmdUI->Enable(TRUE);
}

void CTavinView::TakeStateFrom(const CView& source)
{
    if (const auto* pPlot = dynamic_cast<const CTavinView*>(&source))
        SetFitHeight(pPlot->m_bFitHeight);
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
        AfxMessageBox("Cannot write \"" + path + "\": " + strError + ".", MB_ICONEXCLAMATION);
}
