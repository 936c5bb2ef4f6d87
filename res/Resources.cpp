// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/SorvelResources.h"

#include "framework/core/AfxRes.h"
#include "res/Resource.h"

namespace {

using Item = CMenuItemResource;

Item Command(UINT nID, const char* pszText, UINT nFlags = 0)
{
    return Item {nID, pszText, {}, nFlags};
}

Item Separator()
{
    return Item {};
}

Item Popup(const char* pszText, std::vector<Item> items)
{
    return Item {0, pszText, std::move(items), 0};
}

// Shown while no document window is open.
CMenuResource MainMenu()
{
    return {{
        Popup("&File",
            {Command(ID_FILE_NEW, "&New\tCtrl+N"), Command(ID_FILE_OPEN, "&Open...\tCtrl+O"),
                Command(ID_FILE_FOLLOW, "&Follow..."), Separator(),
                Command(ID_FILE_PRINT_SETUP, "P&rint Setup..."), Separator(),
                Command(ID_FILE_MRU_FILE1, "Recent File", MF_GRAYED), Separator(),
                Command(ID_FILE_CLOSE, "&Close"), Command(ID_APP_EXIT, "E&xit")}),
        Popup("&View",
            {Command(ID_VIEW_TOOLBAR, "&Toolbar"), Command(ID_VIEW_STATUS_BAR, "&Status Bar")}),
        Popup("&Help", {Command(ID_APP_ABOUT, "&About Tavin...")}),
    }};
}

// Shared by every document window. Start-up takes Save, Save As and the Edit popup out.
CMenuResource DocumentMenu()
{
    return {{
        Popup("&File",
            {Command(ID_FILE_NEW, "&New\tCtrl+N"), Command(ID_FILE_OPEN, "&Open...\tCtrl+O"),
                Command(ID_FILE_FOLLOW, "&Follow..."), Command(ID_FILE_CLOSE, "&Close"),
                Command(ID_FILE_SAVE, "&Save\tCtrl+S"), Command(ID_FILE_SAVE_AS, "Save &As..."),
                Separator(), Command(ID_FILE_PRINT, "&Print...\tCtrl+P"),
                Command(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
                Command(ID_FILE_PRINT_SETUP, "P&rint Setup..."),
                Command(ID_FILE_EXPORT, "&Export..."),
                Command(ID_FILE_EXPORT_FIGURE, "Export Fi&gure..."), Separator(),
                Command(ID_FILE_MRU_FILE1, "Recent File", MF_GRAYED), Separator(),
                Command(ID_APP_EXIT, "E&xit")}),
        Popup("&Edit",
            {Command(ID_EDIT_UNDO, "&Undo\tCtrl+Z"), Separator(),
                Command(ID_EDIT_CUT, "Cu&t\tCtrl+X"), Command(ID_EDIT_COPY, "&Copy\tCtrl+C"),
                Command(ID_EDIT_PASTE, "&Paste\tCtrl+V"), Separator(),
                Command(ID_LOAD_DUMMY_DATA, "Load Dummy Data")}),
        Popup("&View",
            {Command(ID_VIEW_TOOLBAR, "&Toolbar"), Command(ID_VIEW_STATUS_BAR, "&Status Bar"),
                Separator(), Command(ID_SELECT_SINGLE, "Select Single\tCtrl+1"),
                Command(ID_SELECT_RANGE, "Select Range\tCtrl+2"), Separator(),
                Command(ID_CALC_AVERAGE, "Average\tCtrl+3"), Command(ID_CALC_RMS, "RMS\tCtrl+4"),
                Command(ID_CALC_FOURIER, "Fourier"), Separator(),
                Command(ID_VIEW_FIT_HEIGHT, "Fit &Height"),
                Command(ID_VIEW_AXIS_NUMBERS, "Axis &Numbers"),
                Command(ID_VIEW_SAMPLE_RATE, "Sample &Rate..."), Separator(),
                Command(ID_VIEW_ZOOM_IN, "Zoom &In\tCtrl++"),
                Command(ID_VIEW_ZOOM_OUT, "Zoom &Out\tCtrl+-"),
                Command(ID_VIEW_ACTUAL_SIZE, "&Actual Size\tCtrl+0"),
                Command(ID_VIEW_FIT_WIDTH, "Fit &Width"), Separator(),
                Command(ID_VIEW_PAUSE, "&Pause\tSpace")}),
        Popup("&Window",
            {Command(ID_WINDOW_NEW, "&New Window"), Command(ID_WINDOW_CASCADE, "&Cascade"),
                Command(ID_WINDOW_TILE_HORZ, "&Tile"),
                Command(ID_WINDOW_ARRANGE, "&Arrange Icons")}),
        Popup("&Help", {Command(ID_APP_ABOUT, "&About Sorvel")}),
    }};
}

// 17 entries; the strip holds one 16 x 15 image for each of the 14 that are no separator.
CToolBarResource MainToolBar()
{
    CToolBarResource bar;
    bar.nButtonWidth = 16;
    bar.nButtonHeight = 15;
    bar.buttons = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY,
        ID_EDIT_PASTE, ID_LOAD_DUMMY_DATA, ID_SEPARATOR, ID_SELECT_SINGLE, ID_SELECT_RANGE,
        ID_CALC_AVERAGE, ID_CALC_RMS, ID_CALC_FOURIER, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT};
    bar.strImagePath = ":/res/toolbar.xpm";
    return bar;
}

std::vector<CAcceleratorResource> MainAccelerators()
{
    return {
        {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+O", ID_FILE_OPEN},
        {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+P", ID_FILE_PRINT},
        {"Ctrl+Z", ID_EDIT_UNDO},
        {"Ctrl+X", ID_EDIT_CUT},
        {"Ctrl+C", ID_EDIT_COPY},
        {"Ctrl+V", ID_EDIT_PASTE},
        {"Alt+Backspace", ID_EDIT_UNDO},
        {"Shift+Del", ID_EDIT_CUT},
        {"Ctrl+Ins", ID_EDIT_COPY},
        {"Shift+Ins", ID_EDIT_PASTE},
        {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE},
        // The selection's commands by their place on the tool bar. Ctrl and a digit is no
        // standard key of Qt's and no mnemonic; Ctrl+A, Ctrl+R and Ctrl+F would read as Select
        // All, Reload and Find, so Fourier, no selection command, has none.
        {"Ctrl+1", ID_SELECT_SINGLE},
        {"Ctrl+2", ID_SELECT_RANGE},
        {"Ctrl+3", ID_CALC_AVERAGE},
        {"Ctrl+4", ID_CALC_RMS},
        // Ctrl+= too: on most layouts the + of Ctrl++ is Shift and the = key.
        {"Ctrl++", ID_VIEW_ZOOM_IN},
        {"Ctrl+=", ID_VIEW_ZOOM_IN},
        {"Ctrl+-", ID_VIEW_ZOOM_OUT},
        {"Ctrl+0", ID_VIEW_ACTUAL_SIZE},
        // Enabled on live documents only, so that Space stays the buttons' key elsewhere.
        {"Space", ID_VIEW_PAUSE},
    };
}

// The program's own strings, "prompt\ntool tip" for its commands as the layer has for its own;
// the layer supplies the standard prompts of its commands.
std::map<UINT, CString> StringTable()
{
    return {
        {IDR_MAINFRAME, "Sorvel"},
        {IDR_TAVINTYPE, "\nData\nData\nCSV (*.csv)\n.csv\nTavin.Document"},
        {ID_SELECT_SINGLE, "Cursor selects single graph value.\nSelect Single"},
        {ID_SELECT_RANGE, "Cursor selects a range of graph values.\nSelect Range"},
        {ID_CALC_AVERAGE, "Average\nAverage"},
        {ID_CALC_RMS, "Root Mean Squared (RMS)\nRMS"},
        {ID_CALC_FOURIER, "Fourier Transform\nFourier"},
        {ID_LOAD_DUMMY_DATA, "Fill the document with the test curve.\nLoad Dummy Data"},
        {ID_VIEW_FIT_HEIGHT, "Fits the whole plot into the height of the window."},
        {ID_VIEW_AXIS_NUMBERS,
            "Numbers the ticks of both axes and draws grid lines at the values."},
        {ID_VIEW_ZOOM_IN, "Widens the samples.\nZoom In"},
        {ID_VIEW_ZOOM_OUT, "Puts more samples in the window.\nZoom Out"},
        {ID_VIEW_ACTUAL_SIZE, "Shows one pixel per sample.\nActual Size"},
        {ID_VIEW_FIT_WIDTH, "Zooms so that all the samples fit the width of the window."},
        // The pane's width is that of its longest text.
        {ID_INDICATOR_READOUT, "Average[1022 to 1022] = 2000.00"},
        {ID_FILE_FOLLOW,
            "Follow a growing file, a FIFO, standard input, a device or a serial port\nFollow"},
        {ID_VIEW_PAUSE, "Freezes the live plot while its source is still read, or resumes it."},
        {ID_INDICATOR_LIVE, "Scrolled back, paused, 100000 lines/s, failed: the device hung up"},
        {ID_FILE_EXPORT, "Export the plot as a PNG, SVG or PDF picture, or its samples as CSV"},
        {ID_FILE_EXPORT_FIGURE,
            "Export or print the plot as a figure for a paper: its size, font, titles and "
            "style\nExport Figure"},
        {ID_VIEW_SAMPLE_RATE,
            "Sets the samples per second, so that the axes read in seconds or hertz.\nSample "
            "Rate"},
        {AFX_IDS_APP_TITLE, "Sorvel"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
    };
}

// The version the About box shows: the major and minor numbers of the project's version ("1.0"
// of "1.0.0.1").
CString ShownVersion(const CString& version)
{
    const std::size_t nFirst = version.find('.');
    const std::size_t nSecond = nFirst == CString::npos ? nFirst : version.find('.', nFirst + 1);
    return version.substr(0, nSecond);
}

// Rectangles in dialog units: left, top, right, bottom. The notice is short enough for its
// 133 units in the fonts Linux substitutes for the dialog font.
CDialogResource AboutBox()
{
    constexpr UINT nStaticID = 0xFFFF;
    CDialogResource dialog;
    dialog.strCaption = "About Tavin";
    dialog.size = {235, 55};
    dialog.strFont = "MS Shell Dlg";
    dialog.nPointSize = 8;
    dialog.controls = {
        {CDialogControlResource::Icon, "128", nStaticID, {11, 17, 31, 37}, false},
        {CDialogControlResource::Static, "Sorvel Version " + ShownVersion(SORVEL_VERSION),
            nStaticID, {40, 10, 159, 18}, true},
        {CDialogControlResource::Static, "© 2026 The Sorvel developers", nStaticID,
            {40, 25, 173, 33}, false},
        {CDialogControlResource::DefPushButton, "OK", static_cast<UINT>(IDOK), {178, 7, 228, 23},
            false},
    };
    return dialog;
}

CResourceSet MakeResources()
{
    CResourceSet resources;
    resources.menus[IDR_MAINFRAME] = MainMenu();
    resources.menus[IDR_TAVINTYPE] = DocumentMenu();
    resources.toolBars[IDR_MAINFRAME] = MainToolBar();
    resources.accelerators[IDR_MAINFRAME] = MainAccelerators();
    resources.strings = StringTable();
    resources.dialogs[IDD_ABOUTBOX] = AboutBox();
    // PNG renderings of sorvel.svg and document.svg (make_icon_png.sh): PNG needs no plugin.
    resources.iconPaths[IDR_MAINFRAME] = ":/res/sorvel-48.png";
    resources.iconPaths[IDR_TAVINTYPE] = ":/res/document-32.png";
    resources.strVersion = SORVEL_VERSION; // the project's version in CMakeLists.txt
    return resources;
}

} // namespace

const CResourceSet& SorvelResources()
{
    static const CResourceSet resources = MakeResources();
    return resources;
}
