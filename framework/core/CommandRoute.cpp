// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/CommandRoute.h"

#include "framework/core/CmdTarget.h"
#include "framework/core/CmdUI.h"
#include "framework/core/Document.h"
#include "framework/core/View.h"

namespace {

CView* g_pRoutingView = nullptr;

// Sets the routing view for one route and puts back the outer one (a handler's events may
// route other commands meanwhile). It writes only this file's pointer, never an object of the
// route: a handler may have destroyed its view or document by the time it returns.
class CRoutingViewScope
{
public:
    explicit CRoutingViewScope(CView* pView)
        : m_pOuter(g_pRoutingView)
    {
        g_pRoutingView = pView;
    }
    ~CRoutingViewScope() { g_pRoutingView = m_pOuter; }
    CRoutingViewScope(const CRoutingViewScope&) = delete;
    CRoutingViewScope& operator=(const CRoutingViewScope&) = delete;

private:
    CView* m_pOuter;
};

} // namespace

BOOL AfxRouteCmdMsg(const CCommandRoute& route, UINT nID, CCmdUI* pCmdUI)
{
    const CRoutingViewScope scope(route.pView);
    // Frames route further in their OnCmdMsg, so each object is asked for its own table only.
    CDocument* pDoc = route.pView ? route.pView->GetDocument() : nullptr;
    for (CCmdTarget* pTarget : {static_cast<CCmdTarget*>(route.pView),
             static_cast<CCmdTarget*>(pDoc), route.pChildFrame, route.pMainFrame, route.pApp}) {
        if (pTarget && pTarget->DispatchOwnTable(nID, pCmdUI))
            return TRUE;
    }
    return FALSE;
}

CView* AfxGetRoutingView()
{
    return g_pRoutingView;
}

BOOL AfxIsRoutedCommandEnabled(CCmdTarget* pTarget, UINT nID)
{
    if (!pTarget || nID == 0)
        return FALSE;
    CProbeCmdUI probe(nID);
    if (!pTarget->OnCmdMsg(nID, &probe))
        return FALSE;
    return probe.m_bEnabled ? TRUE : FALSE;
}

BOOL AfxExecuteRoutedCommand(CCmdTarget* pTarget, UINT nID)
{
    if (!AfxIsRoutedCommandEnabled(pTarget, nID))
        return FALSE;
    return pTarget->OnCmdMsg(nID, nullptr);
}
