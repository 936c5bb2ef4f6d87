// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/MDIFrameWnd.h"
#include "framework/core/AfxRes.h"

#include "framework/ControlBar.h"
#include "framework/MDIChildWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/WinApp.h"
#include "framework/core/Document.h"
#include "framework/core/Resources.h"
#include "framework/qt/ChildSubWindow.h"
#include "framework/qt/IconFile.h"
#include "framework/qt/MDIFramePrivate.h"
#include "framework/qt/MdiGeometry.h"
#include "framework/qt/WindowlessRun.h"
#include "framework/qt/WndPrivate.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>

#include <algorithm>

BEGIN_COMMAND_TABLE(CMDIFrameWnd, CFrameWnd)
ON_COMMAND_AND_UPDATE(ID_WINDOW_NEW, OnWindowNew, OnUpdateMDIWindowCmd)
ON_COMMAND_AND_UPDATE(ID_WINDOW_CASCADE, OnWindowCascade, OnUpdateMDIWindowCmd)
ON_COMMAND_AND_UPDATE(ID_WINDOW_TILE_HORZ, OnWindowTile, OnUpdateMDIWindowCmd)
ON_COMMAND_AND_UPDATE(ID_WINDOW_ARRANGE, OnWindowArrange, OnUpdateMDIWindowCmd)
ON_COMMAND_AND_UPDATE(ID_VIEW_TOOLBAR, OnViewToolbar, OnUpdateControlBarMenu)
ON_COMMAND_AND_UPDATE(ID_VIEW_STATUS_BAR, OnViewStatusBar, OnUpdateControlBarMenu)
END_COMMAND_TABLE()

namespace {

CString FirstField(const CString& text)
{
    return text.substr(0, text.find('\n'));
}

} // namespace

CMDIFrameWnd::CMDIFrameWnd()
    : d(std::make_unique<Private>(this))
{
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    d->Destroy();
}

