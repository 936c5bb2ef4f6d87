// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/Wnd.h"

#include <QPointer>
#include <QWidget>

// The window system object of a CWnd: set by the layer when it creates the widget, and null
// again once the widget is destroyed (its parent may go first).
struct CWnd::Handle
{
    QPointer<QWidget> pWidget;
};

inline CWnd::Handle& AfxHandleOf(const CWnd& wnd)
{
    return *wnd.m_pHandle;
}

// The widget of pWnd; nullptr for a null pWnd and for a window whose widget does not exist.
inline QWidget* AfxWidgetOf(const CWnd* pWnd)
{
    return pWnd ? AfxHandleOf(*pWnd).pWidget.data() : nullptr;
}

// Makes pWidget the window system object of wnd (nullptr: it has none any more), for the
// layer's frames, bars and dialogs as they make their widgets or let go of them.
inline void AfxAttachWidget(CWnd& wnd, QWidget* pWidget)
{
    AfxHandleOf(wnd).pWidget = pWidget;
}
