// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QTimer>

#include <memory>

class CScrollView;
class QKeyEvent;
class QMouseEvent;
class QScrollBar;
class QWheelEvent;

// The window of a CScrollView. It owns the view and destroys it with itself. Scroll bar
// ranges follow the view's total size less the viewport's; painting is one OnDraw on the
// viewport, never preceded by a background fill; left-button presses, moves and releases go
// to the view's handlers in viewport (client) coordinates, and after a press the moves and the
// release keep coming to this view even outside it. Moves without a button come too, and the
// view hears when the pointer leaves. When the plot moves under a pointer at rest over the
// viewport with no button held (any scroll, a resize), the view gets a move without a button
// at the pointer's place, as if the pointer had moved there. The keys with a virtual key
// (arrows, Home, End, Page Up, Page Down) go to the view's OnKeyDown, whose default
// processing is the scroll area's own: the arrows and Page Up/Down scroll. A wheel turn goes
// to the view's OnMouseWheel first, and scrolls only when the view leaves it.
class CScrollArea : public QAbstractScrollArea
{
public:
    CScrollArea(std::unique_ptr<CScrollView> pView, QWidget* pParent);
    ~CScrollArea() override;

    // Lets go of the view without destroying it (the view is being destroyed elsewhere).
    void ReleaseView();
    // Ranges and steps from the view's scroll sizes and the viewport's size.
    void UpdateScrollBars();
    // The mouse event being handled now, or nullptr.
    QMouseEvent* GetCurrentMouseEvent() const { return m_pCurrentEvent; }
    // The scroll area's own handling of the key event being handled now, if any, and if it has
    // not had it yet.
    void DefaultKey();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Tells the view when the pointer leaves the viewport.
    bool viewportEvent(QEvent* event) override;

private:
    // The MK_ flags of the buttons and modifiers given.
    static UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void Dispatch(QMouseEvent* event, void (CScrollView::*handler)(UINT, CPoint));
    // While the left button drags beyond the viewport's edge, the view scrolls toward the
    // pointer at a steady pace and the view gets a move at the pointer after each step.
    void FollowDrag(QMouseEvent* event);
    void AutoScrollStep();
    // Notes where the pointer is and whether the left button is held.
    void TrackPointer(const QMouseEvent* event);
    // The plot moved under the pointer: a move without a button where it rests, if it rests
    // over the viewport with no button held.
    void RefreshPointer();
    // The view's page step along bar's direction.
    int PageStepOf(const QScrollBar* bar) const;

    std::unique_ptr<CScrollView> m_pView;
    QMouseEvent* m_pCurrentEvent = nullptr;
    QKeyEvent* m_pCurrentKeyEvent = nullptr;
    QTimer m_autoScroll;
    QPoint m_dragPointer; // the pointer's last place in viewport coordinates
    UINT m_nDragFlags = 0;
    QPoint m_pointer; // the pointer's last place in global coordinates
    bool m_bPointerOver = false; // ... lies over the viewport
    bool m_bButtonHeld = false; // the left button is down since a press on this view

public:
    // Pixels and milliseconds of one autoscroll step.
    static constexpr int kAutoScrollStep = 8;
    static constexpr int kAutoScrollInterval = 25;
};
