// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/Wnd.h"

#include <functional>
#include <memory>
#include <vector>

class CDocument;
class CView;
class CControlBar;

struct CREATESTRUCT
{
    DWORD style = 0;
    CString lpszName;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// What a frame needs to create its view: the document and a maker of views.
struct CCreateContext
{
    CDocument* m_pCurrentDoc = nullptr;
    std::function<std::unique_ptr<CView>()> m_newView;
};

// A frame window: a top-level main window or a document child window.
class CFrameWnd : public CWnd
{
public:
    // Creates the window from resource nIDResource (menu, accelerators, icon, title).
    // PreCreateWindow and then OnCreate run inside; FALSE when either fails.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd = nullptr,
        CCreateContext* pContext = nullptr)
        = 0;
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // The window exists; returns 0 to go on or -1 to fail the creation. The base makes the
    // client (OnCreateClient) when LoadFrame was given a creation context.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Makes the frame's view from pContext; FALSE fails the creation. The base makes nothing.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    virtual CView* GetActiveView() const { return nullptr; }
    virtual CDocument* GetActiveDocument() const;
    // Recomputes the caption from the active document's title.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle) { (void)bAddToTitle; }

    // Docking of tool bars: which sides of this frame accept them, and docking one there.
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar);
    // Shows text in the message pane of this frame's status bar, over its idle text until the
    // next call; the prompts of menu items and buttons still show over it. Nothing without a
    // status bar.
    void SetMessageText(const CString& text);
    // The same with string nID of the string table (AFX_IDS_IDLEMESSAGE: "Ready").
    void SetMessageText(UINT nID);
    // Shows or hides a control bar of this frame.
    void ShowControlBar(CControlBar* pBar, BOOL bShow);
    // The bar with child id nID (AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR), or nullptr.
    CControlBar* GetControlBar(UINT nID) const;
    // Every bar of this frame, in the order they were created.
    const std::vector<CControlBar*>& GetControlBars() const { return m_controlBars; }

protected:
    friend class CControlBar;
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);

    DWORD m_dwDockStyle = 0;
    DWORD m_dwStyle = 0;
    // The context LoadFrame was given, while OnCreate runs.
    CCreateContext* m_pCreateContext = nullptr;

private:
    std::vector<CControlBar*> m_controlBars;
};
