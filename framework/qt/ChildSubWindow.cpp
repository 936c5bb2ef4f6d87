// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/ChildSubWindow.h"

#include "framework/qt/MDIChildPrivate.h"

#include <QCloseEvent>
#include <QEvent>

// Ties an MDI child object and its view's window to the life of one QMdiSubWindow. A close runs
// onLeaving, then the base handler, and if that accepts, destroys the view and runs onClosed.
// m_bClosing then keeps the destructor from calling onDestroyedOpen.
CChildSubWindow::CChildSubWindow(CMDIChildWnd* pOwner)
    : m_pOwner(pOwner)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

CChildSubWindow::~CChildSubWindow()
{
    if (!m_bClosing && onDestroyedOpen)
        onDestroyedOpen();
    m_bClosing = true;
    DestroyViewWindow();
    if (CMDIChildWnd* pOwner = m_pOwner) {
        // Both links are cleared before the delete, so nothing it runs can find this window
        // through them.
        m_pOwner = nullptr;
        AfxPrivateOf(*pOwner)->pSubWindow = nullptr;
        delete pOwner;
    }
}

void CChildSubWindow::SetViewWindow(QWidget* pViewWindow)
{
    m_pViewWindow = pViewWindow;
    setWidget(pViewWindow);
}

void CChildSubWindow::DestroyViewWindow()
{
    if (QWidget* pViewWindow = m_pViewWindow) {
        m_pViewWindow = nullptr;
        setWidget(nullptr);
        delete pViewWindow;
    }
}

void CChildSubWindow::closeEvent(QCloseEvent* pEvent)
{
    if (m_bClosing) {
        pEvent->accept();
        return;
    }
    if (onLeaving)
        onLeaving();
    QMdiSubWindow::closeEvent(pEvent);
    if (!pEvent->isAccepted())
        return;
    m_bClosing = true;
    DestroyViewWindow();
    if (onClosed)
        onClosed();
}

void CChildSubWindow::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::WindowStateChange && isMinimized() && onLeaving) {
        const auto* pChange = static_cast<QWindowStateChangeEvent*>(pEvent);
        // A state change of a window that was minimised already is not another leaving.
        if (!pChange->oldState().testFlag(Qt::WindowMinimized))
            onLeaving();
    }
    QMdiSubWindow::changeEvent(pEvent);
}
