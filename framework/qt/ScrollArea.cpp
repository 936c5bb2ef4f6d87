// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/ScrollArea.h"

#include "framework/ScrollView.h"
#include "framework/qt/DCPaintDevice.h"
#include "framework/qt/KeyMessage.h"
#include "framework/qt/ScrollViewPrivate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

CScrollArea::CScrollArea(std::unique_ptr<CScrollView> pView, QWidget* pParent)
    : QAbstractScrollArea(pParent)
    , m_pView(std::move(pView))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The view's copy covers the whole viewport, so Qt must not clear it first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setMouseTracking(true);
    if (m_pView)
        AfxPrivateOf(*m_pView)->pArea = this;
    // Qt's page step is both the thumb's length and the step of a page click. The thumb shows
    // the visible part of the plot; a page click (or Page Up/Down) moves by the view's page.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
            if (action != QAbstractSlider::SliderPageStepAdd
                && action != QAbstractSlider::SliderPageStepSub)
                return;
            const int page = std::max(1, PageStepOf(bar));
            bar->setSliderPosition(
                bar->value() + (action == QAbstractSlider::SliderPageStepAdd ? page : -page));
        });
    }
    m_autoScroll.setInterval(kAutoScrollInterval);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] { AutoScrollStep(); });
    UpdateScrollBars();
}

int CScrollArea::PageStepOf(const QScrollBar* bar) const
{
    if (!m_pView)
        return 1;
    const CSize page = AfxPrivateOf(*m_pView)->page;
    return bar == horizontalScrollBar() ? page.cx : page.cy;
}

CScrollArea::~CScrollArea()
{
    if (m_pView) {
        AfxPrivateOf(*m_pView)->pArea = nullptr;
        m_pView.reset();
    }
}

void CScrollArea::ReleaseView()
{
    if (m_pView)
        AfxPrivateOf(*m_pView)->pArea = nullptr;
    (void)m_pView.release();
    viewport()->update();
}

void CScrollArea::UpdateScrollBars()
{
    CSize total;
    CSize page;
    CSize line;
    if (m_pView) {
        const CScrollView::Private* p = AfxPrivateOf(*m_pView);
        total = p->total;
        page = p->page;
        line = p->line;
    }
    // A plot that fits the window without scroll bars gets none, even while bars shown
    // for an earlier, smaller size still take room from the viewport.
    const QSize whole = maximumViewportSize();
    const QSize client
        = total.cx <= whole.width() && total.cy <= whole.height() ? whole : viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    (void)page; // page clicks step by it (see the constructor); the thumb shows the client
    h->setRange(0, std::max(0, total.cx - client.width()));
    h->setPageStep(std::max(1, client.width()));
    h->setSingleStep(std::max(1, line.cx));
    v->setRange(0, std::max(0, total.cy - client.height()));
    v->setPageStep(std::max(1, client.height()));
    v->setSingleStep(std::max(1, line.cy));
}

void CScrollArea::paintEvent(QPaintEvent*)
{
    if (!m_pView)
        return;
    QPainter painter(viewport());
    CDCPaintDevice dc(&painter, false);
    m_pView->OnPrepareDC(&dc, nullptr);
    CScrollView::Private* p = AfxPrivateOf(*m_pView);
    p->bPaintingWindow = true;
    m_pView->OnDraw(&dc);
    p->bPaintingWindow = false;
}

void CScrollArea::resizeEvent(QResizeEvent*)
{
    UpdateScrollBars();
    // Last: the view may change its scroll sizes, and with them this window's layout.
    if (m_pView)
        m_pView->OnSize(0, viewport()->width(), viewport()->height());
    RefreshPointer();
}

void CScrollArea::scrollContentsBy(int, int)
{
    // The view copies the visible block at the new position; no pixels are moved here.
    viewport()->update();
    RefreshPointer();
}

void CScrollArea::TrackPointer(const QMouseEvent* event)
{
    m_pointer = event->globalPosition().toPoint();
    m_bPointerOver = viewport()->rect().contains(event->position().toPoint());
    m_bButtonHeld = (event->buttons() & Qt::LeftButton) != 0;
}

void CScrollArea::RefreshPointer()
{
    if (!m_pView || !m_bPointerOver || m_bButtonHeld || !viewport()->isVisible())
        return;
    // Held elsewhere since (a press that this view never saw released): no rest.
    if (QApplication::mouseButtons() & Qt::LeftButton)
        return;
    // The window may have moved since: the pointer must still be over this plot, with no
    // other window on top of it there.
    const QPoint pos = viewport()->mapFromGlobal(m_pointer);
    if (!viewport()->rect().contains(pos) || QApplication::widgetAt(m_pointer) != viewport())
        return;
    // A key's scroll may bring this move: its default processing is not the key's.
    QKeyEvent* pKey = std::exchange(m_pCurrentKeyEvent, nullptr);
    m_pView->OnMouseMove(0, CPoint {pos.x(), pos.y()});
    m_pCurrentKeyEvent = pKey;
}

