// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests of the whole program in this process share: a fixture for CTavinApp on the
// offscreen platform, and the example files.

#include "app/TavinApp.h"
#include "framework/WinApp.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class CMainFrame;
class CMDIChildWnd;
class CTavinDoc;
class CTavinView;
class QAction;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Base of the tests that start the application in this process; a test makes m_pApp and
// starts it. SetUp installs the program's resources and a message-box hook that answers IDOK
// and keeps every message in m_messages. TearDown destroys the application, puts the previous
// hook back, runs the deferred deletes and fails the test for each top-level widget left that
// IsLeftBehind counts.
class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Whether a top-level widget still there after the application went counts as left
    // behind: every one unless a test says otherwise.
    virtual bool IsLeftBehind(const QWidget* pWidget) const;

    CMainFrame* Frame() const;
    // The main frame's window; nullptr while there is no main frame.
    QMainWindow* Window() const;
    // The main window's area of document windows.
    QMdiArea* Area() const;
    const std::vector<CDocument*>& Documents() const;
    // The action of the tool bar's button of nID; nullptr when the bar has none.
    QAction* ButtonAction(UINT nID) const;

    // A document window's sub-window, view, document and the viewport its plot is drawn in.
    static QMdiSubWindow* SubWindowOf(const CMDIChildWnd* pChild);
    static CTavinView* ViewOf(const CMDIChildWnd* pChild);
    static CTavinDoc* DocOf(const CMDIChildWnd* pChild);
    static QWidget* ViewportOf(const CMDIChildWnd* pChild);

    // Lets the event loop run: pending paints, and the idle update of the bars.
    static void Idle();
    // The active document window, its view and its document; nullptr when none is active.
    CMDIChildWnd* Active() const;
    CTavinView* ActiveView() const { return ViewOf(Active()); }
    CTavinDoc* ActiveDoc() const { return DocOf(Active()); }

    std::unique_ptr<CTavinApp> m_pApp;
    std::vector<CString> m_messages;

private:
    AfxMessageBoxHook m_oldHook;
};

// The absolute path of the example file name.
QString ExamplePath(const char* name);
