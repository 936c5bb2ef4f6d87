// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/QtMenu.h"

#include "framework/MDIChildWnd.h"
#include "framework/MDIFrameWnd.h"
#include "framework/WinApp.h"
#include "framework/core/AfxRes.h"
#include "framework/qt/ActionCmdUI.h"
#include "framework/qt/CommandRouting.h"
#include "framework/qt/MDIFramePrivate.h"
#include "framework/qt/MoreWindowsDialog.h"
#include "framework/qt/RadioMenu.h"
#include "framework/qt/RecentFileList.h"
#include "framework/qt/WndPrivate.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QWidget>

#include <algorithm>

namespace {

// The recent-file entries after the first that a "Recent File" item can show.
constexpr UINT kExtraRecentFiles = ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST;

// The child windows a window list shows at most.
constexpr int kMaxListedWindows = 9;

CString PromptOf(UINT nID)
{
    // Only the text before the first newline is the prompt: "Opens a file\nOpen" gives "Opens a
    // file". Without a newline, find returns npos and substr keeps the whole string.
    const CString text = AfxLoadString(nID);
    return text.substr(0, text.find('\n'));
}

UINT CommandOf(const QAction* pAction)
{
    // Build stores the command in the action's data. An action without data, such as a popup's
    // menu action or a window list entry, gives 0, which callers take as no command.
    return pAction ? pAction->data().toUInt() : 0;
}

} // namespace

// One entry of a menu. nID is 0 for a separator and -1 for a popup, so IsCommand must test both.
// pAction does not own: a command's action belongs to its Qt parent, a popup's to the QMenu inside
// pPopup and goes with it.
struct CQtMenu::Item
{
    UINT nID = 0;
    CString strText;
    QAction* pAction = nullptr; // the popup's menu action for a popup
    std::unique_ptr<CQtMenu> pPopup;
    std::vector<QAction*> recentFiles; // the "Recent File" item's further entries

    bool IsCommand() const { return !pPopup && nID != 0; }
};

// The root has no QMenu of its own, so m_pHolder is the parent of its actions. Popups reach the
// frame and the bar through m_pRoot, which is why only the root needs them set.
CQtMenu::CQtMenu(const CMenuResource& resource)
    : m_pRoot(this)
    , m_pHolder(std::make_unique<QObject>())
{
    Build(resource.items);
}

CQtMenu::CQtMenu(CQtMenu* pRoot, const std::vector<CMenuItemResource>& items)
    : m_pRoot(pRoot)
    , m_pMenu(std::make_unique<CRadioMenu>())
{
    // The menu is also the context object, so these connections end with it. The lambdas keep
    // this, so a popup must stay at one address; holding it by unique_ptr sees to that even when
    // its Item moves.
    QObject::connect(m_pMenu.get(), &QMenu::aboutToShow, m_pMenu.get(), [this] { UpdatePopup(); });
    QObject::connect(m_pMenu.get(), &QMenu::hovered, m_pMenu.get(),
        [this](QAction* pAction) { ShowPrompt(pAction); });
    QObject::connect(
        m_pMenu.get(), &QMenu::aboutToHide, m_pMenu.get(), [this] { ShowPrompt(nullptr); });
    Build(items);
}

CQtMenu::~CQtMenu()
{
    // The bar is emptied while the actions and popups it shows still exist.
    if (m_pBar)
        Uninstall(m_pBar);
    // Popups go before the menu that shows them; their menu actions leave it as they go.
    m_items.clear();
    m_detached.clear();
}

QObject* CQtMenu::ActionParent() const
{
    return m_pMenu ? static_cast<QObject*>(m_pMenu.get()) : m_pHolder.get();
}