void CScrollArea::mousePressEvent(QMouseEvent* event)
{
    TrackPointer(event);
    if (event->button() == Qt::LeftButton)
        Dispatch(event, &CScrollView::OnLButtonDown);
    else
        event->ignore();
}

void CScrollArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

void CScrollArea::mouseMoveEvent(QMouseEvent* event)
{
    TrackPointer(event);
    Dispatch(event, &CScrollView::OnMouseMove);
    FollowDrag(event);
}

void CScrollArea::mouseReleaseEvent(QMouseEvent* event)
{
    m_autoScroll.stop();
    TrackPointer(event);
    if (event->button() == Qt::LeftButton)
        Dispatch(event, &CScrollView::OnLButtonUp);
    else
        event->ignore();
}

void CScrollArea::keyPressEvent(QKeyEvent* event)
{
    const UINT nChar = AfxVirtualKeyOf(event->key());
    if (!m_pView || nChar == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Handled unless the view asks for the default processing (CScrollView::Default).
    event->accept();
    QKeyEvent* pOuter = m_pCurrentKeyEvent;
    m_pCurrentKeyEvent = event;
    const CKeyMessageScope message(event->modifiers());
    m_pView->OnKeyDown(nChar, static_cast<UINT>(std::max(1, event->count())), 0);
    m_pCurrentKeyEvent = pOuter;
}

void CScrollArea::DefaultKey()
{
    QKeyEvent* event = m_pCurrentKeyEvent;
    if (!event)
        return;
    m_pCurrentKeyEvent = nullptr;
    QAbstractScrollArea::keyPressEvent(event);
}

bool CScrollArea::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        m_bPointerOver = false;
    if (event->type() == QEvent::Leave && m_pView)
        m_pView->OnMouseLeave();
    return QAbstractScrollArea::viewportEvent(event);
}

UINT CScrollArea::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

void CScrollArea::wheelEvent(QWheelEvent* event)
{
    // A vertical wheel, or a horizontal one where there is no vertical turn.
    const QPoint angle = event->angleDelta();
    const int delta = std::clamp(angle.y() != 0 ? angle.y() : angle.x(), -32768, 32767);
    if (m_pView && delta != 0) {
        const QPointF pos = event->position();
        const CPoint point {int(std::floor(pos.x())), int(std::floor(pos.y()))};
        if (m_pView->OnMouseWheel(
                MouseFlags(event->buttons(), event->modifiers()), short(delta), point)) {
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::wheelEvent(event);
}

void CScrollArea::Dispatch(QMouseEvent* event, void (CScrollView::*handler)(UINT, CPoint))
{
    if (!m_pView) {
        event->ignore();
        return;
    }
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    const QPointF pos = event->position();
    const CPoint point {int(std::floor(pos.x())), int(std::floor(pos.y()))};
    // Handled unless the view asks for the default processing (CScrollView::Default).
    event->accept();
    QMouseEvent* pOuter = m_pCurrentEvent;
    m_pCurrentEvent = event;
    (m_pView.get()->*handler)(flags, point);
    m_pCurrentEvent = pOuter;
}

void CScrollArea::FollowDrag(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const bool bOutside = !viewport()->rect().contains(pos);
    if (!(event->buttons() & Qt::LeftButton) || !bOutside) {
        m_autoScroll.stop();
        return;
    }
    m_dragPointer = pos;
    m_nDragFlags = MK_LBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        m_nDragFlags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        m_nDragFlags |= MK_CONTROL;
    if (!m_autoScroll.isActive())
        m_autoScroll.start();
}

void CScrollArea::AutoScrollStep()
{
    if (!m_pView) {
        m_autoScroll.stop();
        return;
    }
    const QRect client = viewport()->rect();
    const auto toward = [](int p, int low, int high) {
        return p < low ? -kAutoScrollStep : p > high ? kAutoScrollStep : 0;
    };
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const int hBefore = h->value();
    const int vBefore = v->value();
    h->setValue(h->value() + toward(m_dragPointer.x(), client.left(), client.right()));
    v->setValue(v->value() + toward(m_dragPointer.y(), client.top(), client.bottom()));
    if (h->value() == hBefore && v->value() == vBefore)
        return; // at the end: wait for the pointer to come back or the button to go up
    m_pView->OnMouseMove(m_nDragFlags, CPoint {m_dragPointer.x(), m_dragPointer.y()});
}
