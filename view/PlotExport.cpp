// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PlotExport.h"

#include "document/TavinDoc.h"
#include "framework/ViewExport.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriter.h"
#include "view/TavinView.h"

#include <string>

const char* const kPlotExportFilter = "PNG image (*.png);;SVG drawing (*.svg);;"
                                      "PDF document (*.pdf);;CSV samples (*.csv)";

CString PlotSamplesText(const CTavinView& view)
{
    const CTavinDoc* pDoc = dynamic_cast<const CTavinDoc*>(view.GetDocument());
    CString text;
    // No samples, or a document of another type, give empty text, so a CSV export then writes an
    // empty text.
    if (!pDoc || !pDoc->GetSamples())
        return text;
    // Room for about four digits and the line break per sample. This is an estimate that saves
    // reallocations; longer numbers just make the text grow.
    text.reserve(pDoc->GetCount() * 5u);
    for (int i = 0; i < pDoc->GetCount(); ++i)
        text += std::to_string(pDoc->GetSamples()[i]) + "\n";
    return text;
}

BOOL CheckExportTarget(const CTavinView* pView, const CString& strPath, CString& strError)
{
    if (!pView || !pView->GetDocument()) {
        strError = "there is no plot to export";
        return FALSE;
    }
    const CString& strOwn = pView->GetDocument()->GetPathName();
    // A document without a path has no file of its own to protect, so the comparison is left out.
    if (!strOwn.empty() && AfxIsSameFile(strPath, strOwn)) {
        strError = "it is the document's own file, which is never overwritten";
        return FALSE;
    }
    return TRUE;
}

BOOL ExportPlot(CTavinView* pView, const CString& strPath, CString* pstrError)
{
    CString strIgnored;
    CString& strError = pstrError ? *pstrError : strIgnored;
    // Comes before the choice of format, so samples and pictures are held to the same rules;
    // ExportFigure makes the same check.
    if (!CheckExportTarget(pView, strPath, strError))
        return FALSE;
    // CSV takes the sample values as text and needs no picture. Other extensions go on to the
    // picture export, which reports its own failures through strError.
    if (AfxFileExtension(strPath) == ".csv")
        return AfxWriteTextFile(strPath, PlotSamplesText(*pView), &strError);
    return AfxExportViewPicture(pView, pView->GetPictureSize(), strPath, &strError);
}
