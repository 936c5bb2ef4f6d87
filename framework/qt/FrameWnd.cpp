// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/FrameWnd.h"

#include "framework/ControlBar.h"
#include "framework/StatusBar.h"
#include "framework/core/Resources.h"
#include "framework/core/View.h"
#include "framework/qt/WndPrivate.h"

#include <QMainWindow>
#include <QToolBar>

#include <algorithm>

namespace {

// Keeps a frame's list of control bars, docks tool bars in its Qt main window and sends message
// texts to the status bar. Bars are found by control ID in the list that AddControlBar and
// RemoveControlBar maintain. Docking combines the sides the frame allows, set by EnableDocking,
// with those of the bar, so EnableDocking has to come before DockControlBar to have an effect on
// it.
Qt::ToolBarAreas ToolBarAreas(DWORD dwAlign)
{
    Qt::ToolBarAreas areas;
    if (dwAlign & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (dwAlign & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    if (dwAlign & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (dwAlign & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    return areas;
}

} // namespace

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The client is made only when there is a create context; without one, creation simply
    // succeeds.
    if (m_pCreateContext && !OnCreateClient(lpCreateStruct, m_pCreateContext))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    return TRUE;
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    const CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

void CFrameWnd::SetMessageText(const CString& text)
{
    if (auto* pBar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR))) {
        // Pane 0 takes messages only if it is a separator, so that a text never overwrites a pane
        // with an ID of its own.
        if (pBar->GetCount() > 0 && pBar->GetItemID(0) == ID_SEPARATOR)
            pBar->SetPaneText(0, text);
    }
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SetMessageText(AfxLoadString(nID));
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* pBar)
{
    auto* pWindow = qobject_cast<QMainWindow*>(AfxWidgetOf(this));
    auto* pToolBar = pBar ? qobject_cast<QToolBar*>(AfxWidgetOf(pBar)) : nullptr;
    if (!pWindow || !pToolBar)
        return;
    // A side must be allowed by both: a bar for top and left in a frame for left and bottom gets
    // left only.
    Qt::ToolBarAreas areas = ToolBarAreas(pBar->GetDockStyle() & m_dwDockStyle);
    pToolBar->setMovable(areas != Qt::NoToolBarArea);
    // With no side in common the bar is fixed at the top. Movability is set before this fallback,
    // which would otherwise make the bar movable.
    if (areas == Qt::NoToolBarArea)
        areas = Qt::TopToolBarArea;
    pToolBar->setAllowedAreas(areas);
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    // The first allowed side in this order wins, so a bar for left and bottom starts at the
    // bottom.
    for (Qt::ToolBarArea candidate :
        {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
        if (areas & candidate) {
            area = candidate;
            break;
        }
    }
    pWindow->addToolBar(area, pToolBar);
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow)
{
    if (pBar && AfxWidgetOf(pBar))
        AfxWidgetOf(pBar)->setVisible(bShow != FALSE);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const
{
    for (CControlBar* pBar : m_controlBars) {
        if (pBar->GetDlgCtrlID() == nID)
            return pBar;
    }
    return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // A bar added twice is listed once.
    if (std::find(m_controlBars.begin(), m_controlBars.end(), pBar) == m_controlBars.end())
        m_controlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    m_controlBars.erase(
        std::remove(m_controlBars.begin(), m_controlBars.end(), pBar), m_controlBars.end());
}
