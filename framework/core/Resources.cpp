// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/Resources.h"

#include "framework/core/AfxRes.h"

namespace {

// Holds the one set shared by AfxSetResources, AfxGetResources and AfxLoadString. It starts out
// empty, so a lookup made before registration finds only the layer's standard strings.
CResourceSet& Registered()
{
    // Constructed on the first call, so start-up code in another source file never meets it
    // unconstructed.
    static CResourceSet resources;
    return resources;
}

// The layer's own prompts: "status prompt\ntool tip".
const std::map<UINT, CString>& StandardStrings()
{
    // Built once, on the first lookup that the program's own table doesn't answer. Entries without
    // "\n", such as the indicators, have no tool tip part.
    static const std::map<UINT, CString> strings = {
        {ID_FILE_NEW, "Create a new document\nNew"},
        {ID_FILE_OPEN, "Open an existing document\nOpen"},
        {ID_FILE_CLOSE, "Close the active document\nClose"},
        {ID_FILE_SAVE, "Save the active document\nSave"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
        {ID_FILE_PRINT, "Print the active document\nPrint"},
        {ID_FILE_PRINT_DIRECT, "Print the active document using current options\nQuick Print"},
        {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
        {ID_FILE_MRU_FILE1, "Open this document"},
        {ID_FILE_MRU_FILE2, "Open this document"},
        {ID_FILE_MRU_FILE3, "Open this document"},
        {ID_FILE_MRU_FILE4, "Open this document"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_APP_EXIT, "Quit the application\nExit"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_EDIT_UNDO, "Undo the last action\nUndo"},
        {ID_WINDOW_NEW, "Open another window for the active document\nNew Window"},
        {ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons"},
        {ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
        {ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows"},
        {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
        {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle Status Bar"},
        {ID_INDICATOR_EXT, "EXT"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_INDICATOR_OVR, "OVR"},
        {ID_INDICATOR_REC, "REC"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
    };
    return strings;
}

} // namespace

void AfxSetResources(const CResourceSet& resources)
{
    // Replaces the whole set and merges nothing: ids absent from the new one are gone. References
    // into the old maps and their strings don't survive this.
    Registered() = resources;
}

// Returns the live set, not a snapshot: a later AfxSetResources shows through the same reference.
const CResourceSet& AfxGetResources()
{
    return Registered();
}

CString AfxLoadString(UINT nID)
{
    const auto& own = Registered().strings;
    // Presence decides, not content: a program entry with empty text still hides the standard one.
    if (const auto it = own.find(nID); it != own.end())
        return it->second;
    const auto& standard = StandardStrings();
    // With no program entry for ID_FILE_NEW, this gives "Create a new document\nNew", both parts
    // unsplit.
    if (const auto it = standard.find(nID); it != standard.end())
        return it->second;
    // An unknown id thus looks the same as an entry whose text is empty.
    return {};
}
