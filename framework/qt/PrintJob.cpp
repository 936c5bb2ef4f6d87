// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/PrintJob.h"

#include "framework/ScrollView.h"
#include "framework/core/PrintInfo.h"
#include "framework/qt/DCPaintDevice.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

BOOL AfxPrintView(CScrollView* pView, QPagedPaintDevice& device, CPrintInfo* pInfo)
{
    if (!pView || !pInfo)
        return FALSE;
    QPainter painter;
    if (!painter.begin(&device))
        return FALSE;
    // Any image a view puts on the page stays sharp: the PDF engine would store it as a JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);

    // The whole picture, never the window's part of it: a page shows what an export shows.
    const CSize picture = pView->GetPictureSize();
    const QSize block(std::max(1, picture.cx), std::max(1, picture.cy));
    const QRect printable = painter.viewport();
    pInfo->m_rectDraw
        = {printable.left(), printable.top(), printable.right() + 1, printable.bottom() + 1};
    // One block pixel per printer pixel would make the plot a few centimetres wide.
    const QSize scaled = block.scaled(printable.size(), Qt::KeepAspectRatio);
    painter.setViewport(printable.x(), printable.y(), scaled.width(), scaled.height());
    painter.setWindow(0, 0, block.width(), block.height());
    // Nothing the view draws strays outside the picture onto the page's margins.
    painter.setClipRect(0, 0, block.width(), block.height());

    {
        CDCPaintDevice dc(&painter, CDCPaintDevice::Target::Page);
        pView->OnBeginPrinting(&dc, pInfo);
        const UINT first = pInfo->m_nMinPage;
        const UINT last = std::max(pInfo->m_nMinPage, pInfo->m_nMaxPage);
        for (UINT page = first;; ++page) {
            if (page != first)
                device.newPage();
            pInfo->m_nCurPage = page;
            pView->OnPrepareDC(&dc, pInfo);
            pView->OnDraw(&dc);
            if (page == last)
                break;
        }
        pView->OnEndPrinting(&dc, pInfo);
    }
    return painter.end() ? TRUE : FALSE;
}