void CMDIFrameWnd::Private::Destroy()
{
    if (bDestroying)
        return;
    bDestroying = true;
    // The area reports a null activation while it is torn down: nobody may listen by then.
    if (pArea)
        QObject::disconnect(pArea, nullptr, nullptr, nullptr);
    pIdle.reset();
    if (pArea) {
        for (QMdiSubWindow* pSub : pArea->subWindowList())
            delete pSub;
    }
    if (auto* pQtMenu = dynamic_cast<CQtMenu*>(pActiveMenu); pQtMenu && pWindow)
        pQtMenu->Uninstall(pWindow->menuBar());
    pActiveMenu = nullptr;
    history.clear();
    if (pWindow) {
        pWindow->onDestroying = nullptr;
        pWindow->onCloseRequested = nullptr;
        pWindow->onFilesDropped = nullptr;
        if (!bWindowDying)
            delete pWindow;
    }
    accelerators.clear();
    pDefaultMenu.reset();
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd*, CCreateContext*)
{
    if (d->pWindow)
        return FALSE;
    const CResourceSet& resources = AfxGetResources();
    d->nIDResource = nIDResource;
    d->strTitle = FirstField(AfxLoadString(nIDResource));
    if (d->strTitle.empty() && AfxGetApp())
        d->strTitle = AfxGetApp()->GetAppName();

    CREATESTRUCT cs;
    cs.style = dwDefaultStyle;
    cs.lpszName = d->strTitle;
    if (!PreCreateWindow(cs))
        return FALSE;
    m_dwStyle = cs.style;
    d->strTitle = cs.lpszName;

    auto* pWindow = new CFrameMainWindow;
    d->pWindow = pWindow;
    d->pArea = new QMdiArea(pWindow);
    // A window reaching outside the area (the main window was made smaller) stays reachable.
    d->pArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->pArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pWindow->setCentralWidget(d->pArea);
    if (const auto it = resources.iconPaths.find(nIDResource);
        !AfxIsWindowlessRun() && it != resources.iconPaths.end()) {
        // The application's icon too: a document window made without one of its own would
        // ask the style for Qt's default, read from a file in a way that loads every image
        // plugin.
        const QIcon icon = AfxLoadIconFile(QString::fromStdString(it->second));
        pWindow->setWindowIcon(icon);
        if (QApplication::windowIcon().isNull())
            QApplication::setWindowIcon(icon);
    }
    if (cs.cx > 0 && cs.cy > 0) {
        pWindow->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    } else if (const QScreen* pScreen = QGuiApplication::primaryScreen()) {
        pWindow->resize(pScreen->availableGeometry().size() * 3 / 4);
    }
    AfxAttachWidget(*this, pWindow);

    const auto menu = resources.menus.find(nIDResource);
    d->pDefaultMenu = std::make_unique<CQtMenu>(
        menu != resources.menus.end() ? menu->second : CMenuResource {});
    if (const auto keys = resources.accelerators.find(nIDResource);
        keys != resources.accelerators.end()) {
        for (const CAcceleratorResource& key : keys->second) {
            // Every accelerator is an action of the main window itself: a shortcut of an action
            // that sits only in a menu off the bar would never fire.
            auto* pAction = new QAction(pWindow);
            pAction->setShortcut(QKeySequence(QString::fromStdString(key.strKey)));
            pAction->setShortcutContext(Qt::WindowShortcut);
            const UINT nID = key.nID;
            QObject::connect(
                pAction, &QAction::triggered, pAction, [this, nID] { ExecuteCommand(nID); });
            pWindow->addAction(pAction);
            d->accelerators.push_back(pAction);
        }
    }

    pWindow->onDestroying = [this] {
        d->bWindowDying = true;
        d->Destroy();
    };
    pWindow->onCloseRequested = [this] {
        // The profile is written while the window still shows: after the last window the
        // process has nothing left to do.
        if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this)
            pApp->SaveStdProfileSettings();
        if (d->pArea)
            d->pArea->closeAllSubWindows();
        return GetChildren().empty();
    };
    pWindow->onFilesDropped = [](const QStringList& paths) {
        if (CWinApp* pApp = AfxGetApp()) {
            for (const QString& path : paths)
                pApp->OpenDocumentFile(path.toStdString().c_str());
        }
    };
    QObject::connect(d->pArea, &QMdiArea::subWindowActivated, pWindow, [this](QMdiSubWindow* pSub) {
        if (pSub) {
            auto& history = d->history;
            history.erase(std::remove(history.begin(), history.end(), pSub), history.end());
            history.emplace_back(pSub);
        }
        const bool bChosen = pSub && pSub == d->pChosen;
        if (!bChosen)
            d->pChosen = nullptr;
        // A press on a window's icon makes the area activate it, but that press only picks the
        // icon: the one used before stays active (the icon's restore button brings the window
        // back). After the area's own handling of the press.
        if (pSub && pSub->isMinimized() && !bChosen) {
            QMetaObject::invokeMethod(
                d->pArea,
                [this, pIcon = QPointer<QMdiSubWindow>(pSub)] {
                    if (pIcon && pIcon->isMinimized() && pIcon != d->pChosen && d->pArea
                        && d->pArea->currentSubWindow() == pIcon)
                        d->ActivateLastUsed(pIcon);
                },
                Qt::QueuedConnection);
        }
        d->OnChildActivated();
    });
    d->pIdle = std::make_unique<CIdleUpdater>([this] { OnIdleUpdateCmdUI(); });

    SetActiveMenu(nullptr);
    if (OnCreate(&cs) == -1) {
        d->Destroy();
        AfxAttachWidget(*this, nullptr);
        d = std::make_unique<Private>(this);
        return FALSE;
    }
    OnUpdateFrameTitle(TRUE);
    d->ArmIdle();
    return TRUE;
}

CMenu* CMDIFrameWnd::GetMenu() const
{
    return d->pActiveMenu;
}

CMenu* CMDIFrameWnd::GetDefaultMenu() const
{
    return d->pDefaultMenu.get();
}

