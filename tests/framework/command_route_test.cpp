// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one route of a command (AfxRouteCmdMsg): the order of its objects, the view it names to
// the handlers, and the rule that runs only an enabled command.

#include "framework/core/CmdTarget.h"
#include "framework/core/CmdUI.h"
#include "framework/core/CommandRoute.h"
#include "framework/core/Document.h"
#include "framework/core/View.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Command n is in the tables of the n-th object of the route and of every object after it:
// view 1; document 1-2; child frame 1-3; main frame 1-4; application 1-5. So the object that
// runs it is the first one on the route that has it, and an object asked out of turn shows.
// kDisabledCmd's update disables it; kSilentCmd's never calls Enable.
enum : UINT { kView = 1, kDoc, kChild, kMain, kApp, kDisabledCmd, kSilentCmd };

// Who ran what, in order.
std::string g_log;
// What the document's command handler does last, which may be to destroy the document.
std::function<void()> g_onDocCommand;

class RouteView : public CView
{
public:
    void OnDraw(CDC*) override { }
    void OnCommand() { g_log += "view "; }

    DECLARE_COMMAND_TABLE()
};

BEGIN_COMMAND_TABLE(RouteView, CView)
ON_COMMAND(kView, OnCommand)
END_COMMAND_TABLE()

class RouteDoc : public CDocument
{
public:
    RouteDoc() { m_bAutoDelete = FALSE; }

    // The routing view the last handler saw.
    CView* m_pSeen = nullptr;

    void OnCommand()
    {
        g_log += "doc ";
        m_pSeen = AfxGetRoutingView();
        if (g_onDocCommand)
            g_onDocCommand();
    }
    void OnUpdateCommand(CCmdUI* pCmdUI)
    {
        g_log += "doc-update ";
        m_pSeen = AfxGetRoutingView();
        pCmdUI->Enable(TRUE);
    }
    void OnDisabled() { g_log += "doc-disabled "; }
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnSilent() { g_log += "doc-silent "; }
    void OnUpdateSilent(CCmdUI*) { }

    DECLARE_COMMAND_TABLE()
};

BEGIN_COMMAND_TABLE(RouteDoc, CDocument)
ON_COMMAND(kView, OnCommand)
ON_COMMAND_AND_UPDATE(kDoc, OnCommand, OnUpdateCommand)
ON_COMMAND_AND_UPDATE(kDisabledCmd, OnDisabled, OnUpdateDisabled)
ON_COMMAND_AND_UPDATE(kSilentCmd, OnSilent, OnUpdateSilent)
END_COMMAND_TABLE()

// A frame or the application, which takes the commands up to nLast. Its OnCmdMsg routes
// further, as a frame's does: the route must ask its table alone, or it would go round for
// ever.
class RouteTarget : public CCmdTarget
{
public:
    RouteTarget(const char* pszName, UINT nLast)
        : m_pszName(pszName)
        , m_nLast(nLast)
    {
    }
    BOOL OnCmdMsg(UINT, CCmdUI*) override
    {
        ADD_FAILURE() << m_pszName << ": the route went through OnCmdMsg";
        return FALSE;
    }

protected:
    BOOL DispatchOwnTable(UINT nID, CCmdUI* pCmdUI) override
    {
        if (nID == 0 || nID > m_nLast)
            return FALSE;
        if (pCmdUI)
            pCmdUI->Enable(TRUE);
        else
            g_log += std::string(m_pszName) + " ";
        return TRUE;
    }

private:
    const char* m_pszName;
    UINT m_nLast;
};

// A view's window: a view with a document, and the objects around them.
class CommandRouteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        g_onDocCommand = nullptr;
        m_doc.AddView(&m_view);
    }
    void TearDown() override
    {
        g_onDocCommand = nullptr;
        m_doc.RemoveView(&m_view);
        EXPECT_EQ(AfxGetRoutingView(), nullptr);
    }

    std::string Run(const CCommandRoute& route, UINT nID)
    {
        g_log.clear();
        const BOOL bTaken = AfxRouteCmdMsg(route, nID, nullptr);
        EXPECT_EQ(bTaken != FALSE, !g_log.empty()) << nID;
        return g_log;
    }

    RouteDoc m_doc;
    RouteView m_view;
    RouteTarget m_child {"child", kChild};
    RouteTarget m_main {"main", kMain};
    RouteTarget m_app {"app", kApp};
};

struct OrderCase
{
    UINT nID;
    const char* window; // a document window's route: view, document, child, main, application
    const char* batch; // a batch run's: view, document, application
    const char* noChild; // the main frame's with no child window: main frame, application
    const char* noDoc; // a view without a document in a window
};

