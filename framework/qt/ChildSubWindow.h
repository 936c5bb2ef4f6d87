// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

class CMDIChildWnd;

// The window of a CMDIChildWnd: it owns that object and the view's window. Closing it
// destroys the view at once (so a document goes with its last window without waiting for
// the event loop), then the window itself later (WA_DeleteOnClose); its destruction deletes
// the CMDIChildWnd.
class CChildSubWindow : public QMdiSubWindow
{
public:
    explicit CChildSubWindow(CMDIChildWnd* pOwner);
    ~CChildSubWindow() override;

    CMDIChildWnd* Owner() const { return m_pOwner; }
    // The object no longer belongs to this window (it is being deleted, or its creation failed).
    void DetachOwner() { m_pOwner = nullptr; }
    // Whether the window has closed and only waits to be deleted.
    bool IsClosing() const { return m_bClosing; }

    // Hosts the view's window; this window destroys it.
    void SetViewWindow(QWidget* pViewWindow);
    QWidget* ViewWindow() const { return m_pViewWindow; }
    // Destroys the view's window, and with it the view.
    void DestroyViewWindow();

    // Called once the window has closed.
    std::function<void()> onClosed;
    // Called when the window is about to close or to be minimised, before the area moves the
    // activation on.
    std::function<void()> onLeaving;
    // Called when the window is destroyed without having closed.
    std::function<void()> onDestroyedOpen;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    CMDIChildWnd* m_pOwner;
    QPointer<QWidget> m_pViewWindow;
    bool m_bClosing = false;
};
