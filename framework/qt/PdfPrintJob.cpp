// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/PrintJob.h"

#include "framework/ScrollView.h"
#include "framework/core/Document.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriter.h"
#include "framework/core/PrintInfo.h"

#include <QBuffer>
#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPdfWriter>

// Draws the view into a PDF held in memory and passes the bytes to CFileWriter only once the
// drawing has succeeded. The order carries the guarantee: the document's own path is refused
// before Open, and a failed drawing returns before Write and Commit. Apart from null arguments,
// each refusal leaves its reason in pInfo->m_strError.
BOOL AfxPrintViewToPdfFile(
    CScrollView* pView, const CString& strPath, CPrintInfo* pInfo, const QPageLayout* pLayout)
{
    if (!pView || !pInfo)
        return FALSE;
    const CDocument* pDoc = pView->GetDocument();
    if (pDoc && !pDoc->GetPathName().empty() && AfxIsSameFile(strPath, pDoc->GetPathName())) {
        pInfo->m_strError = "it is the document's own file, which is never overwritten";
        return FALSE;
    }
    CFileWriter file;
    if (!file.Open(strPath, &pInfo->m_strError))
        return FALSE;
    QByteArray data;
    {
        // The writer draws into buffer and buffer fills data, so this block ends both before data
        // is read below.
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        if (pLayout)
            writer.setPageLayout(*pLayout);
        else
            AfxSetDefaultPageMargins(writer);
        writer.setTitle(QStringLiteral("Sorvel"));
        if (!AfxPrintView(pView, writer, pInfo)) {
            pInfo->m_strError = "the page could not be drawn";
            return FALSE;
        }
    }
    return file.Write(data.constData(), static_cast<std::size_t>(data.size()), &pInfo->m_strError)
            && file.Commit(&pInfo->m_strError)
        ? TRUE
        : FALSE;
}

void AfxSetDefaultPageMargins(QPagedPaintDevice& device)
{
    // 12.7 mm is half an inch, on all four sides.
    device.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
}

BOOL AfxIsPdfFileName(const CString& strName)
{
    // The comparison is exact, so a name in capitals matches only because AfxFileExtension gives
    // the extension in lower case.
    return AfxFileExtension(strName) == ".pdf" ? TRUE : FALSE;
}
