// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

// A menu bar or a popup menu. Implemented by the windowing layer; the operations a document
// needs are virtual so that plain code can call them without linking any window system.
class CMenu
{
public:
    virtual ~CMenu() = default;

    virtual int GetMenuItemCount() const = 0;
    // The command id of the item at nPos; 0 for a separator, (UINT)-1 for a popup.
    virtual UINT GetMenuItemID(int nPos) const = 0;
    // The popup at nPos, or nullptr when that item is no popup.
    virtual CMenu* GetSubMenu(int nPos) const = 0;
    // The item's text as stored ("&New\tCtrl+N").
    virtual CString GetMenuString(UINT nIDItem, UINT nFlags) const = 0;

    // Deletes an item by command id (searching popups too) or by position. A deleted popup is
    // destroyed.
    virtual BOOL DeleteMenu(UINT nPosition, UINT nFlags) = 0;
    // Like DeleteMenu, but a removed popup is only detached and stays alive.
    virtual BOOL RemoveMenu(UINT nPosition, UINT nFlags) = 0;
    // Marks nIDCheckItem with a radio dot and unmarks the other items of nIDFirst..nIDLast;
    // by command, the items are found inside popups. FALSE when nIDCheckItem is not found.
    virtual BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDCheckItem, UINT nFlags)
        = 0;
    // Whether an item, by command id, currently shows a radio dot or check mark.
    virtual BOOL IsItemChecked(UINT nIDItem) const = 0;
};
