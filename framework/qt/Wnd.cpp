// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Wnd.h"

#include <QString>
#include <QWidget>

struct CWnd::Watch
{
    QMetaObject::Connection connection;
};

CWnd::~CWnd()
{
    Attach(nullptr);
}

void CWnd::Attach(QWidget* pWidget)
{
    if (m_pWatch) {
        QObject::disconnect(m_pWatch->connection);
        delete m_pWatch;
        m_pWatch = nullptr;
    }
    m_pWidget = pWidget;
    if (pWidget) {
        // The window system may destroy the widget first (its parent goes); forget it then.
        m_pWatch = new Watch;
        m_pWatch->connection
            = QObject::connect(pWidget, &QObject::destroyed, [this] { m_pWidget = nullptr; });
    }
}

void CWnd::SetWindowText(const CString& text)
{
    if (m_pWidget)
        m_pWidget->setWindowTitle(QString::fromStdString(text));
}

CString CWnd::GetWindowText() const
{
    return m_pWidget ? m_pWidget->windowTitle().toStdString() : CString();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget)
        return FALSE;
    const BOOL bWasVisible = m_pWidget->isVisible() ? TRUE : FALSE;
    switch (nCmdShow) {
    case SW_HIDE:
        m_pWidget->hide();
        break;
    case SW_SHOWMAXIMIZED:
        m_pWidget->showMaximized();
        break;
    default:
        m_pWidget->show();
        break;
    }
    return bWasVisible;
}

void CWnd::UpdateWindow()
{
    if (m_pWidget)
        m_pWidget->update();
}

BOOL CWnd::IsWindowVisible() const
{
    return m_pWidget && m_pWidget->isVisible() ? TRUE : FALSE;
}

void CWnd::GetClientRect(CRect* pRect) const
{
    if (!pRect)
        return;
    *pRect = {};
    if (m_pWidget)
        *pRect = {0, 0, m_pWidget->width(), m_pWidget->height()};
}

void CWnd::Invalidate(BOOL)
{
    if (m_pWidget)
        m_pWidget->update();
}

BOOL CWnd::DestroyWindow()
{
    if (!m_pWidget)
        return FALSE;
    // For a child frame this deletes this object too: nothing may touch members afterwards.
    delete m_pWidget;
    return TRUE;
}