void CMDIFrameWnd::SetActiveMenu(CMenu* pMenu)
{
    if (!d->pWindow || d->bDestroying)
        return;
    CMenu* pTarget = pMenu ? pMenu : d->pDefaultMenu.get();
    auto* pQtMenu = dynamic_cast<CQtMenu*>(pTarget);
    QMenuBar* pBar = d->pWindow->menuBar();
    if (!pQtMenu || (pTarget == d->pActiveMenu && pQtMenu->GetInstalledBar() == pBar))
        return;
    if (auto* pOld = dynamic_cast<CQtMenu*>(d->pActiveMenu))
        pOld->Uninstall(pBar);
    // The bar keeps its place: its content changes, the menus stay alive.
    pQtMenu->Install(pBar, this);
    d->pActiveMenu = pTarget;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    if (!d->pArea || d->bDestroying)
        return nullptr;
    // The current window, not the active one: the area has no active window while another
    // top-level window (a dialog, a message box) has the focus.
    auto* pSub = dynamic_cast<CChildSubWindow*>(d->pArea->currentSubWindow());
    // A minimised window counts too: it stays active until another window is activated.
    if (!pSub || pSub->IsClosing())
        return nullptr;
    return pSub->Owner();
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildren() const
{
    std::vector<CMDIChildWnd*> children;
    if (!d->pArea || d->bDestroying)
        return children;
    for (QMdiSubWindow* pSubWindow : d->pArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* pSub = dynamic_cast<CChildSubWindow*>(pSubWindow);
        if (pSub && !pSub->IsClosing() && pSub->Owner())
            children.push_back(pSub->Owner());
    }
    return children;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    const CMDIChildWnd* pChild = MDIGetActive();
    return pChild ? pChild->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const
{
    const CMDIChildWnd* pChild = MDIGetActive();
    return pChild ? pChild->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!d->pWindow || d->bDestroying)
        return;
    CString caption = d->strTitle;
    const CMDIChildWnd* pChild = MDIGetActive();
    // A maximised child's title is added by the area itself ("Sorvel - [Data1]").
    const bool bMaximised = pChild && AfxWidgetOf(pChild) && AfxWidgetOf(pChild)->isMaximized();
    if (bAddToTitle && (m_dwStyle & FWS_ADDTOTITLE) && !bMaximised) {
        if (const CDocument* pDoc = GetActiveDocument())
            caption += " - " + pDoc->GetTitle();
    }
    if (caption != d->strCaption) {
        d->strCaption = caption;
        d->pWindow->setWindowTitle(QString::fromStdString(caption));
    }
}

void CMDIFrameWnd::Private::RefreshCaptions()
{
    if (bDestroying)
        return;
    for (CMDIChildWnd* pChild : pOwner->GetChildren())
        pChild->OnUpdateFrameTitle(TRUE);
    pOwner->OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::Private::OnChildActivated()
{
    if (bDestroying)
        return;
    CMDIChildWnd* pChild = pOwner->MDIGetActive();
    pOwner->SetActiveMenu(pChild ? pChild->GetMenu() : nullptr);
    pOwner->OnUpdateFrameTitle(TRUE);
    ArmIdle();
}

CCommandRoute CMDIFrameWnd::GetCommandRoute()
{
    if (CMDIChildWnd* pChild = MDIGetActive())
        return pChild->GetCommandRoute();
    return {nullptr, nullptr, this, AfxGetApp()};
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    return AfxRouteCmdMsg(GetCommandRoute(), nID, pCmdUI);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI()
{
    if (!d->pWindow || d->bDestroying)
        return;
    // A copy: an update handler may not add or remove bars, but the copy keeps this safe.
    const std::vector<CControlBar*> bars = GetControlBars();
    for (CControlBar* pBar : bars)
        pBar->OnUpdateCmdUI(this);
    d->RefreshCaptions();
}

BOOL CMDIFrameWnd::ExecuteCommand(UINT nID)
{
    const BOOL bRan = AfxExecuteRoutedCommand(this, nID);
    d->ArmIdle();
    return bRan;
}

BOOL CMDIFrameWnd::IsCommandEnabled(UINT nID)
{
    return AfxIsRoutedCommandEnabled(this, nID);
}

void CMDIFrameWnd::OnWindowNew()
{
    CDocument* pDoc = GetActiveDocument();
    auto* pTemplate = pDoc ? dynamic_cast<CMultiDocTemplate*>(pDoc->GetDocTemplate()) : nullptr;
    if (!pTemplate)
        return;
    if (CMDIChildWnd* pFrame = pTemplate->CreateNewFrame(pDoc))
        pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
}

void CMDIFrameWnd::Private::Follow(QMdiSubWindow* pSub)
{
    QObject::connect(pSub, &QMdiSubWindow::windowStateChanged, pSub,
        [this, pSub](Qt::WindowStates oldState, Qt::WindowStates newState) {
            if (bDestroying)
                return;
            const bool bWasMinimised = oldState.testFlag(Qt::WindowMinimized);
            const bool bMinimised = newState.testFlag(Qt::WindowMinimized);
            if (bMinimised && !bWasMinimised)
                ActivatePrevious(pSub);
            // A window brought back from its icon is the one the user goes to.
            else if (bWasMinimised && !bMinimised && pArea && pSub->isVisible())
                pArea->setActiveSubWindow(pSub);
            OnChildActivated();
        });
}

void CMDIFrameWnd::Private::BeginLeaving(QMdiSubWindow* pSub)
{
    if (!history.empty() && history.back() == pSub) {
        pLeaving = pSub;
        historyBeforeLeaving = history;
        stackingBeforeLeaving = Stacking();
    }
}

std::vector<QPointer<QMdiSubWindow>> CMDIFrameWnd::Private::Stacking() const
{
    std::vector<QPointer<QMdiSubWindow>> stacking;
    if (pArea) {
        for (QMdiSubWindow* pSub : pArea->subWindowList(QMdiArea::StackingOrder))
            stacking.emplace_back(pSub);
    }
    return stacking;
}

void CMDIFrameWnd::Private::RestoreStacking(const std::vector<QPointer<QMdiSubWindow>>& stacking)
{
    for (const QPointer<QMdiSubWindow>& pSub : stacking) {
        if (pSub && !pSub->isHidden())
            pSub->raise();
    }
    if (QMdiSubWindow* pActive = pArea ? pArea->currentSubWindow() : nullptr)
        pActive->raise();
}

void CMDIFrameWnd::Private::ActivatePrevious(QMdiSubWindow* pSub)
{
    const bool bWasCurrent = pLeaving && pLeaving == pSub;
    if (bWasCurrent)
        history = historyBeforeLeaving;
    const std::vector<QPointer<QMdiSubWindow>> stacking = std::move(stackingBeforeLeaving);
    pLeaving = nullptr;
    historyBeforeLeaving.clear();
    stackingBeforeLeaving.clear();
    // A closed window leaves the history; a minimised one keeps its place for later.
    history.erase(std::remove_if(history.begin(), history.end(),
                      [pSub](const QPointer<QMdiSubWindow>& p) {
                          return !p || (p == pSub && !pSub->isMinimized());
                      }),
        history.end());
    // The area may also have made a window current as it was minimised.
    if (bDestroying || !pArea || (!bWasCurrent && pArea->currentSubWindow() != pSub))
        return;
    const auto* pChild = dynamic_cast<const CChildSubWindow*>(pSub);
    const bool bClosed = !pSub->isVisible() || (pChild && pChild->IsClosing());
    if (bClosed) {
        ActivateLastUsed(pSub);
    } else {
        // Minimised with no other window in view: it stays the active one.
        QMdiSubWindow* pNext = LastUsed(pSub, false);
        Activate(pNext ? pNext : pSub);
    }
    if (bWasCurrent)
        RestoreStacking(stacking);
}

QMdiSubWindow* CMDIFrameWnd::Private::LastUsed(
    const QMdiSubWindow* pExcluded, bool bMinimised) const
{
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        QMdiSubWindow* pCandidate = *it;
        auto* pChild = dynamic_cast<CChildSubWindow*>(pCandidate);
        if (!pCandidate || pCandidate == pExcluded || !pCandidate->isVisible()
            || pCandidate->isMinimized() != bMinimised || (pChild && pChild->IsClosing()))
            continue;
        return pCandidate;
    }
    return nullptr;
}

void CMDIFrameWnd::Private::Activate(QMdiSubWindow* pSub)
{
    if (!pArea)
        return;
    pChosen = pSub;
    pArea->setActiveSubWindow(pSub);
}

void CMDIFrameWnd::Private::ActivateLastUsed(const QMdiSubWindow* pExcluded)
{
    QMdiSubWindow* pNext = LastUsed(pExcluded, false);
    if (!pNext)
        pNext = LastUsed(pExcluded, true);
    // Only pExcluded is left: a press on its icon leaves it active.
    if (!pNext && pExcluded && pExcluded == pArea->currentSubWindow())
        return;
    Activate(pNext);
}

void CMDIFrameWnd::Private::Destroyed(const QMdiSubWindow* pSub)
{
    if (bDestroying || !pArea || history.empty() || history.back() != pSub)
        return;
    // The area moves the activation on only once the window is gone: correct it afterwards,
    // from the history as it was before.
    std::vector<QPointer<QMdiSubWindow>> before = history;
    std::vector<QPointer<QMdiSubWindow>> stacking = Stacking();
    QMetaObject::invokeMethod(
        pArea,
        [this, before, stacking] {
            if (bDestroying)
                return;
            history.clear();
            for (const QPointer<QMdiSubWindow>& p : before) {
                if (p)
                    history.push_back(p);
            }
            ActivateLastUsed(nullptr);
            RestoreStacking(stacking);
        },
        Qt::QueuedConnection);
}

std::vector<QMdiSubWindow*> CMDIFrameWnd::Private::ArrangedWindows() const
{
    std::vector<QMdiSubWindow*> windows;
    if (!pArea)
        return windows;
    const auto isArranged = [](QMdiSubWindow* pSub) {
        auto* pChild = dynamic_cast<CChildSubWindow*>(pSub);
        return pSub && !pSub->isHidden() && !pSub->isMinimized()
            && !(pChild && pChild->IsClosing());
    };
    for (const QPointer<QMdiSubWindow>& pSub : history) {
        if (isArranged(pSub))
            windows.push_back(pSub);
    }
    // Windows never activated (shown without activation) go below the others.
    for (QMdiSubWindow* pSub : pArea->subWindowList(QMdiArea::CreationOrder)) {
        if (isArranged(pSub) && std::find(windows.begin(), windows.end(), pSub) == windows.end())
            windows.insert(windows.begin(), pSub);
    }
    return windows;
}

int CMDIFrameWnd::Private::CascadeStep() const
{
    return pArea ? pArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pArea) : 0;
}

namespace {

// Gives every window its place, bottom first, so that the last one ends up on top.
void Arrange(const std::vector<QMdiSubWindow*>& windows, const std::vector<QRect>& places)
{
    for (std::size_t i = 0; i < windows.size() && i < places.size(); ++i) {
        QMdiSubWindow* pSub = windows[i];
        if (pSub->isMaximized())
            pSub->showNormal();
        pSub->setGeometry(places[i]);
        pSub->raise();
    }
}

} // namespace

void CMDIFrameWnd::OnWindowCascade()
{
    if (!d->pArea)
        return;
    const std::vector<QMdiSubWindow*> windows = d->ArrangedWindows();
    Arrange(
        windows, MdiCascade(d->pArea->viewport()->size(), d->CascadeStep(), int(windows.size())));
}

void CMDIFrameWnd::OnWindowTile()
{
    if (!d->pArea)
        return;
    std::vector<QMdiSubWindow*> windows = d->ArrangedWindows();
    // Tiled in the order they were made, which the user can follow from the Window menu.
    std::vector<QMdiSubWindow*> ordered;
    for (QMdiSubWindow* pSub : d->pArea->subWindowList(QMdiArea::CreationOrder)) {
        if (std::find(windows.begin(), windows.end(), pSub) != windows.end())
            ordered.push_back(pSub);
    }
    Arrange(ordered, MdiTile(d->pArea->viewport()->size(), int(ordered.size())));
    if (QMdiSubWindow* pActive = d->pArea->currentSubWindow())
        pActive->raise();
}

void CMDIFrameWnd::OnWindowArrange()
{
    if (!d->pArea)
        return;
    // Minimised windows line up along the bottom edge of the area, left to right.
    const int nBottom = d->pArea->viewport()->height();
    int x = 0;
    for (QMdiSubWindow* pSub : d->pArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!pSub->isMinimized() || pSub->isHidden())
            continue;
        pSub->move(x, nBottom - pSub->height());
        x += pSub->width();
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    const CMDIChildWnd* pChild = MDIGetActive();
    if (pCmdUI->m_nID == ID_WINDOW_NEW)
        pCmdUI->Enable(pChild && pChild->GetActiveDocument());
    else // arranging also serves when every window is minimised
        pCmdUI->Enable(!GetChildren().empty());
}

void CMDIFrameWnd::OnViewToolbar()
{
    if (CControlBar* pBar = GetControlBar(AFX_IDW_TOOLBAR))
        ShowControlBar(pBar, AfxWidgetOf(pBar) && AfxWidgetOf(pBar)->isHidden());
}

void CMDIFrameWnd::OnViewStatusBar()
{
    if (CControlBar* pBar = GetControlBar(AFX_IDW_STATUS_BAR))
        ShowControlBar(pBar, AfxWidgetOf(pBar) && AfxWidgetOf(pBar)->isHidden());
}

void CMDIFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    const CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (!pBar || !AfxWidgetOf(pBar)) {
        pCmdUI->Enable(FALSE);
        return;
    }
    pCmdUI->SetCheck(AfxWidgetOf(pBar)->isHidden() ? 0 : 1);
    pCmdUI->Enable(TRUE);
}
