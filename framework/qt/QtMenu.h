// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Menu.h"
#include "framework/core/Resources.h"

#include <QMenuBar>
#include <QPointer>

#include <memory>
#include <vector>

class CMDIChildWnd;
class CMDIFrameWnd;
class CRadioMenu;
class QAction;
class QObject;

// A menu bar built from a menu resource, with its popups. The bar is not a widget of its own:
// Install puts its popups on a window's QMenuBar, and a window switches menus by installing
// another one, so the popups live as long as this object. Items route their commands and
// updates through the frame the bar is installed on; each popup runs the updates of its
// items just before it opens and tells the status bar the prompt of the highlighted item. The
// "Recent File" item (ID_FILE_MRU_FILE1) stands for the application's recent files, and the
// popup that holds "New Window" (ID_WINDOW_NEW) lists the frame's open child windows after its
// items ("&1 Data1", up to 9, the active one checked; choosing one activates it). Those entries
// are the layer's own: the item functions below neither count nor find them.
class CQtMenu : public CMenu
{
public:
    explicit CQtMenu(const CMenuResource& resource);
    ~CQtMenu() override;
    CQtMenu(const CQtMenu&) = delete;
    CQtMenu& operator=(const CQtMenu&) = delete;

    int GetMenuItemCount() const override;
    UINT GetMenuItemID(int nPos) const override;
    CMenu* GetSubMenu(int nPos) const override;
    CString GetMenuString(UINT nIDItem, UINT nFlags) const override;
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) override;
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) override;
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDCheckItem, UINT nFlags) override;
    BOOL IsItemChecked(UINT nIDItem) const override;

    // Shows this bar's items on pBar (cleared first); commands go to pFrame. A bar shows on
    // one QMenuBar at a time. Only for a bar, not for a popup.
    void Install(QMenuBar* pBar, CMDIFrameWnd* pFrame);
    // Takes the items off pBar when this bar shows there.
    void Uninstall(QMenuBar* pBar);
    QMenuBar* GetInstalledBar() const { return m_pBar; }

    // A popup's menu; nullptr for a bar.
    CRadioMenu* GetQMenu() const { return m_pMenu.get(); }
    // The action of command nID, searching popups; nullptr when there is none.
    QAction* FindAction(UINT nID) const;
    // What runs just before a popup opens: the recent files and the window list are filled in
    // and every item's update handlers run (an item that no object handles is disabled).
    void UpdatePopup();
    // The window list entries after the popup's items, separator first; empty when the popup
    // holds no ID_WINDOW_NEW or the frame has no child open.
    const std::vector<QAction*>& GetWindowListActions() const { return m_windowList; }

private:
    struct Item;

    CQtMenu(CQtMenu* pRoot, const std::vector<CMenuItemResource>& items);
    void Build(const std::vector<CMenuItemResource>& items);
    QObject* ActionParent() const;
    bool FindItem(UINT nID, const CQtMenu** ppOwner, std::size_t* pIndex) const;
    BOOL RemoveItem(UINT nPosition, UINT nFlags, bool bDestroyPopup);
    void RemoveAt(std::size_t nIndex, bool bDestroyPopup);
    void FillRecentFiles(Item& item);
    void FillWindowList();
    void ActivateChild(const CMDIChildWnd* pChild);
    // "More Windows...": every window in a list; the chosen one becomes active.
    void ChooseFromAllWindows();
    void Execute(UINT nID);
    void ShowPrompt(QAction* pAction);
    void Reinstall();

    CQtMenu* m_pRoot;
    std::vector<Item> m_items;
    // Popups, and the holder of a bar's own command items.
    std::unique_ptr<CRadioMenu> m_pMenu;
    std::unique_ptr<QObject> m_pHolder;
    // Popups: the window list entries now shown.
    std::vector<QAction*> m_windowList;
    // Bar only: where it shows, where its commands go, and the popups RemoveMenu detached.
    QPointer<QMenuBar> m_pBar;
    CMDIFrameWnd* m_pFrame = nullptr;
    std::vector<std::unique_ptr<CQtMenu>> m_detached;
};
