// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Wnd.h"

#include "framework/qt/WndPrivate.h"

#include <QString>
#include <QWidget>

// Passes window calls on to the Qt widget kept in the handle. The widget can go before its CWnd,
// so each call looks it up again through AfxWidgetOf; without one, it does nothing and gives back
// FALSE or an empty value.
CWnd::CWnd()
    : m_pHandle(std::make_unique<Handle>())
{
}

CWnd::~CWnd() = default;

CString CWnd::GetWindowText() const
{
    const QWidget* pWidget = AfxWidgetOf(this);
    return pWidget ? pWidget->windowTitle().toStdString() : CString();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    QWidget* pWidget = AfxWidgetOf(this);
    if (!pWidget)
        return FALSE;
    // Read before the switch changes it: the result is the earlier state, not the new one.
    const BOOL bWasVisible = pWidget->isVisible() ? TRUE : FALSE;
    switch (nCmdShow) {
    case SW_HIDE:
        pWidget->hide();
        break;
    case SW_SHOWMAXIMIZED:
        pWidget->showMaximized();
        break;
    default:
        pWidget->show();
        break;
    }
    return bWasVisible;
}

void CWnd::UpdateWindow()
{
    if (QWidget* pWidget = AfxWidgetOf(this))
        pWidget->update();
}

void CWnd::GetClientRect(CRect* pRect) const
{
    if (!pRect)
        return;
    *pRect = {};
    // The origin is the widget's own corner: 640 by 480 gives {0, 0, 640, 480}, wherever the
    // window stands.
    if (const QWidget* pWidget = AfxWidgetOf(this))
        *pRect = {0, 0, pWidget->width(), pWidget->height()};
}

void CWnd::Invalidate(BOOL)
{
    if (QWidget* pWidget = AfxWidgetOf(this))
        pWidget->update();
}

BOOL CWnd::DestroyWindow()
{
    QWidget* pWidget = AfxWidgetOf(this);
    if (!pWidget)
        return FALSE;
    // For a child frame this deletes this object too: nothing may touch members afterwards.
    delete pWidget;
    return TRUE;
}
