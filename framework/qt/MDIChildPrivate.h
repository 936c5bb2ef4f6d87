// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/MDIChildWnd.h"
#include "framework/qt/ChildSubWindow.h"

#include <QPointer>

// The window system objects of a CMDIChildWnd.
struct CMDIChildWnd::Private
{
    CMDIFrameWnd* pMainFrame = nullptr;
    CChildSubWindow* pSubWindow = nullptr; // null once the window is gone
    CView* pView = nullptr; // valid while the view's window lives
    CString strCaption;
};

inline CMDIChildWnd::Private* AfxPrivateOf(const CMDIChildWnd& object)
{
    return object.d.get();
}