// Makes the entries in resource order. A nested popup is built by its own constructor, which calls
// Build again with the same root, so one call makes the whole tree.
void CQtMenu::Build(const std::vector<CMenuItemResource>& items)
{
    for (const CMenuItemResource& resource : items) {
        Item item;
        item.nID = resource.IsPopup() ? static_cast<UINT>(-1) : resource.nID;
        item.strText = resource.strText;
        const QString text = QString::fromStdString(resource.strText);
        if (resource.IsPopup()) {
            item.pPopup.reset(new CQtMenu(m_pRoot, resource.popup));
            item.pPopup->m_pMenu->setTitle(text);
            item.pAction = item.pPopup->m_pMenu->menuAction();
        } else {
            item.pAction = new QAction(text, ActionParent());
            item.pAction->setSeparator(resource.IsSeparator());
            item.pAction->setData(resource.nID);
            // Qt's own hover handling sends the action's status tip, empty or not.
            if (!resource.IsSeparator())
                item.pAction->setStatusTip(QString::fromStdString(PromptOf(resource.nID)));
            // This is only the starting state; UpdatePopup passes the action to
            // AfxUpdateActionState each time the popup opens.
            item.pAction->setEnabled((resource.nFlags & MF_GRAYED) == 0);
            const UINT nID = resource.nID;
            QObject::connect(
                item.pAction, &QAction::triggered, item.pAction, [this, nID] { Execute(nID); });
        }
        if (m_pMenu)
            m_pMenu->addAction(item.pAction);
        // The further recent files get actions of their own, with the IDs after ID_FILE_MRU_FIRST,
        // hidden until FillRecentFiles has names for them. They live in the item and not in
        // m_items, so the whole group counts as one position.
        if (m_pMenu && resource.nID == ID_FILE_MRU_FIRST) {
            for (UINT n = 1; n <= kExtraRecentFiles; ++n) {
                auto* pExtra = new QAction(m_pMenu.get());
                const UINT nID = ID_FILE_MRU_FIRST + n;
                pExtra->setData(nID);
                pExtra->setStatusTip(QString::fromStdString(PromptOf(nID)));
                pExtra->setVisible(false);
                QObject::connect(
                    pExtra, &QAction::triggered, pExtra, [this, nID] { Execute(nID); });
                m_pMenu->addAction(pExtra);
                item.recentFiles.push_back(pExtra);
            }
        }
        // The item may move again as the vector grows; the connections above hold the menu and the
        // ID, never the Item.
        m_items.push_back(std::move(item));
    }
}

int CQtMenu::GetMenuItemCount() const
{
    return static_cast<int>(m_items.size());
}

UINT CQtMenu::GetMenuItemID(int nPos) const
{
    // A position outside the menu gives the same -1 as a popup does, so -1 alone does not tell the
    // two apart.
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return static_cast<UINT>(-1);
    return m_items[static_cast<std::size_t>(nPos)].nID;
}

CMenu* CQtMenu::GetSubMenu(int nPos) const
{
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(nPos)].pPopup.get();
}

CString CQtMenu::GetMenuString(UINT nIDItem, UINT nFlags) const
{
    // A position counts within this menu only, while an ID is searched for through the nested
    // popups too.
    if (nFlags & MF_BYPOSITION) {
        if (nIDItem >= m_items.size())
            return {};
        return m_items[nIDItem].strText;
    }
    const CQtMenu* pOwner = nullptr;
    std::size_t nIndex = 0;
    if (!FindItem(nIDItem, &pOwner, &nIndex))
        return {};
    return pOwner->m_items[nIndex].strText;
}

// Searches depth first in menu order, so the first of several items with one ID wins. Popups and
// separators never match, and the two results are written only when the answer is true.
bool CQtMenu::FindItem(UINT nID, const CQtMenu** ppOwner, std::size_t* pIndex) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.IsCommand() && item.nID == nID) {
            *ppOwner = this;
            *pIndex = i;
            return true;
        }
        if (item.pPopup && item.pPopup->FindItem(nID, ppOwner, pIndex))
            return true;
    }
    return false;
}

QAction* CQtMenu::FindAction(UINT nID) const
{
    const CQtMenu* pOwner = nullptr;
    std::size_t nIndex = 0;
    if (!FindItem(nID, &pOwner, &nIndex))
        return nullptr;
    return pOwner->m_items[nIndex].pAction;
}

BOOL CQtMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return RemoveItem(nPosition, nFlags, true);
}

BOOL CQtMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    // The popup is kept, not destroyed: RemoveAt moves it to the root's m_detached, so a pointer
    // from GetSubMenu stays good until the root goes.
    return RemoveItem(nPosition, nFlags, false);
}

