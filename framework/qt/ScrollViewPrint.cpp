// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ScrollView.h"

#include "framework/WinApp.h"
#include "framework/core/FileName.h"
#include "framework/core/PrintInfo.h"
#include "framework/qt/PrintJob.h"
#include "framework/qt/PrinterState.h"
#include "framework/qt/ScrollArea.h"
#include "framework/qt/ScrollViewPrivate.h"

#include <QFile>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <algorithm>

namespace {

// Takes a view to paper, a PDF file or the preview. The three commands and PrintDirect each fill a
// CPrintInfo, pass it through OnPreparePrinting, which asks the user only for ordinary printing,
// and then paint to a printer or write a PDF file. PrintDirect and AfxPrintViewOnPrinter report
// failure by returning FALSE with a reason in m_strError, and the commands put that reason in a
// message box.
QWidget* DialogParent(CScrollArea* pArea)
{
    return pArea ? pArea->window() : nullptr;
}

} // namespace

// pInfo must not be null, as a failure writes its reason there.
BOOL AfxPrintViewOnPrinter(CScrollView* pView, QPrinter& printer, CPrintInfo* pInfo)
{
    // Both conditions are needed: PDF output without a file name goes on to AfxPrintView. The
    // printer's page layout is passed along so that the file keeps the paper and margins set on
    // it.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const CString path = QFile::encodeName(printer.outputFileName()).toStdString();
        const QPageLayout layout = printer.pageLayout();
        if (AfxPrintViewToPdfFile(pView, path, pInfo, &layout))
            return TRUE;
        // The writer's own reason is kept as the tail of the new text, so it is read before
        // m_strError is replaced.
        pInfo->m_strError = "cannot write \"" + AfxDisplayName(path) + "\": " + pInfo->m_strError;
        return FALSE;
    }
    if (AfxPrintView(pView, printer, pInfo))
        return TRUE;
    pInfo->m_strError = "the printer did not take the job";
    return FALSE;
}

CSize CScrollView::GetPictureSize() const
{
    return GetTotalSize();
}

BOOL CScrollView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CScrollView::OnBeginPrinting(CDC*, CPrintInfo*) { }

void CScrollView::OnEndPrinting(CDC*, CPrintInfo*) { }

BOOL CScrollView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo)
        return FALSE;
    // Preview and direct printing show no print dialog, so their flags must be set before
    // OnPreparePrinting is called.
    if (pInfo->m_bPreview || pInfo->m_bDirect)
        return TRUE;
    // The dialog edits the shared printer itself, which is how the user's choices reach
    // OnFilePrint: it prints on that same object afterwards.
    QPrintDialog dialog(&AfxGetPrinter(), DialogParent(d->pArea));
    dialog.setMinMax(int(pInfo->m_nMinPage), int(pInfo->m_nMaxPage));
    return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
}

void CScrollView::OnFilePrint()
{
    CPrintInfo info;
    // A cancelled dialog ends here without a message, unlike a failed print.
    if (!OnPreparePrinting(&info))
        return;
    if (!AfxPrintViewOnPrinter(this, AfxGetPrinter(), &info))
        AfxMessageBox(
            "The plot could not be printed: " + info.m_strError + ".", MB_ICONEXCLAMATION);
}

void CScrollView::OnFilePrintDirect()
{
    CPrintInfo info;
    if (!PrintDirect(&info))
        AfxMessageBox(
            "The plot could not be printed: " + info.m_strError + ".", MB_ICONEXCLAMATION);
}

void CScrollView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    QPrintPreviewDialog dialog(&AfxGetPrinter(), DialogParent(d->pArea));
    // The whole page at a readable size: most of the screen's height, the page's aspect.
    if (const QScreen* pScreen = dialog.screen()) {
        const QRect available = pScreen->availableGeometry();
        const QSizeF page = AfxGetPrinter().pageLayout().fullRect().size();
        // On an available area of 1920 by 1080 with a 210 by 297 page, the height is 972 and the
        // width 687 + 160 = 847, under the cap of 1728. Only the page's ratio counts, so its unit
        // does not matter, and a page of zero height gives a square instead of a division by zero.
        const int height = available.height() * 9 / 10;
        const int width = page.height() > 0
            ? int(height * page.width() / page.height()) + 160 // the tool bar's margins
            : height;
        dialog.resize(std::min(width, available.width() * 9 / 10), height);
    }
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, [this, &info](QPrinter* pPrinter) {
            // The preview's pages are pictures; its Print button paints the printer itself,
            // which may be Print to File, written as every file is.
            const QPaintEngine* pEngine = pPrinter->paintEngine();
            if (pEngine && pEngine->type() == QPaintEngine::Picture) {
                AfxPrintView(this, *pPrinter, &info);
                return;
            }
            if (!AfxPrintViewOnPrinter(this, *pPrinter, &info))
                AfxMessageBox(
                    "The plot could not be printed: " + info.m_strError + ".", MB_ICONEXCLAMATION);
        });
    QPrintPreviewWidget* pPreview = dialog.findChild<QPrintPreviewWidget*>();
    if (pPreview) {
        pPreview->setViewMode(AfxGetPreviewPages() == 2 ? QPrintPreviewWidget::FacingPagesView
                                                        : QPrintPreviewWidget::SinglePageView);
        pPreview->fitInView();
    }
    dialog.exec();
    // The mode is read after the dialog closes but while it still exists, since it owns the
    // preview widget. Any mode other than facing pages is stored as 1.
    if (pPreview)
        AfxSetPreviewPages(pPreview->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1);
}

BOOL CScrollView::PrintDirect(CPrintInfo* pInfo)
{
    // A caller that passes null gets only the return value; the stand-by object lets the rest
    // write its flags and errors without checks.
    CPrintInfo local;
    if (!pInfo)
        pInfo = &local;
    pInfo->m_bDirect = TRUE;
    if (!OnPreparePrinting(pInfo))
        return FALSE;
    const CString& strName = pInfo->m_strPrinterName;
    // A file needs no printer, so nothing is looked up; the layer's writer makes it.
    if (AfxIsPdfFileName(strName))
        return AfxPrintViewToPdfFile(this, strName, pInfo);
    const QString name = QString::fromStdString(strName);
    if (!name.isEmpty()) {
        // A named printer gets a QPrinter of its own, so the shared printer's settings stay as
        // they are. An empty name skips this and uses the shared one.
        const QPrinterInfo printerInfo = QPrinterInfo::printerInfo(name);
        if (printerInfo.isNull()) {
            pInfo->m_strError = "there is no printer of that name";
            return FALSE;
        }
        QPrinter printer(printerInfo, QPrinter::HighResolution);
        if (AfxPrintView(this, printer, pInfo))
            return TRUE;
        pInfo->m_strError = "the printer did not take the job";
        return FALSE;
    }
    QPrinter& printer = AfxGetPrinter();
    // With no printer installed Qt falls back to a PDF file, which needs a name.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        pInfo->m_strError = "no printer is installed (a PRINTER ending in .pdf writes a PDF file)";
        return FALSE;
    }
    return AfxPrintViewOnPrinter(this, printer, pInfo);
}
