// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/MDIChildWnd.h"

#include "framework/MDIFrameWnd.h"
#include "framework/ScrollView.h"
#include "framework/WinApp.h"
#include "framework/core/Document.h"
#include "framework/core/Resources.h"
#include "framework/qt/IconFile.h"
#include "framework/qt/MDIChildPrivate.h"
#include "framework/qt/MDIFramePrivate.h"
#include "framework/qt/MdiGeometry.h"
#include "framework/qt/ViewHost.h"
#include "framework/qt/WindowlessRun.h"
#include "framework/qt/WndPrivate.h"

#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QLayout>
#include <QMdiArea>
#include <QStyle>

#include <algorithm>
#include <map>

namespace {

// The size of a window that shows all of pView: its whole plot and the window's frame.
QSize WholeViewSize(QMdiSubWindow* pSub, const CView* pView)
{
    const auto* pScrollView = dynamic_cast<const CScrollView*>(pView);
    if (!pScrollView)
        return {};
    const CSize total = pScrollView->GetTotalSize();
    // The title bar and border are the window's margins once it is polished; the view's own
    // frame lies inside them.
    pSub->ensurePolished();
    const QMargins frame = pSub->contentsMargins();
    const auto* pViewFrame = qobject_cast<const QFrame*>(pSub->widget());
    const int nViewFrame = pViewFrame ? 2 * pViewFrame->frameWidth() : 0;
    return {total.cx + frame.left() + frame.right() + nViewFrame,
        total.cy + frame.top() + frame.bottom() + nViewFrame};
}

// Where a new window goes: the first free cascade position of the area, sized by the one rule
// of MdiNewWindowPlace. The area placed it when it was added, at its size then, beside the
// others; that place is not used.
QRect NewWindowPlace(QMdiArea* pArea, QMdiSubWindow* pNew, QSize wanted)
{
    std::vector<QPoint> occupied;
    for (QMdiSubWindow* pOther : pArea->subWindowList()) {
        if (pOther != pNew && !pOther->isHidden() && !pOther->isMinimized()
            && !pOther->isMaximized())
            occupied.push_back(pOther->pos());
    }
    const int nStep = pNew->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pNew);
    // Before the main window first shows, the area has its size from the layout but its
    // viewport is laid out only on showing: the area's inside is the viewport's size then.
    const QSize area
        = pArea->isVisible() ? pArea->viewport()->size() : pArea->contentsRect().size();
    return MdiNewWindowPlace(area, nStep, wanted, occupied);
}

} // namespace

CMDIChildWnd::CMDIChildWnd()
    : d(std::make_unique<Private>())
{
}

CMDIChildWnd::~CMDIChildWnd()
{
    if (CChildSubWindow* pSub = d->pSubWindow) {
        // Only its window deletes a loaded frame. Deleted otherwise, the frame lets go of the
        // window and asks it to close: the window then destroys the view and itself.
        d->pSubWindow = nullptr;
        pSub->DetachOwner();
        pSub->close();
    }
    if (d->pMainFrame) {
        CMDIFrameWnd::Private* pFrame = AfxPrivateOf(*d->pMainFrame);
        if (pFrame && !pFrame->bDestroying) {
            pFrame->RefreshCaptions();
            pFrame->ArmIdle();
        }
    }
}

namespace {

std::map<CString, QIcon>& Icons()
{
    static std::map<CString, QIcon> icons;
    return icons;
}

void ForgetIcons()
{
    Icons().clear();
}

// One icon object per file for every child window: a new QIcon would render and cache its
// pixmaps again for each window (a batch run opens a window per file). The icons go with the
// application object, as pixmaps must.
const QIcon& SharedIcon(const CString& path)
{
    std::map<CString, QIcon>& icons = Icons();
    const auto it = icons.find(path);
    if (it != icons.end())
        return it->second;
    if (icons.empty())
        qAddPostRoutine(ForgetIcons);
    return icons.emplace(path, AfxLoadIconFile(QString::fromStdString(path))).first->second;
}

} // namespace