BOOL CQtMenu::RemoveItem(UINT nPosition, UINT nFlags, bool bDestroyPopup)
{
    if (nFlags & MF_BYPOSITION) {
        if (nPosition >= m_items.size())
            return FALSE;
        RemoveAt(nPosition, bDestroyPopup);
        return TRUE;
    }
    const CQtMenu* pOwner = nullptr;
    std::size_t nIndex = 0;
    if (!FindItem(nPosition, &pOwner, &nIndex))
        return FALSE;
    // FindItem is const because the read-only queries share it. The owner it finds is this menu or
    // a popup below it, which this non-const call may change.
    const_cast<CQtMenu*>(pOwner)->RemoveAt(nIndex, bDestroyPopup);
    return TRUE;
}

void CQtMenu::RemoveAt(std::size_t nIndex, bool bDestroyPopup)
{
    // The item is moved out first, so it outlives the erase. A popup that is not kept is destroyed
    // with it when the function returns.
    Item item = std::move(m_items[nIndex]);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(nIndex));
    if (m_pMenu)
        m_pMenu->removeAction(item.pAction);
    if (item.pPopup) {
        if (!bDestroyPopup)
            m_pRoot->m_detached.push_back(std::move(item.pPopup));
    } else {
        // The extra entries are children of the menu, not of the item's action, so they would stay
        // in the menu if they were not deleted here.
        for (QAction* pExtra : item.recentFiles)
            delete pExtra;
        delete item.pAction;
    }
    // Only the root's entries stand on the bar. A popup being destroyed still exists at this
    // point, so the bar lets go of a live action.
    if (m_pRoot == this)
        Reinstall();
}

BOOL CQtMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDCheckItem, UINT nFlags)
{
    // Setting the check from code does not emit triggered, so marking an item runs no command.
    auto mark = [](QAction* pAction, bool bOn) {
        pAction->setProperty(CActionCmdUI::RadioProperty(), true);
        pAction->setCheckable(true);
        pAction->setChecked(bOn);
    };
    if (nFlags & MF_BYPOSITION) {
        if (nIDCheckItem >= m_items.size() || nIDFirst > nIDCheckItem || nIDCheckItem > nIDLast)
            return FALSE;
        // The range may reach past the end: with 4 commands, first 0, last 9 and check 2,
        // positions 0 to 3 are marked and only 2 is checked.
        for (UINT nPos = nIDFirst; nPos <= nIDLast && nPos < m_items.size(); ++nPos) {
            if (m_items[nPos].IsCommand())
                mark(m_items[nPos].pAction, nPos == nIDCheckItem);
        }
        return TRUE;
    }
    const CQtMenu* pOwner = nullptr;
    std::size_t nIndex = 0;
    if (nIDFirst > nIDCheckItem || nIDCheckItem > nIDLast
        || !FindItem(nIDCheckItem, &pOwner, &nIndex))
        return FALSE;
    // Only the menu that holds nIDCheckItem is marked; IDs of the range that sit in another popup
    // keep their state.
    for (const Item& item : pOwner->m_items) {
        if (item.IsCommand() && item.nID >= nIDFirst && item.nID <= nIDLast)
            mark(item.pAction, item.nID == nIDCheckItem);
    }
    return TRUE;
}

BOOL CQtMenu::IsItemChecked(UINT nIDItem) const
{
    const QAction* pAction = FindAction(nIDItem);
    return pAction && pAction->isChecked() ? TRUE : FALSE;
}

void CQtMenu::Install(QMenuBar* pBar, CMDIFrameWnd* pFrame)
{
    // The old bar is left before the new values are stored, because Uninstall sets both m_pBar and
    // m_pFrame to null.
    if (m_pBar && m_pBar != pBar)
        Uninstall(m_pBar);
    m_pBar = pBar;
    m_pFrame = pFrame;
    Reinstall();
}

void CQtMenu::Uninstall(QMenuBar* pBar)
{
    // A bar this menu is not installed on is left alone, since its entries are not this menu's.
    if (!pBar || m_pBar != pBar)
        return;
    pBar->clear();
    m_pBar = nullptr;
    m_pFrame = nullptr;
}

