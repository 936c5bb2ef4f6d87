// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/FigureView.h"

#include "document/TavinDoc.h"
#include "framework/FigureExport.h"
#include "framework/core/FileName.h"
#include "view/FigureLayout.h"
#include "view/PlotExport.h"
#include "view/Readout.h"
#include "view/TavinView.h"

FigureScene BuildViewFigure(const CTavinView& view, const FigureSettings& settings, bool bRaster)
{
    // The cast gives null for a document of another type or none. The data then keeps its
    // defaults, and the layout still runs on them.
    const auto* pDoc = dynamic_cast<const CTavinDoc*>(view.GetDocument());
    FigureData data;
    if (pDoc) {
        data.pSamples = pDoc->GetSamples();
        data.nCount = pDoc->GetCount();
        data.nMax = pDoc->GetMax();
        data.bSpectrum = !pDoc->IsSourceData();
    }
    const int first = CTavinView::kFirstSampleX;
    const PlotSelection& markers = view.GetSelection().GetMarkers();
    // Markers are held as plot x positions, so taking off kFirstSampleX gives the 0-based sample:
    // kFirstSampleX + 4 is sample 4. A position left of the first sample leaves the default in
    // place.
    if (markers.GetSingleX() >= first)
        data.nSingle = markers.GetSingleX() - first;
    // Both ends belong to the range, so an equal start and end select one sample.
    if (markers.GetRangeStartX() >= first && markers.GetRangeEndX() >= markers.GetRangeStartX()) {
        data.nRangeFirst = markers.GetRangeStartX() - first;
        data.nRangeLast = markers.GetRangeEndX() - first;
    }
    data.strReadout = TrimmedReadout(view.GetSelection().GetReadout());
    const CSize picture = view.GetPictureSize();
    return LayOutFigure(settings, data, bRaster, {double(picture.cx), double(picture.cy)},
        AfxFigureTextWidth, AfxFigureFontFamily());
}

BOOL ExportFigure(CTavinView* pView, const FigureSettings& settings, const CString& strPath,
    CString* pstrError, std::vector<CString>* pNotes)
{
    CString strIgnored;
    // A local string stands in when the caller wants no reason, so the steps below can write one
    // without testing for null.
    CString& strError = pstrError ? *pstrError : strIgnored;
    if (!CheckExportTarget(pView, strPath, strError))
        return FALSE;
    const CString suffix = AfxFileExtension(strPath);
    // The format is checked before the layout and the writing, so a size the format cannot take
    // ends the export with nothing written.
    if (const char* pszWhy = FigureSizeFormatError(settings, suffix)) {
        strError = pszWhy;
        return FALSE;
    }
    const FigureScene scene = BuildViewFigure(*pView, settings, suffix == ".png");
    if (!AfxWriteFigure(scene, strPath, &strError))
        return FALSE;
    // Reached after a successful write; on failure the caller's notes stay as they were.
    if (pNotes)
        *pNotes = scene.notes;
    return TRUE;
}
