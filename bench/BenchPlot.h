// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/TavinDoc.h"
#include "framework/ViewExport.h"
#include "framework/qt/ScrollArea.h"
#include "framework/qt/ViewHost.h"
#include "view/TavinView.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A document of the given samples in a shown 1200 x 900 plot window, its plot at one pixel per
// unit or fitted to the window's height, at one pixel per sample or zoomed along the samples
// by a step of SampleZoom, as the window draws and exports it.
class BenchPlot
{
public:
    explicit BenchPlot(
        const std::vector<std::uint16_t>& values, bool bFitHeight = false, int nZoomStep = 1)
    {
        m_doc.m_bAutoDelete = FALSE;
        m_doc.SetSamples(values.data(), std::uint16_t(values.size()));
        m_pView = new CTavinView;
        m_doc.AddView(m_pView);
        m_pArea.reset(static_cast<CScrollArea*>(AfxCreateViewWindow(m_pView, nullptr)));
        m_pArea->resize(1200, 900);
        m_pArea->show();
        QCoreApplication::processEvents();
        m_pView->OnInitialUpdate();
        m_pView->SetFitHeight(bFitHeight);
        m_pView->SetZoom(SampleZoom::FromStep(nZoomStep), 0);
        QCoreApplication::processEvents();
    }

    // Paints the whole window now.
    void Paint() { m_pArea->viewport()->repaint(); }
    // Paints what is pending, as the event loop does.
    void Flush() { QCoreApplication::processEvents(); }
    // Exports the whole picture to path; false if that failed.
    bool Export(const QString& path)
    {
        CString strError;
        return AfxExportViewPicture(
            m_pView, m_pView->GetPictureSize(), path.toStdString(), &strError);
    }
    CTavinDoc& Doc() { return m_doc; }
    CTavinView& View() { return *m_pView; }

private:
    CTavinDoc m_doc;
    CTavinView* m_pView;
    std::unique_ptr<CScrollArea> m_pArea; // destroyed before the document
};