void CQtMenu::Reinstall()
{
    if (!m_pBar)
        return;
    // Clearing takes the actions off the bar without deleting them, as the holder and the popups
    // own them. The same ones can then go back in the order of m_items.
    m_pBar->clear();
    for (const Item& item : m_items) {
        if (item.pPopup)
            m_pBar->addMenu(item.pPopup->m_pMenu.get());
        else if (item.nID == 0)
            m_pBar->addSeparator();
        else
            m_pBar->addAction(item.pAction);
    }
}

// Runs on aboutToShow, so labels, window list and states are brought up to date just before the
// user sees them. Nested popups do the same when they open themselves.
void CQtMenu::UpdatePopup()
{
    FillWindowList();
    CMDIFrameWnd* pFrame = m_pRoot->m_pFrame;
    for (Item& item : m_items) {
        if (!item.IsCommand())
            continue;
        // The labels are set before the state update, which therefore has the last word on the
        // action.
        if (item.nID == ID_FILE_MRU_FIRST)
            FillRecentFiles(item);
        AfxUpdateActionState(pFrame, item.pAction, item.nID);
        for (QAction* pExtra : item.recentFiles)
            AfxUpdateActionState(pFrame, pExtra, CommandOf(pExtra));
    }
}

void CQtMenu::FillRecentFiles(Item& item)
{
    // Static, so that there is an empty list to refer to when no application object exists.
    static const std::vector<CString> kNoFiles;
    const CWinApp* pApp = AfxGetApp();
    const std::vector<CString>& files = pApp ? pApp->GetRecentFiles() : kNoFiles;
    if (files.empty())
        item.pAction->setText(QString::fromStdString(item.strText));
    else
        item.pAction->setText(QString::fromStdString(CRecentFileList::MenuLabel(files, 0)));
    for (std::size_t i = 0; i < item.recentFiles.size(); ++i) {
        QAction* pExtra = item.recentFiles[i];
        // Entry i stands for file i + 1, as the item's own action shows file 0. With 3 files,
        // entries 0 and 1 are shown and entry 2 onwards is hidden.
        const bool bShown = i + 1 < files.size();
        pExtra->setVisible(bShown);
        if (bShown)
            pExtra->setText(
                QString::fromStdString(CRecentFileList::MenuLabel(files, static_cast<int>(i + 1))));
    }
}

void CQtMenu::FillWindowList()
{
    if (!m_pMenu)
        return;
    // Deleting an action also takes it out of the menu. This comes before the early returns below,
    // so an old list disappears even when no new one is made. The separator is in m_windowList too
    // and goes with it.
    for (QAction* pAction : m_windowList)
        delete pAction;
    m_windowList.clear();
    // The popup with the ID_WINDOW_NEW command is the one that gets the list.
    const bool bHoldsWindowNew = std::any_of(m_items.begin(), m_items.end(),
        [](const Item& item) { return item.IsCommand() && item.nID == ID_WINDOW_NEW; });
    const CMDIFrameWnd* pFrame = m_pRoot->m_pFrame;
    if (!bHoldsWindowNew || !pFrame)
        return;
    // The active window, minimised or not: the list shows where the user is.
    const CMDIChildWnd* pActive = pFrame->MDIGetActive();
    std::vector<const CMDIChildWnd*> shown;
    for (const CMDIChildWnd* pChild : pFrame->GetChildren()) {
        // A child not shown yet (or shown no more) is no window a user can go to.
        if (AfxWidgetOf(pChild) && !AfxWidgetOf(pChild)->isHidden())
            shown.push_back(pChild);
    }
    if (shown.empty())
        return;
    // shown is not empty here, so listed has at least one element and back() below is valid. With
    // 12 windows and the eleventh active, places 1 to 8 stay and the eleventh window takes place
    // 9.
    std::vector<const CMDIChildWnd*> listed(
        shown.begin(), shown.begin() + std::min<std::size_t>(shown.size(), kMaxListedWindows));
    // The active window is always listed: past the ninth, it takes the last place.
    if (pActive && std::find(listed.begin(), listed.end(), pActive) == listed.end())
        listed.back() = pActive;
    m_windowList.push_back(m_pMenu->addSeparator());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const CMDIChildWnd* pChild = listed[i];
        QString title = QString::fromStdString(pChild->GetWindowText());
        // Qt reads a single ampersand as the mark of a shortcut key, so "R&D" must become "R&&D"
        // to show as written. The one put before the number is meant as such a mark and makes the
        // digit the key.
        title.replace('&', QStringLiteral("&&"));
        auto* pAction = new QAction(
            QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ') + title, m_pMenu.get());
        pAction->setCheckable(true);
        pAction->setChecked(pChild == pActive);
        QObject::connect(
            pAction, &QAction::triggered, pAction, [this, pChild] { ActivateChild(pChild); });
        m_pMenu->addAction(pAction);
        m_windowList.push_back(pAction);
    }
    if (shown.size() > listed.size()) {
        auto* pMore = new QAction(QStringLiteral("&More Windows..."), m_pMenu.get());
        QObject::connect(pMore, &QAction::triggered, pMore, [this] { ChooseFromAllWindows(); });
        m_pMenu->addAction(pMore);
        m_windowList.push_back(pMore);
    }
}