TEST_F(CommandRouteTest, TheFirstObjectOnTheRouteThatHasTheCommandRunsIt)
{
    RouteView lone;
    const OrderCase cases[] = {
        {kView, "view ", "view ", "main ", "view "},
        {kDoc, "doc ", "doc ", "main ", "child "},
        {kChild, "child ", "app ", "main ", "child "},
        {kMain, "main ", "app ", "main ", "main "},
        {kApp, "app ", "app ", "app ", "app "},
        {99, "", "", "", ""},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(Run({&m_view, &m_child, &m_main, &m_app}, c.nID), c.window) << c.nID;
        EXPECT_EQ(Run({&m_view, nullptr, nullptr, &m_app}, c.nID), c.batch) << c.nID;
        EXPECT_EQ(Run({nullptr, nullptr, &m_main, &m_app}, c.nID), c.noChild) << c.nID;
        EXPECT_EQ(Run({&lone, &m_child, &m_main, &m_app}, c.nID), c.noDoc) << c.nID;
    }
    // An update takes the same way and runs no command handler.
    CCmdUI ui(kDoc);
    g_log.clear();
    EXPECT_TRUE(AfxRouteCmdMsg({&m_view, &m_child, &m_main, &m_app}, kDoc, &ui));
    EXPECT_EQ(g_log, "doc-update ");
}

// The document's handlers see the view the command came through, in its update and in its
// command; a command offered to the document directly has none. A route inside a handler (the
// events a long command lets run) puts the outer view back when it ends.
TEST_F(CommandRouteTest, HandlersSeeTheViewTheCommandCameThrough)
{
    RouteView other;
    m_doc.AddView(&other);
    const CCommandRoute route {&m_view, &m_child, &m_main, &m_app};
    CCmdUI ui(kDoc);
    EXPECT_TRUE(AfxRouteCmdMsg(route, kDoc, &ui));
    EXPECT_EQ(m_doc.m_pSeen, &m_view);

    m_doc.m_pSeen = nullptr;
    CView* pInside = nullptr;
    g_onDocCommand = [&] {
        AfxRouteCmdMsg({&other, nullptr, nullptr, &m_app}, kApp, nullptr);
        pInside = AfxGetRoutingView();
    };
    EXPECT_TRUE(AfxRouteCmdMsg(route, kDoc, nullptr));
    EXPECT_EQ(m_doc.m_pSeen, &m_view);
    EXPECT_EQ(pInside, &m_view);
    EXPECT_EQ(AfxGetRoutingView(), nullptr);

    g_onDocCommand = nullptr;
    m_doc.OnCmdMsg(kDoc, nullptr);
    EXPECT_EQ(m_doc.m_pSeen, nullptr);
    m_doc.RemoveView(&other);
}

// A handler may destroy its own document and view (File Close does): the route touches
// neither afterwards (the sanitizer build sees any access).
TEST_F(CommandRouteTest, AHandlerMayDestroyItsDocumentAndView)
{
    auto pDoc = std::make_unique<RouteDoc>();
    auto pView = std::make_unique<RouteView>();
    pDoc->AddView(pView.get());
    g_onDocCommand = [&] {
        pView.reset(); // leaves the document
        pDoc.reset();
    };
    EXPECT_TRUE(AfxRouteCmdMsg({pView.get(), &m_child, &m_main, &m_app}, kDoc, nullptr));
    EXPECT_EQ(pDoc, nullptr);
}

struct EnableCase
{
    UINT nID;
    bool bEnabled;
    const char* log; // what AfxExecuteRoutedCommand ran
};

// A command runs only when an object on the route takes its update and leaves it enabled: an
// update that never calls Enable leaves it enabled, a command handler without an update is
// enabled, and a command no object takes is disabled.
TEST_F(CommandRouteTest, OnlyAnEnabledCommandRuns)
{
    // A target whose OnCmdMsg is the route, as a frame's and a batch run's are.
    class Router : public CCmdTarget
    {
    public:
        explicit Router(CCommandRoute route)
            : m_route(route)
        {
        }
        BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override
        {
            return AfxRouteCmdMsg(m_route, nID, pCmdUI);
        }

    private:
        CCommandRoute m_route;
    } router({&m_view, &m_child, &m_main, &m_app});
    const EnableCase cases[] = {
        {kDoc, true, "doc-update doc "},
        {kChild, true, "child "},
        {kDisabledCmd, false, ""},
        {kSilentCmd, true, "doc-silent "},
        {99, false, ""},
        {0, false, ""},
    };
    for (const EnableCase& c : cases) {
        g_log.clear();
        EXPECT_EQ(AfxIsRoutedCommandEnabled(&router, c.nID) != FALSE, c.bEnabled) << c.nID;
        g_log.clear();
        EXPECT_EQ(AfxExecuteRoutedCommand(&router, c.nID) != FALSE, c.bEnabled) << c.nID;
        EXPECT_EQ(g_log, c.log) << c.nID;
    }
    EXPECT_FALSE(AfxIsRoutedCommandEnabled(nullptr, kDoc));
}

} // namespace
