// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameworkQtFixture.h"

// Sets up the command tables of the test document, view, child frame, main frame and application,
// and builds the resources they run against. The ROUTE ids are nested: ID_ROUTE_ALL is in all five
// tables, while ID_ROUTE_APP is in the application's alone, so which OnRoute runs shows how far a
// command travelled. MakeResources returns menus, a toolbar, accelerators, strings and a dialog
// tied to these tables by the same command ids, so an id changed on one side must change on the
// other.
BEGIN_COMMAND_TABLE(CTestDoc, CDocument)
ON_COMMAND(ID_ROUTE_ALL, OnRoute)
ON_COMMAND(ID_ROUTE_DOC, OnRoute)
ON_COMMAND_AND_UPDATE(ID_GUARDED, OnGuarded, OnUpdateGuarded)
ON_COMMAND_AND_UPDATE(ID_RADIO_A, OnRadioA, OnUpdateRadio)
ON_COMMAND_AND_UPDATE(ID_RADIO_B, OnRadioB, OnUpdateRadio)
END_COMMAND_TABLE()

BEGIN_COMMAND_TABLE(CTestView, CScrollView)
ON_COMMAND(ID_ROUTE_ALL, OnRoute)
END_COMMAND_TABLE()

BEGIN_COMMAND_TABLE(CTestChild, CMDIChildWnd)
ON_COMMAND(ID_ROUTE_ALL, OnRoute)
ON_COMMAND(ID_ROUTE_DOC, OnRoute)
ON_COMMAND(ID_ROUTE_CHILD, OnRoute)
END_COMMAND_TABLE()

BEGIN_COMMAND_TABLE(CTestMainFrame, CMDIFrameWnd)
ON_COMMAND(ID_ROUTE_ALL, OnRoute)
ON_COMMAND(ID_ROUTE_DOC, OnRoute)
ON_COMMAND(ID_ROUTE_CHILD, OnRoute)
ON_COMMAND(ID_ROUTE_MAIN, OnRoute)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
END_COMMAND_TABLE()

BEGIN_COMMAND_TABLE(CTestApp, CWinApp)
ON_COMMAND(ID_ROUTE_ALL, OnRoute)
ON_COMMAND(ID_ROUTE_DOC, OnRoute)
ON_COMMAND(ID_ROUTE_CHILD, OnRoute)
ON_COMMAND(ID_ROUTE_MAIN, OnRoute)
ON_COMMAND(ID_ROUTE_APP, OnRoute)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
END_COMMAND_TABLE()

CResourceSet MakeResources(const CString& stripPath)
{
    auto item = [](UINT nID, const char* text, UINT nFlags = 0) {
        CMenuItemResource item;
        item.nID = nID;
        item.strText = text;
        item.nFlags = nFlags;
        return item;
    };
    // Takes the items by value, so a braced list can be moved into the new item; nID keeps its
    // default, as a popup has no command of its own.
    auto popup = [](const char* text, std::vector<CMenuItemResource> items) {
        CMenuItemResource item;
        item.strText = text;
        item.popup = std::move(items);
        return item;
    };
    // A default-constructed item serves as the separator; it and the recent-file entry are copied
    // into each list that names them.
    const CMenuItemResource sep;
    const CMenuItemResource recent = item(ID_FILE_MRU_FILE1, "Recent File", MF_GRAYED);

    CResourceSet r;
    r.menus[IDR_MAIN].items = {
        popup("&File",
            {item(ID_FILE_NEW, "&New\tCtrl+N"), item(ID_FILE_OPEN, "&Open...\tCtrl+O"), sep, recent,
                sep, item(ID_FILE_CLOSE, "&Close"), item(ID_APP_EXIT, "E&xit")}),
        popup(
            "&View", {item(ID_VIEW_TOOLBAR, "&Toolbar"), item(ID_VIEW_STATUS_BAR, "&Status Bar")}),
        popup("&Help", {item(ID_APP_ABOUT, "&About Test...")}),
    };
    // ID_NOBODY has no entry in the five tables above, unlike ID_GUARDED and the radio ids, which
    // the document handles.
    r.menus[IDR_DOC].items = {
        popup("&File",
            {item(ID_FILE_NEW, "&New\tCtrl+N"), item(ID_FILE_CLOSE, "&Close"),
                item(ID_FILE_SAVE, "&Save\tCtrl+S"), item(ID_FILE_SAVE_AS, "Save &As..."), sep,
                item(ID_GUARDED, "&Guarded\tCtrl+G"), sep, recent, sep,
                item(ID_APP_EXIT, "E&xit")}),
        popup("&Edit", {item(ID_EDIT_UNDO, "&Undo\tCtrl+Z"), sep, item(ID_NOBODY, "Nobody")}),
        popup("&View",
            {item(ID_VIEW_TOOLBAR, "&Toolbar"), item(ID_VIEW_STATUS_BAR, "&Status Bar"), sep,
                item(ID_RADIO_A, "Radio &A"), item(ID_RADIO_B, "Radio &B"), sep,
                item(ID_ROUTE_ALL, "Route")}),
        popup("&Window",
            {item(ID_WINDOW_NEW, "&New Window"), item(ID_WINDOW_CASCADE, "&Cascade"),
                item(ID_WINDOW_TILE_HORZ, "&Tile"), item(ID_WINDOW_ARRANGE, "&Arrange Icons")}),
        popup("&Help", {item(ID_APP_ABOUT, "&About")}),
    };
    r.toolBars[IDR_MAIN] = {16, 15, kButtons, stripPath};
    // Shift+Del maps to ID_EDIT_CUT, which neither menu holds, so this key doesn't depend on a
    // menu item.
    r.accelerators[IDR_MAIN] = {{"Ctrl+N", ID_FILE_NEW}, {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+G", ID_GUARDED}, {"Shift+Del", ID_EDIT_CUT}};
    // Line feeds split a string into fields whose order matters: the document string starts with
    // an empty one, and ID_GUARDED has a prompt before its short tip.
    r.strings = {
        {IDR_MAIN, "Sorvel"},
        {IDR_DOC, "\nData\nData\nCSV (*.csv)\n.csv\nTest.Document"},
        {AFX_IDS_APP_TITLE, "Sorvel"},
        {ID_GUARDED, "Runs when allowed\nGuarded"},
        {ID_RADIO_A, "Choose A"},
    };
    // Control rectangles hold edges, not sizes: the button from 178 to 228 is 50 wide and ends
    // inside the dialog's 235.
    CDialogResource about;
    about.strCaption = "About Test";
    about.size = {235, 55};
    about.strFont = "MS Shell Dlg";
    about.controls = {
        {CDialogControlResource::Icon, "128", 0xFFFF, {11, 17, 31, 37}, false},
        {CDialogControlResource::Static, "Test &Version 1.0", 0xFFFF, {40, 10, 159, 18}, true},
        {CDialogControlResource::DefPushButton, "OK", static_cast<UINT>(IDOK), {178, 7, 228, 23},
            false},
    };
    r.dialogs[IDD_TEST_ABOUT] = about;
    r.strVersion = "1.0.0.1";
    return r;
}