void CQtMenu::ChooseFromAllWindows()
{
    CMDIFrameWnd* pFrame = m_pRoot->m_pFrame;
    if (!pFrame)
        return;
    std::vector<const CMDIChildWnd*> windows;
    QStringList titles;
    // Stays -1 when no listed child is current. The index counts the windows collected here, not
    // the frame's children, because hidden ones are skipped.
    int nCurrent = -1;
    QMdiArea* pArea = AfxAreaOf(pFrame);
    for (const CMDIChildWnd* pChild : pFrame->GetChildren()) {
        if (!AfxWidgetOf(pChild) || AfxWidgetOf(pChild)->isHidden())
            continue;
        if (pArea && AfxWidgetOf(pChild) == static_cast<QWidget*>(pArea->currentSubWindow()))
            nCurrent = int(windows.size());
        // Windows and titles grow together, so the index the dialog returns fits both.
        windows.push_back(pChild);
        titles << QString::fromStdString(pChild->GetWindowText());
    }
    const int nChosen = CMoreWindowsDialog::Choose(titles, nCurrent, AfxWidgetOf(pFrame));
    // An index outside the list activates nothing. The chosen pointer goes through ActivateChild,
    // which finds it among the open children before using it.
    if (nChosen >= 0 && nChosen < int(windows.size()))
        ActivateChild(windows[std::size_t(nChosen)]);
}

void CQtMenu::ActivateChild(const CMDIChildWnd* pChild)
{
    // The entry outlives its popup's opening: the child may have closed since, and only one
    // still open is touched.
    CMDIFrameWnd* pFrame = m_pRoot->m_pFrame;
    if (!pFrame)
        return;
    // pChild is only compared, never followed, since it may point to a child that is gone. The
    // match also supplies the non-const pointer that activation needs.
    for (CMDIChildWnd* pOpen : pFrame->GetChildren()) {
        if (pOpen != pChild)
            continue;
        // A minimised window is restored first, so that activating it does not leave it as an
        // icon.
        if (QWidget* pWindow = AfxWidgetOf(pOpen); pWindow && pWindow->isMinimized())
            pWindow->showNormal();
        pOpen->MDIActivate();
        return;
    }
}

void CQtMenu::Execute(UINT nID)
{
    // Without an installed frame the command has nowhere to go and is dropped.
    if (CMDIFrameWnd* pFrame = m_pRoot->m_pFrame)
        pFrame->ExecuteCommand(nID);
}

void CQtMenu::ShowPrompt(QAction* pAction)
{
    QMenuBar* pBar = m_pRoot->m_pBar;
    if (!pBar || !pBar->window())
        return;
    const UINT nID = CommandOf(pAction);
    // No action, a separator and a popup's own entry all give an empty tip, which clears the
    // prompt; aboutToHide passes null for this.
    QStatusTipEvent tip(nID != 0 && pAction && !pAction->menu()
            ? QString::fromStdString(PromptOf(nID))
            : QString());
    // sendEvent delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(pBar->window(), &tip);
}
