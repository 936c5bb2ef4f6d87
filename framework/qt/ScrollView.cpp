// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ScrollView.h"

#include "framework/DC.h"
#include "framework/MDIChildWnd.h"
#include "framework/core/Document.h"
#include "framework/qt/ScrollArea.h"
#include "framework/qt/ScrollViewPrivate.h"

#include <QMouseEvent>
#include <QScrollBar>

// Links a view to its window through d->pArea. Setters store the scroll sizes in d and tell the
// area to refresh its bars, while the scroll position lives in the bars and is read back from
// them. Event handlers here are defaults that fall through to Default(), which hands the event
// back to the area. Without a window the calls still work, reporting position zero and the total
// size as client area.
CScrollView::CScrollView()
    : d(std::make_unique<Private>())
{
}

CScrollView::~CScrollView()
{
    // Destroyed by someone other than its window: the window stays, empty.
    if (d->pArea)
        d->pArea->ReleaseView();
}

void CScrollView::SetScrollSizes(int, CSize sizeTotal, const CSize& sizePage, const CSize& sizeLine)
{
    // Negative totals become 0. The default page is a tenth of the total and the default line a
    // tenth of the page: a total of 2000 by 1000 gives a page of 200 by 100 and a line of 20 by
    // 10. The page must be settled first, since the line derives from it.
    d->total = {std::max(0, sizeTotal.cx), std::max(0, sizeTotal.cy)};
    d->page = sizePage == sizeDefault ? CSize {d->total.cx / 10, d->total.cy / 10} : sizePage;
    d->line = sizeLine == sizeDefault ? CSize {d->page.cx / 10, d->page.cy / 10} : sizeLine;
    if (d->pArea)
        d->pArea->UpdateScrollBars();
}

CSize CScrollView::GetTotalSize() const
{
    return d->total;
}

CSize CScrollView::GetPageSize() const
{
    return d->page;
}

CSize CScrollView::GetLineSize() const
{
    return d->line;
}

CPoint CScrollView::GetScrollPosition() const
{
    if (!d->pArea)
        return {};
    return {d->pArea->horizontalScrollBar()->value(), d->pArea->verticalScrollBar()->value()};
}

void CScrollView::ScrollToPosition(CPoint pt)
{
    if (!d->pArea)
        return;
    // A scroll bar clamps to its range, so with a range of 0 to 1200 asking for 5000 gives 1200.
    d->pArea->horizontalScrollBar()->setValue(pt.x);
    d->pArea->verticalScrollBar()->setValue(pt.y);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo*)
{
    if (!pDC)
        return;
    if (pDC->IsPrinting())
        return;
    // Scrolled to (300, 40), the origin becomes (-300, -40), so at one unit per pixel a point at
    // (350, 60) lands at (50, 20). Printing returns earlier because a page must not depend on the
    // scroll position.
    const CPoint pos = GetScrollPosition();
    pDC->SetViewportOrg(-pos.x, -pos.y);
}

void CScrollView::GetClientRect(CRect* pRect) const
{
    if (!pRect)
        return;
    *pRect = {};
    if (!d->pArea || !d->pArea->isVisible()) {
        pRect->right = d->total.cx;
        pRect->bottom = d->total.cy;
        return;
    }
    const QSize size = d->pArea->viewport()->size();
    pRect->right = size.width();
    pRect->bottom = size.height();
}

void CScrollView::Invalidate(BOOL)
{
    // No erase ever happens: the view's paint covers the whole viewport.
    if (d->pArea)
        d->pArea->viewport()->update();
}

void CScrollView::InvalidateRect(const CRect* pRect, BOOL bErase)
{
    if (!pRect) {
        Invalidate(bErase);
        return;
    }
    if (d->pArea && pRect->right > pRect->left && pRect->bottom > pRect->top)
        d->pArea->viewport()->update(pRect->left, pRect->top, pRect->Width(), pRect->Height());
}

void CScrollView::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CScrollView::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CScrollView::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CScrollView::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CScrollView::OnMouseLeave() { }

BOOL CScrollView::OnMouseWheel(UINT, short, CPoint)
{
    // FALSE leaves the wheel turn to the area, which then scrolls.
    return FALSE;
}

void CScrollView::OnSize(UINT, int, int) { }

BOOL CScrollView::IsPaintingWindow() const
{
    return d->bPaintingWindow ? TRUE : FALSE;
}

BOOL CScrollView::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CScrollView::Default()
{
    if (!d->pArea)
        return;
    // The window's base handling of a key is its own (scrolling); of a mouse event, to leave
    // it to the parent window.
    d->pArea->DefaultKey();
    if (QMouseEvent* event = d->pArea->GetCurrentMouseEvent())
        event->ignore();
}

void CScrollView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CScrollView::OnDocumentTitleChanged()
{
    // The frame, when there is one, composes the title; only a top-level area takes the document's
    // title directly.
    if (m_pFrame) {
        m_pFrame->OnUpdateFrameTitle(TRUE);
    } else if (d->pArea && d->pArea->isWindow() && GetDocument()) {
        d->pArea->setWindowTitle(QString::fromStdString(GetDocument()->GetTitle()));
    }
}

void CScrollView::CloseParentFrame()
{
    // Each branch may destroy this view: nothing of it is touched afterwards.
    if (m_pFrame) {
        m_pFrame->DestroyWindow();
    } else if (d->pArea) {
        delete d->pArea;
    } else {
        CView::CloseParentFrame();
    }
}
