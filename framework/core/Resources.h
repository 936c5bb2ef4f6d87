// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <map>
#include <vector>

// The program's resources as plain data: menus, tool bars, accelerators, strings, dialogs and
// icons by id. The program fills one CResourceSet and registers it before CWinApp::Run.

// A menu item: a command (nID, strText), a separator (nID 0, no text, no popup) or a popup
// (strText and popup items). nFlags may hold MF_GRAYED.
struct CMenuItemResource
{
    UINT nID = 0;
    CString strText;
    std::vector<CMenuItemResource> popup;
    UINT nFlags = 0;

    bool IsSeparator() const { return nID == 0 && strText.empty() && popup.empty(); }
    bool IsPopup() const { return !popup.empty(); }
};

// A menu bar: its popups in order.
struct CMenuResource
{
    std::vector<CMenuItemResource> items;
};

// A tool bar: button size, the commands of its buttons in order (ID_SEPARATOR for a
// separator) and the path of its image strip (one image per non-separator button, side by
// side, in a format the window system reads, e.g. ":/res/toolbar.xpm").
struct CToolBarResource
{
    int nButtonWidth = 16;
    int nButtonHeight = 15;
    std::vector<UINT> buttons;
    CString strImagePath;
};

// A key (as written in menus: "Ctrl+N", "Alt+Backspace", "Shift+Del", "F6") and its command.
struct CAcceleratorResource
{
    CString strKey;
    UINT nID = 0;
};

// A dialog: caption, size in dialog units and controls in creation order.
struct CDialogControlResource
{
    enum Kind { Icon, Static, DefPushButton, PushButton } kind = Static;
    CString strText; // the text; for an icon, the decimal id of the icon resource
    UINT nID = 0; // IDOK, IDCANCEL, or 0xFFFF for a static
    CRect rect; // left, top, right, bottom in dialog units
    bool bNoPrefix = false; // '&' shows as itself
};

struct CDialogResource
{
    CString strCaption;
    CSize size; // in dialog units
    CString strFont; // the font's family; any missing family falls back to the default
    int nPointSize = 8;
    std::vector<CDialogControlResource> controls;
};

struct CResourceSet
{
    std::map<UINT, CMenuResource> menus;
    std::map<UINT, CToolBarResource> toolBars;
    std::map<UINT, std::vector<CAcceleratorResource>> accelerators;
    std::map<UINT, CString> strings;
    std::map<UINT, CDialogResource> dialogs;
    std::map<UINT, CString> iconPaths; // e.g. ":/res/sorvel.svg"
    CString strVersion; // "1.0.0.1"
};

// Registers the program's resources; the layer keeps a copy.
void AfxSetResources(const CResourceSet& resources);
const CResourceSet& AfxGetResources();
// A string of the program's table, else the layer's own standard strings, else empty.
CString AfxLoadString(UINT nID);