BOOL CMDIChildWnd::LoadFrame(
    UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (d->pSubWindow)
        return FALSE;
    auto* pMainFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    if (!pMainFrame && AfxGetApp())
        pMainFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd);
    CMDIFrameWnd::Private* pFramePrivate = pMainFrame ? AfxPrivateOf(*pMainFrame) : nullptr;
    if (!pFramePrivate || !pFramePrivate->pArea || pFramePrivate->bDestroying)
        return FALSE;

    CREATESTRUCT cs;
    cs.style = dwDefaultStyle;
    if (!PreCreateWindow(cs))
        return FALSE;
    m_dwStyle = cs.style;

    auto* pSub = new CChildSubWindow(this);
    const CResourceSet& resources = AfxGetResources();
    if (const auto it = resources.iconPaths.find(nIDResource);
        !AfxIsWindowlessRun() && it != resources.iconPaths.end())
        pSub->setWindowIcon(SharedIcon(it->second));
    pFramePrivate->pArea->addSubWindow(pSub);
    pSub->hide();
    pFramePrivate->Follow(pSub);
    pSub->onLeaving = [pFramePrivate, pSub] { pFramePrivate->BeginLeaving(pSub); };
    pSub->onDestroyedOpen = [pFramePrivate, pSub] { pFramePrivate->Destroyed(pSub); };
    pSub->onClosed = [this, pSub] {
        d->pView = nullptr;
        if (CMDIFrameWnd::Private* pFrame
            = d->pMainFrame ? AfxPrivateOf(*d->pMainFrame) : nullptr) {
            pFrame->ActivatePrevious(pSub);
            pFrame->RefreshCaptions();
            pFrame->ArmIdle();
        }
    };
    d->pSubWindow = pSub;
    d->pMainFrame = pMainFrame;
    AfxAttachWidget(*this, pSub);

    m_pCreateContext = pContext;
    const int nResult = OnCreate(&cs);
    m_pCreateContext = nullptr;
    if (nResult == -1) {
        // The caller still owns this object: take the window away without deleting it.
        d->pSubWindow = nullptr;
        d->pView = nullptr;
        pSub->DetachOwner();
        delete pSub;
        AfxAttachWidget(*this, nullptr);
        return FALSE;
    }
    return TRUE;
}

BOOL CMDIChildWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!pContext || !pContext->m_newView)
        return TRUE;
    std::unique_ptr<CView> pView = pContext->m_newView();
    if (!pView || !d->pSubWindow)
        return FALSE;
    if (pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(pView.get());
    if (auto* pScrollView = dynamic_cast<CScrollView*>(pView.get()))
        pScrollView->SetParentFrame(this);
    CView* pRaw = pView.get();
    QWidget* pViewWindow = AfxCreateViewWindow(pView.release(), d->pSubWindow);
    if (!pViewWindow) {
        delete pRaw;
        return FALSE;
    }
    d->pSubWindow->SetViewWindow(pViewWindow);
    d->pView = pRaw;
    return TRUE;
}

CMenu* CMDIChildWnd::GetMenu() const
{
    return m_pSharedMenu;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    return d->pMainFrame;
}

CView* CMDIChildWnd::GetActiveView() const
{
    if (!d->pSubWindow || !d->pSubWindow->ViewWindow())
        return nullptr;
    return d->pView;
}

CDocument* CMDIChildWnd::GetActiveDocument() const
{
    const CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!d->pSubWindow)
        return;
    const CDocument* pDoc = GetActiveDocument();
    CString caption;
    if (pDoc) {
        caption = pDoc->GetTitle();
        if (bAddToTitle && d->pMainFrame) {
            // "Data1:2" while the document has several windows, numbered in creation order.
            std::vector<CMDIChildWnd*> frames = d->pMainFrame->GetChildren();
            frames.erase(std::remove_if(frames.begin(), frames.end(),
                             [pDoc](CMDIChildWnd* p) { return p->GetActiveDocument() != pDoc; }),
                frames.end());
            const auto it = std::find(frames.begin(), frames.end(), this);
            if (frames.size() > 1 && it != frames.end())
                caption += ":" + std::to_string(it - frames.begin() + 1);
        }
    } else {
        caption = d->strCaption;
    }
    if (caption != d->strCaption || d->pSubWindow->windowTitle().isEmpty()) {
        d->strCaption = caption;
        d->pSubWindow->setWindowTitle(QString::fromStdString(caption));
    }
    if (d->pMainFrame && d->pMainFrame->MDIGetActive() == this)
        d->pMainFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    if (!d->pSubWindow)
        return;
    if (CView* pView = GetActiveView())
        pView->OnInitialUpdate();
    CMDIFrameWnd::Private* pFrame = AfxPrivateOf(*d->pMainFrame);
    if (bMakeVisible) {
        if (pFrame->pWindow && !pFrame->pWindow->isVisible() && pFrame->pWindow->layout())
            pFrame->pWindow->layout()->activate();
        d->pSubWindow->setGeometry(NewWindowPlace(
            pFrame->pArea, d->pSubWindow, WholeViewSize(d->pSubWindow, GetActiveView())));
        d->pSubWindow->show();
        MDIActivate();
    } else {
        d->pSubWindow->hide();
    }
    pFrame->RefreshCaptions();
    pFrame->ArmIdle();
}

void CMDIChildWnd::MDIActivate()
{
    if (!d->pSubWindow || !d->pMainFrame)
        return;
    CMDIFrameWnd::Private* pFrame = AfxPrivateOf(*d->pMainFrame);
    // The program activates it (the Window menu, its file opened again): the user goes to it.
    if (d->pSubWindow->isMinimized())
        d->pSubWindow->showNormal();
    if (pFrame->pArea)
        pFrame->pArea->setActiveSubWindow(d->pSubWindow);
    // The area does not signal a window that was current already.
    pFrame->OnChildActivated();
}

CCommandRoute CMDIChildWnd::GetCommandRoute()
{
    return {GetActiveView(), this, d->pMainFrame, AfxGetApp()};
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    return AfxRouteCmdMsg(GetCommandRoute(), nID, pCmdUI);
}
