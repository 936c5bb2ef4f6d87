// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window side of the layer on the offscreen platform: a tiny document, view, child and
// main frame of the test's own, with resources of the test's own.
#include "framework/CommandLineInfo.h"
#include "framework/Dialog.h"
#include "framework/FileDialog.h"
#include "framework/MDIChildWnd.h"
#include "framework/MDIFrameWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/ScrollView.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"
#include "framework/WinApp.h"
#include "framework/core/AfxRes.h"
#include "framework/core/Document.h"
#include "framework/core/Resources.h"
#include "framework/qt/IdleUpdater.h"
#include "framework/qt/MDIFramePrivate.h"
#include "framework/qt/ProfileFile.h"
#include "framework/qt/QtMenu.h"
#include "framework/qt/QtMessageFilter.h"
#include "framework/qt/RadioMenu.h"
#include "framework/qt/RecentFileList.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* pStream)
{
    *pStream << '"' << text.toStdString() << '"';
}

namespace {

// Key of the dialog template in MakeResources; DialogClosesWithOkOrEscape builds its CDialog from
// this number.
constexpr UINT IDD_TEST_ABOUT = 100;
// One number for everything that belongs to the main frame: menu, tool bar, accelerators, title
// string and icon path are all filed under it. The icon control of the about box names it as the
// text "128", so the two must change together.
constexpr UINT IDR_MAIN = 128;
// Files the document menu and the string that describes the document type. There is no accelerator
// table under this number: the shortcuts come from the table of IDR_MAIN, whichever menu the bar
// shows.
constexpr UINT IDR_DOC = 129;

// Taken by the objects named: view, document, child frame, main frame, application.
constexpr UINT ID_ROUTE_ALL = 33001; // all five
constexpr UINT ID_ROUTE_DOC = 33002; // document and after
constexpr UINT ID_ROUTE_CHILD = 33003; // child frame and after
constexpr UINT ID_ROUTE_MAIN = 33004; // main frame and application
constexpr UINT ID_ROUTE_APP = 33005; // application only
constexpr UINT ID_GUARDED = 33006; // the document's, enabled while it allows it
constexpr UINT ID_RADIO_A = 33007;
constexpr UINT ID_RADIO_B = 33008;
constexpr UINT ID_NOBODY = 33009; // no object handles it

// Names the settings the fixture works on. SetUp clears everything stored under it, so it must
// never be a name whose settings someone wants to keep. The restart test opens the same settings
// directly to see what was written.
const char* const kOrganisation = "Sorvel Layer Tests";

// Each OnRoute handler appends the name of its object here. Tests clear it before a command and
// compare the whole vector afterwards, so a command that reached two objects would fail just as
// one that reached the wrong object.
std::vector<std::string> g_log;

// A document whose answers the tests set from outside: whether it can be created, whether its
// guarded command is allowed, and which radio item is marked. It counts its living instances, so a
// test can tell that a close or a failed open really destroyed it.
class CTestDoc : public CDocument
{
public:
    CTestDoc() { ++s_nAlive; }
    ~CTestDoc() override { --s_nAlive; }

    // FALSE here makes the template give up on a new document, and NewDoc then returns null. The
    // base class is not called in that case.
    BOOL OnNewDocument() override { return s_bFailNew ? FALSE : CDocument::OnNewDocument(); }
    // Reads and writes nothing, so the contents of the files the tests open have no bearing on
    // this document.
    void Serialize(CArchive&) override { }

    // Raised in the constructor and lowered in the destructor. TearDown expects 0 after the
    // application is gone, so a document leaked by any fixture test fails that test.
    static inline int s_nAlive = 0;
    // Static, so it outlives the test that sets it; TearDown puts it back to false, or every later
    // NewDoc would fail.
    static inline bool s_bFailNew = false;

    // Looked at only when OnUpdateGuarded runs. Changing it leaves menu items and buttons looking
    // as they did until the next update, and several tests depend on that gap.
    bool m_bAllowGuarded = true;
    int m_nGuardedRuns = 0;
    UINT m_nRadio = ID_RADIO_A;
    bool m_bBothMarked = false; // both radio items marked and disabled

    // The access label is repeated after the macro so that the handlers below are public whatever
    // access the macro leaves behind.
    DECLARE_COMMAND_TABLE()
public:
    void OnRoute() { g_log.push_back("doc"); }
    void OnGuarded() { ++m_nGuardedRuns; }
    void OnUpdateGuarded(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bAllowGuarded); }
    void OnRadioA() { m_nRadio = ID_RADIO_A; }
    void OnRadioB() { m_nRadio = ID_RADIO_B; }
    // Serves both radio items and tells them apart by m_nID. With m_nRadio at ID_RADIO_A, item A
    // is marked and disabled while B is unmarked and enabled, so only a change of choice can be
    // picked. With m_bBothMarked set, both are marked and both disabled.
    void OnUpdateRadio(CCmdUI* pCmdUI)
    {
        const bool bMarked = m_bBothMarked || pCmdUI->m_nID == m_nRadio;
        pCmdUI->SetRadio(bMarked);
        pCmdUI->Enable(!bMarked);
    }
};

// The ids that this table leaves out, such as ID_ROUTE_CHILD, pass on to the next object of the
// route. The guarded and radio commands pair a handler with an update, and the update decides
// whether the handler may run.
BEGIN_COMMAND_TABLE(CTestDoc, CDocument)
ON_COMMAND(ID_ROUTE_ALL, OnRoute)
ON_COMMAND(ID_ROUTE_DOC, OnRoute)
ON_COMMAND_AND_UPDATE(ID_GUARDED, OnGuarded, OnUpdateGuarded)
ON_COMMAND_AND_UPDATE(ID_RADIO_A, OnRadioA, OnUpdateRadio)
ON_COMMAND_AND_UPDATE(ID_RADIO_B, OnRadioB, OnUpdateRadio)
END_COMMAND_TABLE()

class CTestView : public CScrollView
{
public:
    // Counted like the documents: a window closed or a failed open must bring the number back
    // down, and TearDown expects 0.
    CTestView() { ++s_nAlive; }
    ~CTestView() override { --s_nAlive; }
    void OnDraw(CDC*) override { }
    // The plot size is read from s_plot here, once for each view, so a test must set s_plot before
    // it makes the document; views already open keep their size. The scroll sizes are set before
    // the base class runs its own initial update, so that it finds them in place.
    void OnInitialUpdate() override
    {
        ++m_nInitialUpdates;
        SetScrollSizes(MM_TEXT, s_plot);
        CScrollView::OnInitialUpdate();
    }

    static inline int s_nAlive = 0;
    // The logical size of every new view.
    static inline CSize s_plot {100, 100};
    // Lets a test see that opening a file runs the initial update exactly once for its view.
    int m_nInitialUpdates = 0;

    DECLARE_COMMAND_TABLE()
public:
    void OnRoute() { g_log.push_back("view"); }
};

// The view takes only the command that every object takes, so ID_ROUTE_DOC and the later ids show
// how the route goes on past it.
BEGIN_COMMAND_TABLE(CTestView, CScrollView)
ON_COMMAND(ID_ROUTE_ALL, OnRoute)
END_COMMAND_TABLE()

class CTestChild : public CMDIChildWnd
{
    DECLARE_COMMAND_TABLE()
public:
    void OnRoute() { g_log.push_back("child"); }
};

// Leaves out ID_ROUTE_MAIN and ID_ROUTE_APP, which must pass through the child frame to reach
// their handlers.
BEGIN_COMMAND_TABLE(CTestChild, CMDIChildWnd)
ON_COMMAND(ID_ROUTE_ALL, OnRoute)
ON_COMMAND(ID_ROUTE_DOC, OnRoute)
ON_COMMAND(ID_ROUTE_CHILD, OnRoute)
END_COMMAND_TABLE()

class CTestMainFrame : public CMDIFrameWnd
{
public:
    // Builds the frame in dependent steps: the base class first, because the two bars are created
    // with this window as their parent, then each bar with its contents, then docking. Any step
    // that fails returns -1, which stands for failure here as it does in the base class, and
    // MakeApp then expects LoadFrame to have succeeded.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        if (!m_wndToolBar.CreateEx(this) || !m_wndToolBar.LoadToolBar(IDR_MAIN))
            return -1;
        // The leading separator is the message pane, index 0, where prompts and "Ready" appear;
        // the three key indicators follow at 1 to 3. The count 4 passed to SetIndicators must
        // match the length of this array.
        static const UINT indicators[]
            = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
            return -1;
        // Both the bar and the frame must allow docking, here on any side, before the bar is
        // docked. The tool-bar test later expects all areas to be allowed and the bar to be
        // movable.
        m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_wndToolBar);
        return 0;
    }

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

    DECLARE_COMMAND_TABLE()
public:
    void OnRoute() { g_log.push_back("main"); }
    // Says no to Save although this frame has no handler for it. The application has the handler
    // but comes later in the route, so this answer is met first and the handler must not run.
    void OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
};

// ID_FILE_SAVE has an update entry and no command entry: the frame can disable a command that
// another object would carry out.
BEGIN_COMMAND_TABLE(CTestMainFrame, CMDIFrameWnd)
ON_COMMAND(ID_ROUTE_ALL, OnRoute)
ON_COMMAND(ID_ROUTE_DOC, OnRoute)
ON_COMMAND(ID_ROUTE_CHILD, OnRoute)
ON_COMMAND(ID_ROUTE_MAIN, OnRoute)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
END_COMMAND_TABLE()

class CTestApp : public CWinApp
{
public:
    int m_nSaves = 0; // a save that got past the main frame's update

    DECLARE_COMMAND_TABLE()
public:
    void OnRoute() { g_log.push_back("app"); }
    void OnFileSave() { ++m_nSaves; }
};

// The application is the end of the route and takes all five routing commands, so a command that
// skipped an earlier object would still be logged, with the wrong name. Its Save handler has no
// update of its own; only the main frame's answer keeps m_nSaves at 0.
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

// Tool-bar buttons in resource order, ID_SEPARATOR for separators.
const std::vector<UINT> kButtons = {ID_FILE_NEW, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT,
    ID_GUARDED, ID_NOBODY, ID_SEPARATOR, ID_RADIO_A, ID_ROUTE_ALL};

// The colour of image k of the strip.
QRgb StripColour(int k)
{
    // Neighbouring images differ by 20 in red and in green, so an image cut one place off is
    // noticed. Image 3 is (70, 140, 60) and image 6 is (130, 80, 60). All channels stay within 0
    // to 255 for k from 0 to 10; the strip uses 0 to 6.
    return qRgb(20 * k + 10, 200 - 20 * k, 60);
}

// Builds the full resource set in memory. The strip is passed as a path because its picture is a
// file of the current test's temporary folder; the caller adds the icon path in the same way
// before handing the set to the layer.
CResourceSet MakeResources(const CString& stripPath)
{
    auto item = [](UINT nID, const char* text, UINT nFlags = 0) {
        CMenuItemResource item;
        item.nID = nID;
        item.strText = text;
        item.nFlags = nFlags;
        return item;
    };
    // A popup is an item that carries a list of items and no id of its own, which is why
    // GetMenuItemID gives -1 for one instead of a command.
    auto popup = [](const char* text, std::vector<CMenuItemResource> items) {
        CMenuItemResource item;
        item.strText = text;
        item.popup = std::move(items);
        return item;
    };
    // An item left at its defaults, with neither id, text nor popup, serves as a separator.
    // ItemIds lists it as 0.
    const CMenuItemResource sep;
    // Holds the place of the recent files. While the list is empty it shows this text, disabled;
    // once there are files, their entries appear from this id onwards. Both File menus contain it,
    // so the files show with or without a document.
    const CMenuItemResource recent = item(ID_FILE_MRU_FILE1, "Recent File", MF_GRAYED);

    CResourceSet r;
    // Menu shown while no document window is open. Positions matter to Popup: File is 0, View is 1
    // and Help is 2.
    r.menus[IDR_MAIN].items = {
        popup("&File",
            {item(ID_FILE_NEW, "&New\tCtrl+N"), item(ID_FILE_OPEN, "&Open...\tCtrl+O"), sep, recent,
                sep, item(ID_FILE_CLOSE, "&Close"), item(ID_APP_EXIT, "E&xit")}),
        popup(
            "&View", {item(ID_VIEW_TOOLBAR, "&Toolbar"), item(ID_VIEW_STATUS_BAR, "&Status Bar")}),
        popup("&Help", {item(ID_APP_ABOUT, "&About Test...")}),
    };
    // Menu shown while a document window is open. File is 0, Edit 1, View 2, Window 3 and Help 4,
    // so Popup(1) means Edit here but View in the main menu.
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
    // Images are 16 by 15 pixels. The size must match the strip that SetUp paints, or the colours
    // read back from the buttons would come from the wrong image.
    r.toolBars[IDR_MAIN] = {16, 15, kButtons, stripPath};
    // Shift+Del belongs to a command with a button but no menu item, and Ctrl+N to one with an
    // item in both File menus. The table therefore cannot be derived from one menu.
    r.accelerators[IDR_MAIN] = {{"Ctrl+N", ID_FILE_NEW}, {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+G", ID_GUARDED}, {"Shift+Del", ID_EDIT_CUT}};
    // The parts of a string are divided by line breaks. For the document type the first part is
    // empty, "Data" gives titles such as Data1, and the fourth part is the filter offered by File
    // Open. For a command the first part is the status-bar prompt and the second the tool tip, so
    // ID_RADIO_A has a prompt and no tip.
    r.strings = {
        {IDR_MAIN, "Sorvel"},
        {IDR_DOC, "\nData\nData\nCSV (*.csv)\n.csv\nTest.Document"},
        {AFX_IDS_APP_TITLE, "Sorvel"},
        {ID_GUARDED, "Runs when allowed\nGuarded"},
        {ID_RADIO_A, "Choose A"},
    };
    CDialogResource about;
    about.strCaption = "About Test";
    // Width and height in dialog units, not pixels; the dialog test converts them with the metrics
    // of the font named on the next line.
    about.size = {235, 55};
    about.strFont = "MS Shell Dlg";
    // The icon control finds its picture through the text "128", which is IDR_MAIN. The static
    // text has its last flag set, and the dialog test expects its ampersand to appear as written
    // instead of marking a shortcut letter.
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

// A command's id as the layer stores it on its actions.
UINT IdOf(const QAction* pAction)
{
    // An action without data gives 0, because an empty QVariant converts to 0. Callers that look
    // for a command must therefore not take 0 for one.
    return pAction->data().toUInt();
}

// Gives each test a fresh application, template, main frame and temporary folder. Errors and
// message boxes are collected in vectors instead of shown, since a real box would wait for a user.
// Everything hangs on m_pApp, so a test can end the application and build another with MakeApp.
class FrameworkQtTest : public ::testing::Test
{
protected:
    // The order matters: the pictures are written first because the resources name their paths,
    // the resources are set before MakeApp loads the frame from them, and the stored profile is
    // emptied before MakeApp reads the recent files from it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        g_log.clear();
        // Seven images, because two of the nine entries in kButtons are separators and take none.
        QImage strip(16 * 7, 15, QImage::Format_RGB32);
        for (int k = 0; k < 7; ++k) {
            for (int y = 0; y < 15; ++y) {
                // Image k fills columns 16k to 16k + 15 with one colour, so image 3 covers columns
                // 48 to 63 and any pixel of a button identifies its image.
                for (int x = 0; x < 16; ++x)
                    strip.setPixel(16 * k + x, y, StripColour(k));
            }
        }
        ASSERT_TRUE(strip.save(m_dir.filePath("strip.png")));
        QFile icon(m_dir.filePath("icon.svg"));
        ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
        icon.write("<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
                   "<rect width='48' height='48' fill='#102060'/></svg>");
        // Closing writes out what is still buffered, so the picture is complete on disk before
        // anything loads it.
        icon.close();
        CResourceSet resources = MakeResources(m_dir.filePath("strip.png").toStdString());
        resources.iconPaths[IDR_MAIN] = icon.fileName().toStdString();
        AfxSetResources(resources);
        // Removes the recent files left by an earlier test or run. The settings object is a
        // temporary, so it is gone again before MakeApp opens the same profile.
        QSettings(kOrganisation, "Sorvel").clear();
        // The hook keeps a pointer to this fixture, which is why TearDown must replace it before
        // the fixture is destroyed. It answers IDOK, so the calling code goes on at once.
        AfxSetMessageBoxHook([this](const CString& text, UINT) {
            m_boxes.push_back(text);
            return IDOK;
        });
        // A failed ASSERT inside MakeApp only returns from MakeApp. The macro turns that into a
        // return from SetUp too, and the test body is then not run on a half-built application.
        ASSERT_NO_FATAL_FAILURE(MakeApp());
    }

    // The application is destroyed first, while the hooks are still in place, so that a message
    // raised on the way is collected and not shown. The living counts are read only after that,
    // because documents and views may last until then.
    void TearDown() override
    {
        m_pApp.reset();
        AfxSetMessageBoxHook({});
        AfxSetOpenFileHook({});
        // Statics carry over from test to test in one process, so those that tests change are set
        // back here.
        CTestDoc::s_bFailNew = false;
        CTestView::s_plot = {100, 100};
        EXPECT_EQ(CTestDoc::s_nAlive, 0);
        EXPECT_EQ(CTestView::s_nAlive, 0);
        // The application object takes every window and menu with it.
        for (const QWidget* pWidget : QApplication::topLevelWidgets()) {
            // A main window or menu still among the top-level widgets has outlived the application
            // and would also be met by the next test.
            EXPECT_EQ(qobject_cast<const QMainWindow*>(pWidget), nullptr);
            EXPECT_EQ(qobject_cast<const QMenu*>(pWidget), nullptr)
                << pWidget->metaObject()->className();
        }
    }

    // Also called by tests that restart the application, so it clears no stored settings. The
    // profile's name is set before the recent files are loaded, as it tells where they are; at
    // most four are kept. The template and frame are made with new and handed to the application;
    // m_pTemplate and m_pFrame only observe them.
    void MakeApp()
    {
        m_pApp = std::make_unique<CTestApp>();
        m_pApp->SetRegistryKey(kOrganisation);
        m_pApp->LoadStdProfileSettings(4);
        m_pTemplate = new CMultiDocTemplate(IDR_DOC, CMultiDocTemplate::Maker<CTestDoc>(),
            CMultiDocTemplate::Maker<CTestChild>(), CMultiDocTemplate::Maker<CTestView>());
        // Failures to open arrive here as text, one entry for each, so tests can count them and
        // look for the file's name.
        m_pTemplate->SetErrorReporter(
            [this](const CString& message) { m_errors.push_back(message); });
        m_pApp->AddDocTemplate(m_pTemplate);
        m_pFrame = new CTestMainFrame;
        // FWS_ADDTOTITLE asks for the document's title in the caption, as in "Sorvel - Data1". The
        // resources under IDR_MAIN must have been set before this call.
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_pApp->m_pMainWnd = m_pFrame;
        m_pFrame->ShowWindow(SW_SHOW);
        Window()->activateWindow();
        // Key presses and shortcuts need an active window, and activation takes effect only
        // through the event loop. Without the wait the first key click of a test could be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    }

    QMainWindow* Window() const { return qobject_cast<QMainWindow*>(m_pFrame->GetSafeHwnd()); }
    QToolBar* ToolBar() const
    {
        return qobject_cast<QToolBar*>(m_pFrame->m_wndToolBar.GetSafeHwnd());
    }
    CQtMenu* Bar() const { return dynamic_cast<CQtMenu*>(m_pFrame->GetMenu()); }
    // Looks in the menu the frame shows at this moment, so the same position can mean another
    // popup once a document opens or closes. Tests fetch the popup again after such a change. A
    // position without a popup gives null.
    CQtMenu* Popup(int nPos) const
    {
        return dynamic_cast<CQtMenu*>(m_pFrame->GetMenu()->GetSubMenu(nPos));
    }

    // Reads the titles from the Qt menu bar and not from the CMenu objects, so it checks what a
    // user would see.
    QStringList BarTitles() const
    {
        QStringList titles;
        for (const QAction* pAction : Window()->menuBar()->actions())
            titles << pAction->text();
        return titles;
    }

    // Gives 0 for a separator and the value of -1 for a popup, which keeps the positions of the
    // result equal to those in the menu.
    std::vector<UINT> ItemIds(const CMenu* pMenu) const
    {
        std::vector<UINT> ids;
        for (int i = 0; i < pMenu->GetMenuItemCount(); ++i)
            ids.push_back(pMenu->GetMenuItemID(i));
        return ids;
    }

    // Opens and closes a popup, as a user would: its updates run just before it shows.
    static void ShowPopup(CQtMenu* pPopup)
    {
        // popup() returns at once, whereas exec() would wait for a choice. By the time the menu is
        // hidden again, the state of its items is current and can be read.
        pPopup->GetQMenu()->popup(QPoint(20, 20));
        pPopup->GetQMenu()->hide();
    }

    // Finds hidden buttons as well as visible ones, and never a separator. Null means that the bar
    // has no button for the command.
    QAction* Button(UINT nID) const
    {
        for (QAction* pAction : ToolBar()->actions()) {
            if (IdOf(pAction) == nID && !pAction->isSeparator())
                return pAction;
        }
        return nullptr;
    }

    // A null path asks the template for a new, empty document. The cast holds because the template
    // was given a maker for CTestDoc, and a null result stays null.
    CTestDoc* NewDoc() { return static_cast<CTestDoc*>(m_pTemplate->OpenDocumentFile(nullptr)); }

    // Returns the full path of the written file, which is closed when the QFile goes out of scope.
    // EXPECT is used because ASSERT is allowed only in functions that return nothing.
    QString WriteFile(const QString& name, const QByteArray& contents = "1\n2\n3\n")
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }

    // Lets the event loop run until the idle update asked for has run.
    void Idle() const
    {
        // Returns at once when no update is pending, so it cannot be used to force one: something
        // must have asked for an update first. A pending one gets two seconds before the test
        // fails.
        const CMDIFrameWnd::Private* p = AfxPrivateOf(*m_pFrame);
        EXPECT_TRUE(QTest::qWaitFor([p] { return !p->pIdle || !p->pIdle->IsArmed(); }, 2000));
    }

    // The folder and everything written in it are removed when the fixture goes away. Paths from
    // one test are therefore invalid in the next.
    QTemporaryDir m_dir;
    // The only owner among these pointers. After a reset, m_pFrame and m_pTemplate must not be
    // used until MakeApp has set them again.
    std::unique_ptr<CTestApp> m_pApp;
    CMultiDocTemplate* m_pTemplate = nullptr;
    CTestMainFrame* m_pFrame = nullptr;
    std::vector<CString> m_errors;
    std::vector<CString> m_boxes;
};

const QStringList kMainTitles = {"&File", "&View", "&Help"};
const QStringList kDocTitles = {"&File", "&Edit", "&View", "&Window", "&Help"};

TEST_F(FrameworkQtTest, MenuBarShowsTheDocumentMenuWhileAChildIsOpen)
{
    EXPECT_EQ(BarTitles(), kMainTitles);
    // A QPointer turns null when its menu is destroyed, so the comparisons at the end tell a menu
    // that was kept from one that was rebuilt.
    const QPointer<QMenu> mainFile = Popup(0)->GetQMenu();

    CTestDoc* pFirst = NewDoc();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(BarTitles(), kDocTitles);
    EXPECT_EQ(m_pFrame->GetMenu(), m_pTemplate->GetSharedMenu());
    const QPointer<QMenu> docFile = Popup(0)->GetQMenu();
    // The second window shows that closing one of two leaves the document menu in place; the main
    // menu returns only with the last.
    ASSERT_NE(NewDoc(), nullptr);

    m_pFrame->MDIGetActive()->GetSafeHwnd()->close();
    EXPECT_EQ(BarTitles(), kDocTitles);
    m_pFrame->MDIGetActive()->GetSafeHwnd()->close();
    EXPECT_EQ(BarTitles(), kMainTitles);
    EXPECT_EQ(m_pFrame->GetMenu(), m_pFrame->GetDefaultMenu());

    // Switching changed what the bar shows, never the menus themselves.
    EXPECT_EQ(Popup(0)->GetQMenu(), mainFile.data());
    ASSERT_NE(NewDoc(), nullptr);
    // The document menu outlived a time without any document, since the template holds it and not
    // a window. Pointers taken earlier into either menu therefore stay usable.
    EXPECT_EQ(Popup(0)->GetQMenu(), docFile.data());
    EXPECT_FALSE(mainFile.isNull());
}

TEST_F(FrameworkQtTest, DeleteAndRemoveMenuItems)
{
    ASSERT_NE(NewDoc(), nullptr);
    CMenu* pMenu = m_pFrame->GetMenu();
    CMenu* pFile = pMenu->GetSubMenu(0);

    // By command, found inside the popup; the bar's QMenu follows.
    EXPECT_TRUE(pMenu->DeleteMenu(ID_FILE_SAVE, MF_BYCOMMAND));
    EXPECT_TRUE(pMenu->DeleteMenu(ID_FILE_SAVE_AS, MF_BYCOMMAND));
    // The item is already gone, and deleting it a second time reports failure instead of removing
    // something else.
    EXPECT_FALSE(pMenu->DeleteMenu(ID_FILE_SAVE, MF_BYCOMMAND));
    // Two of the ten items are gone and the separators around them stay, shown as 0. The pointer
    // to the popup is still good after the deletions.
    EXPECT_EQ(ItemIds(pFile),
        (std::vector<UINT> {
            ID_FILE_NEW, ID_FILE_CLOSE, 0, ID_GUARDED, 0, ID_FILE_MRU_FILE1, 0, ID_APP_EXIT}));
    for (const QAction* pAction : Popup(0)->GetQMenu()->actions())
        EXPECT_NE(IdOf(pAction), ID_FILE_SAVE);
    EXPECT_EQ(pMenu->GetMenuString(ID_GUARDED, MF_BYCOMMAND), "&Guarded\tCtrl+G");
    EXPECT_EQ(pMenu->GetMenuString(1, MF_BYPOSITION), "&Edit");

    // By position: the Edit popup is detached, alive, and off the bar.
    CMenu* pEdit = pMenu->GetSubMenu(1);
    const QPointer<QMenu> editMenu = dynamic_cast<CQtMenu*>(pEdit)->GetQMenu();
    EXPECT_TRUE(pMenu->RemoveMenu(1, MF_BYPOSITION));
    EXPECT_EQ(BarTitles(), (QStringList {"&File", "&View", "&Window", "&Help"}));
    EXPECT_FALSE(editMenu.isNull());
    EXPECT_EQ(pEdit->GetMenuItemCount(), 3);
    // View has moved up to position 1 in place of Edit.
    EXPECT_EQ(pMenu->GetMenuItemID(1), static_cast<UINT>(-1)); // a popup

    // Deleting a popup destroys it; positions past the end fail.
    const QPointer<QMenu> helpMenu = Popup(3)->GetQMenu();
    EXPECT_TRUE(pMenu->DeleteMenu(3, MF_BYPOSITION));
    EXPECT_TRUE(helpMenu.isNull());
    EXPECT_FALSE(pMenu->RemoveMenu(3, MF_BYPOSITION));
    EXPECT_EQ(pMenu->GetSubMenu(7), nullptr);

    // The trimmed menu is what the next document window shows too.
    ASSERT_NE(NewDoc(), nullptr);
    EXPECT_EQ(BarTitles(), (QStringList {"&File", "&View", "&Window"}));
}

TEST_F(FrameworkQtTest, RadioMarksFoundInsidePopupsAndShownTwiceAtOnce)
{
    CTestDoc* pDoc = NewDoc();
    ASSERT_NE(pDoc, nullptr);
    CMenu* pMenu = m_pFrame->GetMenu();
    CQtMenu* pView = Popup(2);
    QAction* pA = pView->FindAction(ID_RADIO_A);
    QAction* pB = pView->FindAction(ID_RADIO_B);

    // The call is made on the bar's menu, while both items sit in the View popup: a lookup by
    // command searches the popups too.
    EXPECT_TRUE(pMenu->CheckMenuRadioItem(ID_RADIO_A, ID_RADIO_B, ID_RADIO_B, MF_BYCOMMAND));
    EXPECT_TRUE(pMenu->IsItemChecked(ID_RADIO_B));
    EXPECT_FALSE(pMenu->IsItemChecked(ID_RADIO_A));
    EXPECT_TRUE(pMenu->CheckMenuRadioItem(ID_RADIO_A, ID_RADIO_B, ID_RADIO_A, MF_BYCOMMAND));
    EXPECT_TRUE(pView->GetQMenu()->ShowsRadioMark(pA));
    EXPECT_FALSE(pView->GetQMenu()->ShowsRadioMark(pB));
    // ID_NOBODY is 33009 and lies outside the group 33007 to 33008, so there is no item to mark
    // and the call fails.
    EXPECT_FALSE(pMenu->CheckMenuRadioItem(ID_RADIO_A, ID_RADIO_B, ID_NOBODY, MF_BYCOMMAND));

    // The update handlers mark both items of the group, disabled: both dots show.
    pDoc->m_bBothMarked = true;
    // Marking both at once rules out an exclusive action group, which would clear the first mark
    // when the second is set.
    ShowPopup(pView);
    EXPECT_TRUE(pView->GetQMenu()->ShowsRadioMark(pA));
    EXPECT_TRUE(pView->GetQMenu()->ShowsRadioMark(pB));
    EXPECT_FALSE(pA->isEnabled());
    EXPECT_FALSE(pB->isEnabled());

    // One marked: the other item is enabled, unmarked; the tool-bar button shows pressed.
    pDoc->m_bBothMarked = false;
    ShowPopup(pView);
    EXPECT_TRUE(pView->GetQMenu()->ShowsRadioMark(pA));
    EXPECT_FALSE(pView->GetQMenu()->ShowsRadioMark(pB));
    EXPECT_TRUE(pB->isEnabled());
    // Opening a popup updates only the popup's items. The tool-bar button changes when the idle
    // pass asks the same update handlers.
    m_pFrame->OnIdleUpdateCmdUI();
    EXPECT_TRUE(Button(ID_RADIO_A)->isChecked());

    // View > Toolbar shows a check mark, not a dot.
    const QAction* pToolbarItem = pView->FindAction(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(pView->GetQMenu()->ShowsCheckMark(pToolbarItem));
    EXPECT_FALSE(pView->GetQMenu()->ShowsRadioMark(pToolbarItem));
}

TEST_F(FrameworkQtTest, CommandsRouteViewDocumentChildMainFrameApplication)
{
    // Every id is handled by the named object and by all objects after it in the route.
    // ID_ROUTE_DOC, for example, has no entry in the view and one in the document, child, main
    // frame and application; the document comes first, so the log holds "doc" alone.
    const struct
    {
        UINT nID;
        const char* expected;
    } cases[] = {
        {ID_ROUTE_ALL, "view"},
        {ID_ROUTE_DOC, "doc"},
        {ID_ROUTE_CHILD, "child"},
        {ID_ROUTE_MAIN, "main"},
        {ID_ROUTE_APP, "app"},
    };
    ASSERT_NE(NewDoc(), nullptr);
    for (const auto& c : cases) {
        g_log.clear();
        EXPECT_TRUE(m_pFrame->ExecuteCommand(c.nID)) << c.expected;
        EXPECT_EQ(g_log, std::vector<std::string> {c.expected}) << c.nID;
    }
    // Without a child the route starts at the main frame.
    m_pFrame->MDIGetActive()->GetSafeHwnd()->close();
    g_log.clear();
    EXPECT_TRUE(m_pFrame->ExecuteCommand(ID_ROUTE_ALL));
    EXPECT_EQ(g_log, std::vector<std::string> {"main"});
    // A command that nobody handles runs nothing and also counts as disabled, even though it has
    // both a menu item and a button.
    EXPECT_FALSE(m_pFrame->ExecuteCommand(ID_NOBODY));
    EXPECT_FALSE(m_pFrame->IsCommandEnabled(ID_NOBODY));
}

TEST_F(FrameworkQtTest, DisabledCommandNeverRunsFromMenuButtonOrShortcut)
{
    CTestDoc* pDoc = NewDoc();
    ASSERT_NE(pDoc, nullptr);
    CQtMenu* pFile = Popup(0);
    QAction* pItem = pFile->FindAction(ID_GUARDED);
    ShowPopup(pFile);
    // Brings the button up to date as well, so that all elements start out enabled.
    m_pFrame->OnIdleUpdateCmdUI();
    ASSERT_TRUE(pItem->isEnabled());
    ASSERT_TRUE(Button(ID_GUARDED)->isEnabled());
    auto* pButton = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(Button(ID_GUARDED)));
    ASSERT_NE(pButton, nullptr);

    // The elements still look enabled; the command's own update says no, and wins.
    pDoc->m_bAllowGuarded = false;
    // trigger() is ignored on a disabled action, so this proves something only because the item
    // still looks enabled. The refusal must come from the update that the command asks for itself
    // just before it runs.
    pItem->trigger();
    QTest::mouseClick(pButton, Qt::LeftButton);
    QTest::keyClick(Window(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(pDoc->m_nGuardedRuns, 0);

    pDoc->m_bAllowGuarded = true;
    // Activity in the steps above may have let an idle pass disable the button. This pass enables
    // it again before the click.
    m_pFrame->OnIdleUpdateCmdUI();
    pItem->trigger();
    QTest::mouseClick(pButton, Qt::LeftButton);
    QTest::keyClick(Window(), Qt::Key_G, Qt::ControlModifier);
    // Once for each of the three ways. A higher number would mean that one of them, the shortcut
    // for instance, reached the command twice.
    EXPECT_EQ(pDoc->m_nGuardedRuns, 3);

    // The main frame disables Save: Ctrl+S never reaches the application's handler.
    QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_pApp->m_nSaves, 0);

    // Items and buttons that no object handles are disabled; the idle pass does the bar.
    pDoc->m_bAllowGuarded = false;
    // Popup(1) is the Edit menu here. Its two commands have no handler in any object of the route,
    // so opening the popup disables both.
    ShowPopup(Popup(1));
    EXPECT_FALSE(Popup(1)->FindAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(Popup(1)->FindAction(ID_NOBODY)->isEnabled());
    Idle();
    EXPECT_FALSE(Button(ID_NOBODY)->isEnabled());
    EXPECT_FALSE(Button(ID_GUARDED)->isEnabled());
    EXPECT_TRUE(Button(ID_FILE_NEW)->isEnabled());
}

TEST_F(FrameworkQtTest, IdleUpdateRunsAfterActivityAndNeverAtRest)
{
    CTestDoc* pDoc = NewDoc();
    ASSERT_NE(pDoc, nullptr);
    // Uses up the update that opening the document asked for, so that the checks below start from
    // rest.
    Idle();
    pDoc->m_bAllowGuarded = false;
    // Nothing has asked for an update since the last one, so this returns at once and the button
    // keeps its outdated look. A layer that polled all the time would fail here.
    Idle();
    EXPECT_FALSE(AfxPrivateOf(*m_pFrame)->pIdle->IsArmed());
    EXPECT_TRUE(Button(ID_GUARDED)->isEnabled()); // nothing happened, so nothing ran

    // Any user input asks for an update, even a click on an empty part of the window.
    QTest::mouseClick(Window()->centralWidget(), Qt::LeftButton);
    Idle();
    EXPECT_FALSE(Button(ID_GUARDED)->isEnabled());
    pDoc->m_bAllowGuarded = true;
    // A command asks for one as well, here a command that has nothing to do with the guarded
    // button.
    EXPECT_TRUE(m_pFrame->ExecuteCommand(ID_ROUTE_DOC));
    Idle();
    EXPECT_TRUE(Button(ID_GUARDED)->isEnabled());
}

TEST_F(FrameworkQtTest, ShortcutsWorkWhileTheMainMenuShows)
{
    // Ctrl+N's item sits in both File menus, but the shortcut belongs to the window.
    QTest::keyClick(Window(), Qt::Key_N, Qt::ControlModifier);
    // Exactly one document for one key press. If the items of both File menus carried the shortcut
    // in the same window, Qt would find it ambiguous and run neither.
    EXPECT_EQ(m_pTemplate->GetDocuments().size(), 1u);
    EXPECT_EQ(BarTitles(), kDocTitles);
    QTest::keyClick(Window(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_pTemplate->GetDocuments().size(), 2u);
}

TEST_F(FrameworkQtTest, ToolBarHidesByCommandAndDeletesByIndex)
{
    CToolBar& bar = m_pFrame->m_wndToolBar;
    CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    // The indices used below follow kButtons: New 0, Save 1, separator 2, Cut 3, Guarded 4, Nobody
    // 5, separator 6, Radio A 7 and Route 8.
    ASSERT_EQ(bar.GetCount(), static_cast<int>(kButtons.size()));
    EXPECT_EQ(bar.GetItemID(2), ID_SEPARATOR);
    EXPECT_EQ(bar.GetItemID(4), ID_GUARDED);

    EXPECT_TRUE(ctrl.HideButton(ID_FILE_SAVE));
    EXPECT_TRUE(ctrl.HideButton(ID_EDIT_CUT));
    // The bar has no button for this command, so there is nothing to hide and the call fails.
    EXPECT_FALSE(ctrl.HideButton(ID_APP_ABOUT));
    // Indices count hidden buttons: 2 is the separator after Save.
    EXPECT_TRUE(ctrl.DeleteButton(2));
    // One of nine entries is gone, so the valid indices now end at 7.
    EXPECT_FALSE(ctrl.DeleteButton(8));
    EXPECT_TRUE(ctrl.IsButtonHidden(ID_EDIT_CUT));

    const std::vector<UINT> expected
        = {ID_FILE_NEW, ID_GUARDED, ID_NOBODY, ID_SEPARATOR, ID_RADIO_A, ID_ROUTE_ALL};
    EXPECT_EQ(bar.GetVisibleItems(), expected);
    // Collects what the Qt tool bar really shows, to be compared with the same list that
    // GetVisibleItems reported.
    std::vector<UINT> shown;
    for (QAction* pAction : ToolBar()->actions()) {
        if (pAction->isVisible())
            shown.push_back(pAction->isSeparator() ? ID_SEPARATOR : IdOf(pAction));
    }
    EXPECT_EQ(shown, expected);

    // Hiding a button leaves the menu item of the same command alone.
    ASSERT_NE(NewDoc(), nullptr);
    EXPECT_TRUE(Popup(0)->FindAction(ID_FILE_SAVE)->isVisible());

    // Images are cut in order from the strip, separators taking none.
    const QImage guarded = Button(ID_GUARDED)->icon().pixmap(16, 15).toImage();
    EXPECT_EQ(guarded.pixel(8, 7), StripColour(3));
    const QImage route = Button(ID_ROUTE_ALL)->icon().pixmap(16, 15).toImage();
    EXPECT_EQ(route.pixel(8, 7), StripColour(6));

    // Tool tips only from a string's second part; prompts from its first.
    EXPECT_EQ(Button(ID_GUARDED)->toolTip(), "Guarded");
    EXPECT_EQ(Button(ID_GUARDED)->statusTip(), "Runs when allowed");
    EXPECT_EQ(Button(ID_RADIO_A)->toolTip(), "");
    EXPECT_EQ(Button(ID_RADIO_A)->statusTip(), "Choose A");
    EXPECT_EQ(ToolBar()->allowedAreas(), Qt::AllToolBarAreas);
    EXPECT_TRUE(ToolBar()->isMovable());
}

TEST_F(FrameworkQtTest, ViewMenuShowsAndHidesTheBars)
{
    for (const UINT nID : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        QWidget* pBar = m_pFrame->GetControlBar(nID)->GetSafeHwnd();
        CQtMenu* pView = Popup(1);
        QAction* pItem = pView->FindAction(nID);
        ShowPopup(pView);
        // The check mark is brought up to date when the popup opens, which is why the popup is
        // shown again after each change.
        EXPECT_TRUE(pItem->isChecked());
        pItem->trigger();
        // isHidden() asks whether this bar itself was hidden, independent of whether the main
        // window is on screen.
        EXPECT_TRUE(pBar->isHidden());
        ShowPopup(pView);
        EXPECT_FALSE(pItem->isChecked());
        pItem->trigger();
        EXPECT_FALSE(pBar->isHidden());
    }
}

TEST_F(FrameworkQtTest, StatusBarShowsReadyAndThePromptOfWhatIsPointedAt)
{
    CStatusBar& status = m_pFrame->m_wndStatusBar;
    ASSERT_EQ(status.GetCount(), 4);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
    EXPECT_EQ(status.GetItemID(1), ID_INDICATOR_CAPS);
    // No key-lock state offscreen: the indicator texts stay.
    m_pFrame->OnIdleUpdateCmdUI();
    // Other platforms can report the real state of the lock keys, and the texts then depend on the
    // keyboard.
    if (QGuiApplication::platformName() == "offscreen") {
        EXPECT_EQ(status.GetPaneText(1), "CAP");
        EXPECT_EQ(status.GetPaneText(2), "NUM");
        EXPECT_EQ(status.GetPaneText(3), "SCRL");
    }

    // A highlighted menu item.
    CQtMenu* pFile = Popup(0);
    pFile->GetQMenu()->popup(QPoint(20, 20));
    QMenu* pMenu = pFile->GetQMenu();
    // The pointer goes over Open first, so that it arrives at New from another item and the
    // highlight really changes. The popup stays open meanwhile, which is why ShowPopup is not used
    // here.
    QTest::mouseMove(pMenu, pMenu->actionGeometry(pFile->FindAction(ID_FILE_OPEN)).center());
    QTest::mouseMove(pMenu, pMenu->actionGeometry(pFile->FindAction(ID_FILE_NEW)).center());
    // The test's resources hold no string for New, so this prompt comes from the layer's own. It
    // may take a few turns of the event loop to appear.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return status.GetPaneText(0) == "Create a new document"; }, 1000))
        << status.GetPaneText(0);
    pFile->GetQMenu()->hide();
    EXPECT_EQ(status.GetPaneText(0), "Ready");

    // The button under the pointer, and back to "Ready" when it leaves.
    QWidget* pGuarded = ToolBar()->widgetForAction(Button(ID_GUARDED));
    // The event is sent straight to the button; nothing depends on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(pGuarded, &enter);
    EXPECT_EQ(status.GetPaneText(0), "Runs when allowed");
    // The prompt's first letter starts where "Ready" starts.
    const auto firstInk = [&] {
        QWidget* pBar = status.GetSafeHwnd();
        QTest::qWait(0);
        const QImage shot = pBar->grab().toImage();
        const QRgb paper = shot.pixel(2, shot.height() / 2);
        for (int x = 0; x < shot.width() / 2; ++x) {
            for (int y = 0; y < shot.height(); ++y) {
                if (qGray(shot.pixel(x, y)) + 60 < qGray(paper))
                    return x;
            }
        }
        return -1;
    };
    const int nPromptX = firstInk();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pGuarded, &leave);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
    // Without this check, two failed searches would both give -1 and count as equal. The
    // comparison of the two columns is fair because "Runs when allowed" and "Ready" begin with the
    // same letter and so with the same empty space before it.
    EXPECT_GE(nPromptX, 0);
    EXPECT_EQ(firstInk(), nPromptX);
}

// A prompt wider than the message pane is cut off; it neither widens the main window nor
// raises the width it can be made as narrow as.
TEST_F(FrameworkQtTest, LongPromptLeavesTheWindowsWidthAlone)
{
    QWidget* pWindow = m_pFrame->GetSafeHwnd();
    CStatusBar& status = m_pFrame->m_wndStatusBar;
    // Close to the narrowest width, so that a prompt which pushed the window wider would show in
    // its size.
    pWindow->resize(pWindow->minimumSizeHint().width() + 20, pWindow->height());
    QTest::qWait(0);
    const int nWidth = pWindow->width();
    const int nNarrowest = pWindow->minimumSizeHint().width();
    QStatusTipEvent tip(QString(400, QLatin1Char('W')));
    QApplication::sendEvent(pWindow, &tip);
    // The pane keeps the whole text; only what is drawn is cut off.
    EXPECT_EQ(status.GetPaneText(0), std::string(400, 'W'));
    QTest::qWait(0);
    EXPECT_EQ(pWindow->width(), nWidth);
    EXPECT_EQ(pWindow->minimumSizeHint().width(), nNarrowest);
    // An empty tip is how Qt says that nothing is pointed at any more. The braces keep the line
    // from being read as the declaration of a function.
    QStatusTipEvent none {QString()};
    QApplication::sendEvent(pWindow, &none);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

TEST(RecentFileListTest, KeepsNewestFirstCappedWithoutRepeats)
{
    // With room for three, the list goes a, then b a, then c b a. Adding a again moves it up,
    // giving a c b, and x&y pushes out b, leaving x&y a c. The empty path is ignored.
    CRecentFileList list(3);
    for (const char* path : {"/d/a.csv", "/d/b.csv", "/d/c.csv", "/d/a.csv", "/d/x&y.csv", ""})
        list.Add(path);
    EXPECT_EQ(list.GetFiles(), (std::vector<CString> {"/d/x&y.csv", "/d/a.csv", "/d/c.csv"}));
    // The number is the index plus one and gets the shortcut mark; an ampersand in the name is
    // doubled so that it is shown. An index past the end gives an empty label.
    EXPECT_EQ(list.GetMenuLabel(0), "&1 x&&y.csv");
    EXPECT_EQ(list.GetMenuLabel(2), "&3 c.csv");
    EXPECT_EQ(list.GetMenuLabel(3), "");
    // Two entries of the same name show their whole paths.
    list.SetMaxSize(4);
    // The list is now /e/c.csv, x&y, a, /d/c.csv. Only the two entries named c.csv need their
    // folders to be told apart; x&y keeps its short label.
    list.Add("/e/c.csv");
    EXPECT_EQ(list.GetMenuLabel(0), "&1 /e/c.csv");
    EXPECT_EQ(list.GetMenuLabel(3), "&4 /d/c.csv");
    EXPECT_EQ(list.GetMenuLabel(1), "&2 x&&y.csv");
    // Shrinking drops entries from the old end at once, without waiting for the next Add.
    list.SetMaxSize(1);
    EXPECT_EQ(list.GetFiles(), (std::vector<CString> {"/e/c.csv"}));
    // An index past the end changes nothing; the next call then empties the list of its single
    // entry.
    list.Remove(5);
    list.Remove(0);
    EXPECT_TRUE(list.GetFiles().empty());
}

TEST(RecentFileListTest, LongNamesAreShortenedInTheMiddle)
{
    // 104 characters with the extension, and the folder on the next line has 92, so each alone
    // exceeds the 60 characters a label may have.
    const CString longName = CString(100, 'n') + ".csv";
    const CString deepFolder = "/home/user/" + CString(80, 'd') + "/";
    CString accented;
    for (int i = 0; i < 70; ++i)
        accented += "\xc3\xa9"; // é, two bytes each
    struct Case
    {
        std::vector<CString> files;
        CString strLabel;
    };
    // The limit of 60 leaves out the leading number. In the third case 11 + 40 characters of the
    // folder, the ellipsis and 8 for "/run.csv" make 60. In the fourth it is 8, an ellipsis, a
    // slash, 24, an ellipsis and 25. In the last one the name's ampersand counts once, though it
    // is written twice: 3 + 26, an ellipsis and 30. A second file of the same name is what brings
    // the folder into a label.
    const Case cases[] = {
        {{"/d/run.csv"}, "&1 run.csv"},
        // 60 characters: 29 of the start, "…", 30 of the end.
        {{"/d/" + longName}, "&1 " + CString(29, 'n') + "\u2026" + CString(26, 'n') + ".csv"},
        // A path keeps its start and the whole file name.
        {{deepFolder + "run.csv", "/x/run.csv"},
            "&1 " + ("/home/user/" + CString(40, 'd')) + "\u2026/run.csv"},
        // A file name too long for that keeps a little of the folder and both ends of itself.
        {{deepFolder + longName, "/x/" + longName},
            "&1 /home/us\u2026/" + CString(24, 'n') + "\u2026" + CString(21, 'n') + ".csv"},
        {{"/d/a&b" + longName},
            "&1 a&&b" + CString(26, 'n') + "\u2026" + CString(26, 'n') + ".csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.front());
        EXPECT_EQ(CRecentFileList::MenuLabel(c.files, 0), c.strLabel);
    }
    // Cut between characters, never inside one.
    const CString label = CRecentFileList::MenuLabel({"/d/" + accented + ".csv"}, 0);
    const QString text = QString::fromStdString(label);
    // The label survives the way to QString and back unchanged, which a letter cut in half would
    // not, since it would be replaced during the conversion.
    EXPECT_EQ(text.toStdString(), label);
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    // Three characters for the number and 60 for the name. Each é is one unit in a QString, so
    // this counts characters where the CString would count bytes.
    EXPECT_EQ(text.size(), 3 + 60);
}

TEST(RecentFileListTest, ProfileIsReadWithinTheListsBoundsAndPathsStayBytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("profile.conf");
    {
        // The inner block destroys this object and so writes the file before the next one opens
        // it.
        QSettings settings(file, QSettings::IniFormat);
        settings.beginWriteArray("RecentFiles", 6);
        const QStringList paths
            = {"/a.csv", QString(5000, 'x'), "/b.csv", "/a.csv", "/c.csv", "/d.csv"};
        for (int i = 0; i < paths.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue("path", paths[i]);
        }
        settings.endArray();
        // A size no list has.
        settings.setValue("RecentFiles/size", 2147483647);
    }
    QSettings settings(file, QSettings::IniFormat);
    // The limit of four applies to the entries read and not to those kept: a, the long one, b and
    // the repeated a are used up, and c and d are never reached although two places stay free. The
    // huge stored size must not lead to more reading.
    CRecentFileList list(4);
    // Four entries read: the too long one and the repeat are dropped from them, and the long
    // one makes the profile worth rewriting.
    EXPECT_FALSE(list.Load(settings));
    EXPECT_EQ(list.GetFiles(), (std::vector<CString> {"/a.csv", "/b.csv"}));

    // A name that is not UTF-8 comes back byte for byte.
    const CString odd = "/d/in\xff.csv";
    // The byte 0xff cannot occur in UTF-8, so a plain conversion to QString would replace it and
    // the file could not be found again.
    list.Add(odd);
    list.Save(settings);
    // Writes the changes out now, because the next list reads the file through a separate settings
    // object.
    settings.sync();
    CRecentFileList again(4);
    QSettings reread(file, QSettings::IniFormat);
    // TRUE this time: nothing had to be dropped, so there is no reason to write the profile again.
    EXPECT_TRUE(again.Load(reread));
    EXPECT_EQ(again.GetFiles(), (std::vector<CString> {odd, "/a.csv", "/b.csv"}));
}

// The profile checks look at the file QSettings itself would use.
TEST(ProfileFileTest, PathIsQSettingsOwnAndOnlyRegularFilesAreUsable)
{
    EXPECT_EQ(AfxProfilePath("Some Organisation", "Sorvel"),
        QSettings("Some Organisation", "Sorvel").fileName());
    QTemporaryDir dir;
    // A profile that does not exist yet is usable, as on a first start. The reason may be left out
    // by passing null.
    EXPECT_TRUE(AfxIsUsableProfile(dir.filePath("missing.conf"), nullptr));
    QFile regular(dir.filePath("regular.conf"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    EXPECT_TRUE(AfxIsUsableProfile(regular.fileName(), nullptr));
    CString why;
    EXPECT_FALSE(AfxIsUsableProfile(dir.path(), &why));
    EXPECT_EQ(why, "it is a folder");
    // A FIFO exists and can look like any other name, but opening one for reading can wait forever
    // for a writer. It has to be recognised by its type before anything opens it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.conf")).constData(), 0644), 0);
    EXPECT_FALSE(AfxIsUsableProfile(dir.filePath("fifo.conf"), &why));
    EXPECT_EQ(why, "it is a FIFO");
}

// Qt's warnings stay off standard error; what a user must see reaches it, named.
TEST(QtMessageFilterTest, OnlyCriticalMessagesReachStandardError)
{
    QTemporaryDir dir;
    const QByteArray capture = QFile::encodeName(dir.filePath("stderr"));
    // Text still buffered from earlier belongs to the real error stream; without this it would end
    // up in the captured file.
    std::fflush(stderr);
    // Keeps a second handle on the real error stream, which is the only way back after descriptor
    // 2 has been pointed at the file.
    const int nSaved = ::dup(2);
    const int nFile = ::open(capture.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(nFile, 0);
    ::dup2(nFile, 2);
    ::close(nFile);
    // Passing null puts Qt's own handler in place and returns the one that was set, so that it can
    // be restored below.
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    AfxInstallQtMessageFilter("Sorvel");
    qWarning("QPageSetupDialog: Cannot be used on non-native printers");
    qWarning("QPainter::begin(): Returned false");
    qDebug("a note for developers");
    qCritical("something the user must know");
    // Everything written must reach the file before descriptor 2 is switched back.
    std::fflush(stderr);
    qInstallMessageHandler(previous);
    ::dup2(nSaved, 2);
    ::close(nSaved);
    QFile file(dir.filePath("stderr"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole content is compared, so a single line from the warnings or the debug message would
    // fail the test. The name given to the filter stands in front.
    EXPECT_EQ(file.readAll().toStdString(), "Sorvel: something the user must know\n");
}

TEST_F(FrameworkQtTest, RecentFilesFillTheFileMenuAndSurviveARestart)
{
    CQtMenu* pFile = Popup(0);
    QAction* pFirst = pFile->FindAction(ID_FILE_MRU_FILE1);
    ShowPopup(pFile);
    EXPECT_EQ(pFirst->text(), "Recent File");
    EXPECT_FALSE(pFirst->isEnabled());

    const QString a = WriteFile("a.csv");
    const QString b = WriteFile("b&c.csv");
    ASSERT_NE(m_pApp->OpenDocumentFile(a.toStdString().c_str()), nullptr);
    ASSERT_NE(m_pApp->OpenDocumentFile(b.toStdString().c_str()), nullptr);
    // Adding a path does not ask whether the file exists, which gives the list an entry that
    // cannot be opened later.
    m_pApp->AddToRecentFileList(m_dir.filePath("gone.csv").toStdString().c_str());
    m_pApp->AddToRecentFileList(a.toStdString().c_str()); // a repeat moves to the top
    EXPECT_EQ(m_pApp->GetRecentFiles(),
        (std::vector<CString> {
            a.toStdString(), m_dir.filePath("gone.csv").toStdString(), b.toStdString()}));

    // Fetched again because the bar has changed from the main menu to the document menu since the
    // first popup was taken.
    pFile = Popup(0);
    ShowPopup(pFile);
    QStringList labels;
    for (const QAction* pAction : pFile->GetQMenu()->actions()) {
        // The ids from FIRST to LAST are set aside for recent files; entries not in use are hidden
        // and are skipped here.
        if (pAction->isVisible() && IdOf(pAction) >= ID_FILE_MRU_FIRST
            && IdOf(pAction) <= ID_FILE_MRU_LAST) {
            labels << pAction->text();
            EXPECT_TRUE(pAction->isEnabled());
        }
    }
    EXPECT_EQ(labels, (QStringList {"&1 a.csv", "&2 gone.csv", "&3 b&&c.csv"}));

    // An entry that no longer opens is reported and dropped.
    for (QAction* pAction : pFile->GetQMenu()->actions()) {
        // The second id stands for the second entry, gone.csv. The failed open gives one message
        // and takes the entry out, so the third moves up.
        if (IdOf(pAction) == ID_FILE_MRU_FILE2)
            pAction->trigger();
    }
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("gone.csv"), CString::npos);
    EXPECT_EQ(m_pApp->GetRecentFiles(), (std::vector<CString> {a.toStdString(), b.toStdString()}));

    // Written at exit; a new application object reads the same list.
    m_pApp->ExitInstance();
    m_pApp.reset();
    QSettings settings(kOrganisation, "Sorvel");
    ASSERT_EQ(settings.beginReadArray("RecentFiles"), 2);
    settings.setArrayIndex(0);
    EXPECT_EQ(settings.value("path").toString(), a);
    settings.endArray();
    // MakeApp clears nothing, so the new application finds the two stored paths, newest first.
    ASSERT_NO_FATAL_FAILURE(MakeApp());
    EXPECT_EQ(m_pApp->GetRecentFiles(), (std::vector<CString> {a.toStdString(), b.toStdString()}));
}

// Several files open in order, each in its own window, the last one active; each file that
// cannot be opened gets its message and the others stay open; none opened is told apart.
TEST_F(FrameworkQtTest, SeveralFilesOpenInOrderAndFailuresAreEachTold)
{
    const QString a = WriteFile("a.csv");
    const QString b = WriteFile("b.csv");
    const QString missing = m_dir.filePath("missing.csv");
    const QString gone = m_dir.filePath("gone.csv");
    // The result is the number of files opened, 2 of 4. A failure in the middle does not stop the
    // rest, and the messages come in the order of the files.
    EXPECT_EQ(m_pApp->OpenDocumentFiles(
                  {a.toStdString(), missing.toStdString(), b.toStdString(), gone.toStdString()}),
        2);
    ASSERT_EQ(m_errors.size(), 2u);
    EXPECT_NE(m_errors[0].find("missing.csv"), CString::npos) << m_errors[0];
    EXPECT_NE(m_errors[1].find("gone.csv"), CString::npos) << m_errors[1];
    const std::vector<CMDIChildWnd*> children = m_pFrame->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetActiveDocument()->GetTitle(), "a.csv");
    EXPECT_EQ(children[1]->GetActiveDocument()->GetTitle(), "b.csv");
    EXPECT_EQ(m_pFrame->MDIGetActive(), children[1]);

    m_errors.clear();
    // With no file opened the result is 0, the two windows from before stay, and an empty list
    // gives 0 too without any message.
    EXPECT_EQ(m_pApp->OpenDocumentFiles({missing.toStdString(), gone.toStdString()}), 0);
    EXPECT_EQ(m_errors.size(), 2u);
    EXPECT_EQ(m_pFrame->GetChildren().size(), 2u);
    EXPECT_EQ(m_pApp->OpenDocumentFiles({}), 0);
}

TEST_F(FrameworkQtTest, FailedOpenLeavesNoDocumentAndNamesTheFile)
{
    QDir(m_dir.path()).mkdir("folder");
    // Two kinds of failure: a path that does not exist, and one that exists but is no file.
    const QString cases[] = {m_dir.filePath("missing.csv"), m_dir.filePath("folder")};
    for (const QString& path : cases) {
        m_errors.clear();
        EXPECT_EQ(m_pTemplate->OpenDocumentFile(path.toStdString().c_str()), nullptr)
            << path.toStdString();
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_NE(m_errors[0].find(path.toStdString()), CString::npos) << m_errors[0];
        // The document and view made for the attempt must be gone already when the call returns,
        // and the bar must be back at the main menu.
        EXPECT_EQ(CTestDoc::s_nAlive, 0);
        EXPECT_EQ(CTestView::s_nAlive, 0);
        EXPECT_TRUE(m_pTemplate->GetDocuments().empty());
        EXPECT_TRUE(m_pFrame->GetChildren().empty());
        EXPECT_EQ(BarTitles(), kMainTitles);
    }
    EXPECT_TRUE(m_pApp->GetRecentFiles().empty());

    // A new document that fails to initialise leaves nothing either.
    CTestDoc::s_bFailNew = true;
    // A failure of the document itself and not of a file: no path is involved, but the same
    // cleaning up is expected.
    EXPECT_EQ(NewDoc(), nullptr);
    EXPECT_EQ(CTestDoc::s_nAlive, 0);
    EXPECT_TRUE(m_pFrame->GetChildren().empty());
}

TEST_F(FrameworkQtTest, OpenedFileNamesItsWindowsAndIsNotOpenedTwice)
{
    const QString path = WriteFile("run1.csv");
    CDocument* pDoc = m_pApp->OpenDocumentFile(path.toStdString().c_str());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetPathName(), path.toStdString());
    EXPECT_EQ(pDoc->GetTitle(), "run1.csv");
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - run1.csv");
    EXPECT_EQ(m_pFrame->MDIGetActive()->GetSafeHwnd()->windowTitle(), "run1.csv");
    EXPECT_EQ(m_pApp->GetRecentFiles(), std::vector<CString> {path.toStdString()});
    auto* pView = static_cast<CTestView*>(m_pFrame->GetActiveView());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->m_nInitialUpdates, 1);
    EXPECT_TRUE(m_pFrame->MDIGetActive()->GetSafeHwnd()->isVisible());

    // A second document takes over the activation, so that opening the first file again has a
    // visible effect. The same document must come back, and the count of two shows that no third
    // was made.
    ASSERT_NE(NewDoc(), nullptr);
    EXPECT_EQ(m_pApp->OpenDocumentFile(path.toStdString().c_str()), pDoc);
    EXPECT_EQ(m_pTemplate->GetDocuments().size(), 2u);
    EXPECT_EQ(m_pFrame->GetActiveDocument(), pDoc);
    // Opened again while its window is minimised: the window comes back as the active one.
    QWidget* pFirstWindow = m_pFrame->MDIGetActive()->GetSafeHwnd();
    QMdiSubWindow* pFirstSub = qobject_cast<QMdiSubWindow*>(pFirstWindow);
    ASSERT_NE(pFirstSub, nullptr);
    pFirstSub->showMinimized();
    // Minimising hands the activation to the other document, so the next open has to restore the
    // window and activate it, not merely find it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_pFrame->GetActiveDocument() != pDoc; }, 1000));
    EXPECT_EQ(m_pApp->OpenDocumentFile(path.toStdString().c_str()), pDoc);
    EXPECT_FALSE(pFirstSub->isMinimized());
    EXPECT_EQ(m_pFrame->GetActiveDocument(), pDoc);
    EXPECT_EQ(m_pFrame->MDIGetActive()->GetSafeHwnd(), pFirstWindow);

    // File > Open takes the template's filter.
    CString filter;
    // Stands in for the user's choice in the file dialog: it keeps the filter it was offered and
    // returns the path of a file made on the spot.
    AfxSetOpenFileHook([&](const CString& f) {
        filter = f;
        return WriteFile("run2.csv").toStdString();
    });
    EXPECT_TRUE(m_pFrame->ExecuteCommand(ID_FILE_OPEN));
    // The CSV part comes from the document type's string under IDR_DOC; the entry for all files is
    // added to it.
    EXPECT_EQ(filter, "CSV (*.csv);;All files (*)");
    EXPECT_EQ(m_pFrame->GetActiveDocument()->GetTitle(), "run2.csv");
    // The next Open or Export dialog starts where this file was chosen.
    EXPECT_EQ(AfxGetLastFolder(), QFileInfo(m_dir.path()).absoluteFilePath().toStdString());
}

TEST_F(FrameworkQtTest, CaptionsFollowTheActiveDocumentAndItsWindows)
{
    EXPECT_EQ(Window()->windowTitle(), "Sorvel");
    EXPECT_FALSE(Window()->windowIcon().isNull());
    CDocument* pFirst = NewDoc();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetTitle(), "Data1");
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data1");
    CDocument* pSecond = NewDoc();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data2");

    EXPECT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_NEW));
    std::vector<CMDIChildWnd*> children = m_pFrame->GetChildren();
    // The children are listed in the order they were made: one window of Data1 and two of Data2.
    // The number after the colon appears only while a document has more than one window.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->GetSafeHwnd()->windowTitle(), "Data1");
    EXPECT_EQ(children[1]->GetSafeHwnd()->windowTitle(), "Data2:1");
    EXPECT_EQ(children[2]->GetSafeHwnd()->windowTitle(), "Data2:2");
    EXPECT_EQ(m_pFrame->MDIGetActive(), children[2]);
    EXPECT_EQ(pSecond->GetViews().size(), 2u);

    pSecond->SetTitle("Renamed");
    EXPECT_EQ(children[2]->GetSafeHwnd()->windowTitle(), "Renamed:2");
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Renamed");

    // Data2, now Renamed, is down to one window, so the number disappears from the title of the
    // other.
    children[1]->GetSafeHwnd()->close();
    EXPECT_EQ(children[2]->GetSafeHwnd()->windowTitle(), "Renamed");
    children[0]->MDIActivate();
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data1");
}

TEST_F(FrameworkQtTest, ClosingTheLastWindowDestroysTheDocument)
{
    CTestDoc* pDoc = NewDoc();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_NEW));
    ASSERT_EQ(CTestView::s_nAlive, 2);

    m_pFrame->MDIGetActive()->GetSafeHwnd()->close();
    EXPECT_EQ(CTestView::s_nAlive, 1);
    EXPECT_EQ(CTestDoc::s_nAlive, 1);
    // The document can still be used here because one of its windows is left; after the next close
    // the pointer is dead, and only the static count may be read.
    EXPECT_EQ(pDoc->GetViews().size(), 1u);
    m_pFrame->MDIGetActive()->GetSafeHwnd()->close();
    EXPECT_EQ(CTestView::s_nAlive, 0);
    EXPECT_EQ(CTestDoc::s_nAlive, 0);
    EXPECT_TRUE(m_pTemplate->GetDocuments().empty());
    EXPECT_EQ(Window()->windowTitle(), "Sorvel");

    // File > Close closes every window of the document at once.
    ASSERT_NE(NewDoc(), nullptr);
    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_NEW));
    ASSERT_NE(NewDoc(), nullptr);
    // The first child belongs to the document with two windows. Closing that document takes both,
    // and the other document keeps its window and the document menu.
    m_pFrame->GetChildren()[0]->MDIActivate();
    EXPECT_TRUE(m_pFrame->ExecuteCommand(ID_FILE_CLOSE));
    EXPECT_EQ(CTestDoc::s_nAlive, 1);
    EXPECT_EQ(m_pFrame->GetChildren().size(), 1u);
    EXPECT_EQ(BarTitles(), kDocTitles);

    // Closing the main window closes the rest.
    Window()->close();
    EXPECT_EQ(CTestDoc::s_nAlive, 0);
    EXPECT_TRUE(m_pFrame->GetChildren().empty());
}

TEST_F(FrameworkQtTest, MaximisedChildShowsItsTitleInBrackets)
{
    ASSERT_NE(NewDoc(), nullptr);
    QWidget* pChild = m_pFrame->MDIGetActive()->GetSafeHwnd();
    pChild->showMaximized();
    // Lets the pending idle update run first, so that the caption is read after it has caught up
    // with the new window state.
    Idle();
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - [Data1]");
    pChild->showNormal();
    Idle();
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data1");
    pChild->showMaximized();
    // A window opened while the active one is maximised is expected to be maximised as well, which
    // is why the brackets stay, now around Data2.
    ASSERT_NE(NewDoc(), nullptr);
    Idle();
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - [Data2]");
    m_pFrame->MDIGetActive()->GetSafeHwnd()->close();
    m_pFrame->MDIGetActive()->GetSafeHwnd()->close();
    Idle();
    EXPECT_EQ(Window()->windowTitle(), "Sorvel");
    EXPECT_EQ(BarTitles(), kMainTitles);
}

// Closing or minimising the active window activates the one used before it that is not
// minimised, in its own state; with only minimised ones left, a minimised one stays active.
TEST_F(FrameworkQtTest, ActivationFollowsTheOrderOfUse)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(NewDoc(), nullptr);
    // A copy taken once, in the order of creation, so w[0] stays Data1 and w[4] Data5 while
    // windows close. The pointer of a closed window must not be used again.
    const std::vector<CMDIChildWnd*> w = m_pFrame->GetChildren();
    ASSERT_EQ(w.size(), 5u);
    const auto title = [this] {
        const CDocument* pDoc = m_pFrame->GetActiveDocument();
        return pDoc ? pDoc->GetTitle() : CString("none");
    };
    // Used in the order Data1..Data5 (as made), then Data2, Data5, Data1.
    w[1]->MDIActivate();
    w[4]->MDIActivate();
    w[0]->MDIActivate();
    ASSERT_EQ(title(), "Data1");

    // From the least to the most recently used, the order is now Data3, Data4, Data2, Data5,
    // Data1. Closing Data1 gives Data5, minimising that gives Data2, closing that skips the
    // minimised Data5 and gives Data4, and minimising Data4 leaves Data3.
    w[0]->GetSafeHwnd()->close();
    EXPECT_EQ(title(), "Data5");
    w[4]->GetSafeHwnd()->showMinimized();
    EXPECT_EQ(title(), "Data2");
    EXPECT_EQ(BarTitles(), kDocTitles);
    w[1]->GetSafeHwnd()->close();
    EXPECT_EQ(title(), "Data4"); // Data5 is minimised, Data4 was used after Data3
    w[3]->GetSafeHwnd()->showMinimized();
    EXPECT_EQ(title(), "Data3");
    // A press on an icon makes the area activate that window: the one used before stays active.
    QMdiArea* pArea = Window()->findChild<QMdiArea*>();
    ASSERT_NE(pArea, nullptr);
    pArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w[3]->GetSafeHwnd()));
    // The area activates the minimised window first and the layer changes it back later, so the
    // test has to wait for Data3.
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "Data3"; })) << title();
    EXPECT_TRUE(w[3]->GetSafeHwnd()->isMinimized());

    // Only minimised windows left: the last one minimised stays active, with its menu and
    // commands, until another is activated.
    w[2]->GetSafeHwnd()->showMinimized();
    Idle();
    EXPECT_EQ(m_pFrame->MDIGetActive(), w[2]);
    EXPECT_EQ(title(), "Data3");
    EXPECT_EQ(BarTitles(), kDocTitles);
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(ID_WINDOW_NEW));
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data3");
    // Restoring one makes it the active one again.
    w[4]->GetSafeHwnd()->showNormal();
    w[4]->MDIActivate();
    EXPECT_EQ(title(), "Data5");
    EXPECT_EQ(BarTitles(), kDocTitles);

    // A maximised window comes back maximised when the one used after it closes.
    w[4]->GetSafeHwnd()->showMaximized();
    ASSERT_NE(NewDoc(), nullptr);
    // Numbers of closed documents are not used again, so the sixth document is Data6 although
    // fewer windows are open.
    ASSERT_EQ(title(), "Data6");
    m_pFrame->MDIGetActive()->GetSafeHwnd()->close();
    EXPECT_EQ(title(), "Data5");
    EXPECT_TRUE(w[4]->GetSafeHwnd()->isMaximized());

    // File Close destroys the windows of the document without closing them one by one: the
    // same rule holds.
    w[4]->GetSafeHwnd()->showNormal();
    ASSERT_NE(NewDoc(), nullptr);
    ASSERT_NE(NewDoc(), nullptr);
    // The open windows are Data3, Data4, Data5, Data7 and Data8, so index 3 is Data7 and index 4
    // is Data8.
    m_pFrame->GetChildren()[3]->MDIActivate();
    m_pFrame->GetChildren()[4]->MDIActivate();
    ASSERT_EQ(title(), "Data8");
    // Restoring Data3 makes it the active window, and Data8 is activated after it. When Data8
    // closes, Data3 must follow, although Data7 stands next to Data8 in the list of windows.
    w[2]->GetSafeHwnd()->showNormal(); // Data3 is used last but one now
    m_pFrame->GetChildren()[4]->MDIActivate();
    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_FILE_CLOSE));
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "Data3"; })) << title();
}

// Closing or minimising the active window leaves the others stacked as they were, the one
// activated in its place on top: the area's own choice of a next window is not raised over them.
TEST_F(FrameworkQtTest, LeavingTheActiveWindowKeepsTheOthersStacking)
{
    const QMdiArea* pArea = Window()->findChild<QMdiArea*>();
    ASSERT_NE(pArea, nullptr);
    for (const bool bClose : {true, false}) {
        SCOPED_TRACE(bClose ? "close" : "minimise");
        for (int i = 0; i < 4; ++i)
            ASSERT_NE(NewDoc(), nullptr);
        const std::vector<CMDIChildWnd*> w = m_pFrame->GetChildren();
        ASSERT_EQ(w.size(), 4u);
        // Stacked Data2, Data3, Data4, Data1 from the bottom; Data4 was used before Data1.
        w[0]->MDIActivate();
        if (bClose)
            w[0]->GetSafeHwnd()->close();
        else
            w[0]->GetSafeHwnd()->showMinimized();
        Idle();
        ASSERT_EQ(m_pFrame->MDIGetActive(), w[3]);
        std::vector<QWidget*> stacked;
        // This order runs from the bottom to the top, so the newly activated window is expected
        // last. The minimised window of the second round is left out.
        for (QMdiSubWindow* pSub : pArea->subWindowList(QMdiArea::StackingOrder)) {
            if (pSub->isVisible() && !pSub->isMinimized())
                stacked.push_back(pSub);
        }
        EXPECT_EQ(stacked,
            (std::vector<QWidget*> {
                w[1]->GetSafeHwnd(), w[2]->GetSafeHwnd(), w[3]->GetSafeHwnd()}));
        // Empties the area for the next round. The list is fetched again each time, because
        // closing a window changes it.
        while (!m_pFrame->GetChildren().empty())
            m_pFrame->GetChildren().front()->GetSafeHwnd()->close();
        Idle();
    }
}

// Every new window, the first one too, opens at a free cascade position inside the area, as
// large as its whole plot where the area has room (three quarters of the area at least), never
// larger than the area. Run at scale factors 1 and 2.
TEST_F(FrameworkQtTest, NewWindowsOpenAtFreeCascadePlacesInsideTheArea)
{
    Window()->resize(900, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window()->size() == QSize(900, 700); }));
    const QMdiArea* pArea = Window()->findChild<QMdiArea*>();
    ASSERT_NE(pArea, nullptr);
    const QSize area = pArea->viewport()->size();
    // One step of the cascade is the height of a title bar, so the title of each covered window
    // stays readable.
    const int nStep = pArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pArea);
    ASSERT_GT(nStep, 0);
    struct Case
    {
        const char* name;
        CSize plot;
    };
    // The second plot is chosen to lie between the minimum and the full area. In an area of 800 by
    // 600 it is 700 wide and 525 - 40 = 485 high, above the minimum of 600 by 450, so the window's
    // size must come from the plot. The 40 leaves room for the title bar and the frame.
    const Case cases[] = {
        {"short plot", {60, 40}},
        {"plot that fits", {area.width() * 7 / 8, area.height() * 7 / 8 - 40}},
        {"plot larger than the area", {area.width() * 3, area.height() * 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before the documents are made, since each view reads it once.
        CTestView::s_plot = c.plot;
        std::vector<QPoint> places;
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(NewDoc(), nullptr);
            const QMdiSubWindow* pSub = pArea->currentSubWindow();
            ASSERT_NE(pSub, nullptr);
            const QRect shown = pSub->geometry();
            EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(shown))
                << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
            EXPECT_EQ(shown.topLeft(), QPoint(i * nStep, i * nStep));
            const QSize view = pSub->widget()->size();
            // What is left of the area to the right of and below the window's corner. For later
            // windows this can be less than three quarters of the area, and staying inside the
            // area then comes first.
            const QSize room = area - QSize(shown.x(), shown.y());
            EXPECT_GE(shown.width(), std::min(area.width() * 3 / 4, room.width()));
            EXPECT_GE(shown.height(), std::min(area.height() * 3 / 4, room.height()));
            // The whole plot shows when there is room for it.
            if (shown.width() < room.width()) {
                EXPECT_GE(view.width(), c.plot.cx);
            }
            // A window that ends before the edge of the area was not cut short, so it must show
            // all of the plot in this direction. One that fills the room may show less.
            if (shown.height() < room.height()) {
                EXPECT_GE(view.height(), c.plot.cy);
            }
            places.push_back(shown.topLeft());
        }
        // A closed window's place is the next one taken.
        m_pFrame->GetChildren()[1]->GetSafeHwnd()->close();
        ASSERT_NE(NewDoc(), nullptr);
        // The second position was freed, and the new window takes it instead of the fifth step of
        // the cascade.
        EXPECT_EQ(pArea->currentSubWindow()->pos(), places[1]);
        while (!m_pFrame->GetChildren().empty())
            m_pFrame->GetChildren().front()->GetSafeHwnd()->close();
    }
}

// Cascade gives every window the area less the offsets of the cascade, the active one on top;
// Tile fills the area without overlap; neither touches minimised windows, which Arrange Icons
// lines up along the bottom. A window reaching outside the area gets scroll bars.
TEST_F(FrameworkQtTest, CascadeTileAndArrangeIcons)
{
    Window()->resize(900, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window()->size() == QSize(900, 700); }));
    QMdiArea* pArea = Window()->findChild<QMdiArea*>();
    ASSERT_NE(pArea, nullptr);
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(NewDoc(), nullptr);
    const std::vector<CMDIChildWnd*> w = m_pFrame->GetChildren();
    w[5]->GetSafeHwnd()->showMinimized();
    w[2]->MDIActivate();
    w[1]->GetSafeHwnd()->showMaximized();
    const QSize area = pArea->viewport()->size();
    const int nStep = pArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pArea);

    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_CASCADE));
    // Five windows take part, as the sixth is minimised, so the last is shifted by four steps. In
    // an area of 800 by 600 with a step of 20 each would be 720 by 520.
    const QSize cascaded = area - QSize(4 * nStep, 4 * nStep);
    std::vector<QPoint> tops;
    for (int i = 0; i < 5; ++i) {
        const QWidget* pSub = w[std::size_t(i)]->GetSafeHwnd();
        EXPECT_FALSE(pSub->isMaximized()) << i;
        EXPECT_EQ(pSub->size(), cascaded) << i;
        tops.push_back(pSub->pos());
    }
    // Which window gets which place depends on the order of use, so the places are sorted before
    // they are compared with the steps.
    std::sort(tops.begin(), tops.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(tops[std::size_t(k)], QPoint(k * nStep, k * nStep));
    // The active window is the last one of the cascade, on top.
    QWidget* pActive = m_pFrame->MDIGetActive()->GetSafeHwnd();
    EXPECT_EQ(pActive->pos(), QPoint(4 * nStep, 4 * nStep));
    EXPECT_EQ(pArea->viewport()->childAt(area.width() - 5, area.height() - 5)->window(),
        pActive->window());
    EXPECT_TRUE(w[5]->GetSafeHwnd()->isMinimized());

    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_TILE_HORZ));
    QRegion covered;
    int nPixels = 0;
    for (int i = 0; i < 5; ++i) {
        const QRect r = w[std::size_t(i)]->GetSafeHwnd()->geometry();
        covered += r;
        nPixels += r.width() * r.height();
    }
    // The two checks work together: the united region equals the area, so there is no gap, and the
    // summed sizes equal it too, so no pixel is counted twice.
    EXPECT_EQ(covered, QRegion(QRect(QPoint(0, 0), area)));
    EXPECT_EQ(nPixels, area.width() * area.height()); // no overlap

    w[0]->GetSafeHwnd()->showMinimized();
    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_ARRANGE));
    const QRect icon0 = w[0]->GetSafeHwnd()->geometry();
    const QRect icon5 = w[5]->GetSafeHwnd()->geometry();
    // QRect counts the last pixel as part of the rectangle, so a window touching the lower edge
    // has its bottom at the height less one, and the next icon starts at right() + 1.
    EXPECT_EQ(icon0.bottom(), area.height() - 1);
    EXPECT_EQ(icon5.bottom(), area.height() - 1);
    EXPECT_EQ(icon0.left(), 0);
    EXPECT_EQ(icon5.left(), icon0.right() + 1);

    // The main window made smaller than a window: the area scrolls to it.
    w[2]->GetSafeHwnd()->setGeometry(0, 0, area.width(), area.height());
    Window()->resize(500, 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pArea->horizontalScrollBar()->isVisible(); }));
    EXPECT_TRUE(pArea->verticalScrollBar()->isVisible());
}

// The window list of a popup, as shown: labels, and which entries show a check mark.
struct WindowList
{
    QStringList labels;
    std::vector<bool> checked;
};

// The leading separator is checked and left out, so label i belongs to action i + 1: "&1 Data1" is
// the first label and the second action.
WindowList ShownWindowList(const CQtMenu* pPopup)
{
    WindowList list;
    const std::vector<QAction*>& actions = pPopup->GetWindowListActions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // The list follows the popup's own items, a separator first.
        EXPECT_EQ(actions[i]->isSeparator(), i == 0);
        EXPECT_TRUE(pPopup->GetQMenu()->actions().contains(actions[i]));
        if (i == 0)
            continue;
        list.labels << actions[i]->text();
        list.checked.push_back(pPopup->GetQMenu()->ShowsCheckMark(actions[i]));
    }
    return list;
}

TEST_F(FrameworkQtTest, WindowMenuListsTheOpenWindowsAndActivatesTheChosenOne)
{
    ASSERT_NE(NewDoc(), nullptr);
    CDocument* pSecond = NewDoc();
    ASSERT_NE(pSecond, nullptr);
    m_pFrame->MDIGetActive()->GetSafeHwnd()->showMaximized();
    CQtMenu* pWindow = Popup(3);
    ASSERT_EQ(pWindow->GetMenuString(ID_WINDOW_NEW, MF_BYCOMMAND), "&New Window");
    // Ids and count are taken before the popup is first shown, to prove later that listing the
    // windows does not change the menu's own four items.
    const std::vector<UINT> ids = ItemIds(pWindow);
    const int nItems = pWindow->GetMenuItemCount();

    ShowPopup(pWindow);
    WindowList list = ShownWindowList(pWindow);
    EXPECT_EQ(list.labels, (QStringList {"&1 Data1", "&2 Data2"}));
    EXPECT_EQ(list.checked, (std::vector<bool> {false, true}));
    // The entries are no items of the menu.
    EXPECT_EQ(pWindow->GetMenuItemCount(), nItems);
    EXPECT_EQ(ItemIds(pWindow), ids);
    EXPECT_EQ(pWindow->GetSubMenu(nItems), nullptr);
    EXPECT_EQ(pWindow->GetMenuItemID(nItems), static_cast<UINT>(-1));
    EXPECT_FALSE(pWindow->RemoveMenu(static_cast<UINT>(nItems), MF_BYPOSITION));
    // The range reaches far past the last item, over the positions where the window entries are
    // displayed. Their check marks must not be touched.
    EXPECT_TRUE(pWindow->CheckMenuRadioItem(0, 20, 0, MF_BYPOSITION));
    EXPECT_EQ(ShownWindowList(pWindow).checked, (std::vector<bool> {false, true}));
    EXPECT_TRUE(Popup(0)->GetWindowListActions().empty());

    // Choosing the other window activates it; the list is rebuilt, not added to.
    pWindow->GetWindowListActions()[1]->trigger();
    EXPECT_EQ(m_pFrame->MDIGetActive(), m_pFrame->GetChildren()[0]);
    EXPECT_EQ(m_pFrame->GetActiveDocument()->GetTitle(), "Data1");
    pSecond->SetTitle("R&D");
    ShowPopup(pWindow);
    list = ShownWindowList(pWindow);
    EXPECT_EQ(list.labels, (QStringList {"&1 Data1", "&2 R&&D"}));
    EXPECT_EQ(list.checked, (std::vector<bool> {true, false}));
    // One separator and two windows on top of the menu's own items, the same number as before: the
    // old entries were replaced.
    EXPECT_EQ(pWindow->GetQMenu()->actions().size(), nItems + 3);
    EXPECT_EQ(pWindow->GetMenuItemCount(), nItems);

    // An entry whose window closed since the popup opened does nothing.
    const QPointer<QAction> stale = pWindow->GetWindowListActions()[2];
    m_pFrame->GetChildren()[1]->GetSafeHwnd()->close();
    ASSERT_FALSE(stale.isNull());
    stale->trigger();
    EXPECT_EQ(m_pFrame->MDIGetActive(), m_pFrame->GetChildren()[0]);

    // Eleven windows: nine are listed, the active eleventh in the last place, checked, and
    // "More Windows..." lists them all and activates the one chosen there.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_NEW));
    const std::vector<CMDIChildWnd*> children = m_pFrame->GetChildren();
    ASSERT_EQ(children.size(), 11u);
    ASSERT_EQ(m_pFrame->MDIGetActive(), children[10]);
    ShowPopup(pWindow);
    list = ShownWindowList(pWindow);
    ASSERT_EQ(list.labels.size(), 10);
    EXPECT_EQ(list.labels[0], "&1 Data1:1");
    EXPECT_EQ(list.labels[7], "&8 Data1:8");
    // The ninth place would belong to Data1:9, but the active window must always be in the list
    // and takes that place.
    EXPECT_EQ(list.labels[8], "&9 Data1:11");
    EXPECT_EQ(list.labels[9], "&More Windows...");
    std::vector<bool> expected(10, false);
    expected[8] = true;
    EXPECT_EQ(list.checked, expected);

    QStringList offered;
    // The dialog keeps trigger() from returning until it closes, so the steps to take inside it
    // must be queued beforehand. They run once the dialog's own event loop is turning.
    QTimer::singleShot(0, [&] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        auto* pList = pDialog->findChild<QListWidget*>();
        ASSERT_NE(pList, nullptr);
        for (int i = 0; i < pList->count(); ++i)
            offered << pList->item(i)->text();
        // The dialog opens with the active window, row 10, selected. Row 9 is chosen instead, the
        // tenth window, and it then appears in the ninth place of the menu.
        EXPECT_EQ(pList->currentRow(), 10);
        pList->setCurrentRow(9);
        pDialog->accept();
    });
    pWindow->GetWindowListActions().back()->trigger();
    // Also shows that the queued steps ran to the end; if they had stopped early the list would be
    // shorter.
    EXPECT_EQ(offered.size(), 11);
    EXPECT_EQ(offered.value(9), "Data1:10");
    EXPECT_EQ(m_pFrame->MDIGetActive(), children[9]);
    ShowPopup(pWindow);
    list = ShownWindowList(pWindow);
    EXPECT_EQ(list.labels.value(8), "&9 Data1:10");
    EXPECT_TRUE(list.checked.at(8));

    // Cancelling the list changes nothing.
    QTimer::singleShot(0, [] {
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            pDialog->reject();
    });
    pWindow->GetWindowListActions().back()->trigger();
    EXPECT_EQ(m_pFrame->MDIGetActive(), children[9]);

    // A popup without New Window lists nothing.
    EXPECT_TRUE(pWindow->DeleteMenu(ID_WINDOW_NEW, MF_BYCOMMAND));
    ShowPopup(pWindow);
    EXPECT_TRUE(pWindow->GetWindowListActions().empty());
    // The menu's own items less the deleted one, and no separator left behind.
    EXPECT_EQ(pWindow->GetQMenu()->actions().size(), nItems - 1);
}

// With every window minimised one of them stays active, as the document windows of other
// programs do: the document menu, its commands, the caption and the Window menu's check mark
// stay with it, and a press on another icon leaves it active. Closing it hands over to the
// minimised window used last; choosing one from the Window menu brings it back first.
TEST_F(FrameworkQtTest, MinimisedWindowStaysActiveUntilAnotherIsActivated)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(NewDoc(), nullptr);
    const std::vector<CMDIChildWnd*> w = m_pFrame->GetChildren();
    const auto sub = [&](int i) { return qobject_cast<QMdiSubWindow*>(w[i]->GetSafeHwnd()); };
    const auto title = [this] {
        const CDocument* pDoc = m_pFrame->GetActiveDocument();
        return pDoc ? pDoc->GetTitle() : CString("none");
    };
    // Minimising Data3 and then Data2 hands the activation on to Data1, the only window still
    // open. Minimising that one too leaves nowhere to go, so it stays active.
    sub(2)->showMinimized();
    sub(1)->showMinimized();
    EXPECT_EQ(title(), "Data1");
    sub(0)->showMinimized();
    Idle();
    EXPECT_EQ(title(), "Data1");
    EXPECT_TRUE(sub(0)->isMinimized());
    EXPECT_EQ(BarTitles(), kDocTitles);
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(ID_WINDOW_NEW));
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data1");
    CQtMenu* pWindowMenu = Popup(3);
    ShowPopup(pWindowMenu);
    EXPECT_EQ(ShownWindowList(pWindowMenu).checked, (std::vector<bool> {true, false, false}));

    sub(0)->close();
    Idle();
    // Data2 was minimised after Data3, so it counts as used later and takes over. It does so
    // without being restored.
    EXPECT_EQ(title(), "Data2");
    EXPECT_EQ(BarTitles(), kDocTitles);

    QMdiArea* pArea = Window()->findChild<QMdiArea*>();
    ASSERT_NE(pArea, nullptr);
    // Imitates a press on the icon of Data3. The layer must give the activation back to Data2 and
    // leave Data3 minimised.
    pArea->setActiveSubWindow(sub(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "Data2"; })) << title();
    EXPECT_TRUE(sub(2)->isMinimized());

    // New Window on the minimised active document opens in view and takes over.
    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_NEW));
    EXPECT_EQ(m_pFrame->GetChildren().size(), 3u);
    ASSERT_NE(m_pFrame->MDIGetActive(), nullptr);
    EXPECT_FALSE(m_pFrame->MDIGetActive()->GetSafeHwnd()->isMinimized());
    EXPECT_EQ(title(), "Data2");
    // Closing the new window returns to the minimised first window of the same document, so the
    // title is Data2 before and after.
    m_pFrame->MDIGetActive()->GetSafeHwnd()->close();
    Idle();
    EXPECT_EQ(title(), "Data2");

    ShowPopup(pWindowMenu);
    // One separator and two windows, so index 2 is Data3. Unlike the press on the icon, this
    // choice also restores the window.
    ASSERT_EQ(pWindowMenu->GetWindowListActions().size(), 3u);
    pWindowMenu->GetWindowListActions()[2]->trigger();
    EXPECT_EQ(title(), "Data3");
    EXPECT_FALSE(sub(2)->isMinimized());

    sub(1)->close();
    sub(2)->close();
    Idle();
    EXPECT_EQ(title(), "none");
    EXPECT_EQ(BarTitles(), kMainTitles);
}

TEST_F(FrameworkQtTest, DroppedSampleFilesOpen)
{
    const QString path = WriteFile("dropped.csv");
    QMimeData data;
    // One file that can be opened and one that cannot. The drag is accepted because of the first;
    // the second is never written to disk, so it must be turned down by its name.
    data.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(m_dir.filePath("notes.txt"))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(m_dir.filePath("notes.txt"))});
    QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window(), &drop);
    // One document from two dropped files: the text file is passed over and does not spoil the
    // drop.
    ASSERT_EQ(m_pTemplate->GetDocuments().size(), 1u);
    EXPECT_EQ(m_pTemplate->GetDocuments()[0]->GetTitle(), "dropped.csv");
}

class CommandLineTest : public FrameworkQtTest
{
protected:
    // The arguments are given without the program's name, so an empty list means a start without
    // arguments. Each call replaces the arguments of the one before.
    CCommandLineInfo Parse(std::vector<CString> args)
    {
        m_pApp->SetArguments(std::move(args));
        CCommandLineInfo info;
        m_pApp->ParseCommandLine(info);
        return info;
    }
};

TEST_F(CommandLineTest, ParsesFilesAndSwitches)
{
    // A slash may begin a switch or an absolute path: "/p" is a switch and "/home/lab/run.csv" a
    // file. After "--" everything is a file name. Where usage is bad the file read so far is still
    // kept, and two files are allowed for opening but not for printing.
    const struct
    {
        std::vector<CString> args;
        int nCommand;
        CString file;
        CString printer;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, "", ""},
        {{"run.csv"}, CCommandLineInfo::FileOpen, "run.csv", ""},
        {{"/home/lab/run.csv"}, CCommandLineInfo::FileOpen, "/home/lab/run.csv", ""},
        {{"/p", "run.csv"}, CCommandLineInfo::FilePrint, "run.csv", ""},
        {{"--print", "run.csv"}, CCommandLineInfo::FilePrint, "run.csv", ""},
        {{"--print=run.csv"}, CCommandLineInfo::FilePrint, "run.csv", ""},
        {{"/pt", "run.csv", "out.pdf"}, CCommandLineInfo::FilePrintTo, "run.csv", "out.pdf"},
        {{"--print-to", "run.csv", "Office"}, CCommandLineInfo::FilePrintTo, "run.csv", "Office"},
        {{"--", "--odd.csv"}, CCommandLineInfo::FileOpen, "--odd.csv", ""},
        {{"--help"}, CCommandLineInfo::AppHelp, "", ""},
        {{"run.csv", "-h"}, CCommandLineInfo::AppHelp, "run.csv", ""},
        {{"--version"}, CCommandLineInfo::AppVersion, "", ""},
        {{"--bogus"}, CCommandLineInfo::AppBadUsage, "", ""},
        {{"/p"}, CCommandLineInfo::AppBadUsage, "", ""},
        {{"--print-to", "run.csv"}, CCommandLineInfo::AppBadUsage, "run.csv", ""},
        {{"a.csv", "b.csv"}, CCommandLineInfo::FileOpen, "a.csv", ""},
        {{"/p", "a.csv", "b.csv"}, CCommandLineInfo::AppBadUsage, "a.csv", ""},
    };
    for (const auto& c : cases) {
        const CCommandLineInfo info = Parse(c.args);
        // Names the failing case in the output; the empty list is treated apart because it has no
        // first argument.
        const std::string label = c.args.empty() ? "(none)" : c.args[0] + " ...";
        EXPECT_EQ(info.m_nShellCommand, c.nCommand) << label;
        EXPECT_EQ(info.m_strFileName, c.file) << label;
        EXPECT_EQ(info.m_strPrinterName, c.printer) << label;
    }
    // m_files holds every file in order, while m_strFileName in the cases above holds only the
    // first.
    EXPECT_EQ(Parse({"a.csv", "--", "-", "-b.csv"}).m_files,
        (std::vector<CString> {"a.csv", "-", "-b.csv"}));
    EXPECT_NE(Parse({"--help"}).m_strMessage.find("--print-to"), CString::npos);
    EXPECT_EQ(Parse({"--version"}).m_strMessage, "Sorvel 1.0.0.1\n");
    EXPECT_NE(Parse({"--bogus"}).m_strMessage.find("--bogus"), CString::npos);
}

TEST_F(CommandLineTest, WindowSystemOptionsGoToItAndNothingAfterTheEndOfOptions)
{
    // -platform takes the argument after it, --style=fusion brings its value along and -reverse
    // needs none. --readout resembles no option of the window system and stays with the program.
    // The "--" is passed on as well, because the program's own parser needs it to know where
    // options end.
    const auto [windowSystem, program] = AfxSplitWindowSystemArguments({"-platform", "offscreen",
        "a.csv", "--style=fusion", "-reverse", "--readout", "--", "-style", "x", "-reverse"});
    EXPECT_EQ(windowSystem,
        (std::vector<CString> {"-platform", "offscreen", "--style=fusion", "-reverse"}));
    EXPECT_EQ(
        program, (std::vector<CString> {"a.csv", "--readout", "--", "-style", "x", "-reverse"}));
    // A value-taking option at the very end has no value: it is the program's (and unknown).
    EXPECT_EQ(AfxSplitWindowSystemArguments({"-style"}).second, (std::vector<CString> {"-style"}));
}

TEST_F(CommandLineTest, ProcessingOpensOrEndsStartUp)
{
    CCommandLineInfo none = Parse({});
    EXPECT_TRUE(m_pApp->ProcessShellCommand(none));
    ASSERT_EQ(m_pTemplate->GetDocuments().size(), 1u);
    EXPECT_EQ(m_pTemplate->GetDocuments()[0]->GetTitle(), "Data1");

    CCommandLineInfo file = Parse({WriteFile("given.csv").toStdString()});
    EXPECT_TRUE(m_pApp->ProcessShellCommand(file));
    EXPECT_EQ(m_pFrame->GetActiveDocument()->GetTitle(), "given.csv");

    CCommandLineInfo missing = Parse({m_dir.filePath("nowhere.csv").toStdString()});
    // FALSE tells the caller to end start-up. The document count of two shows that no empty
    // document was opened in place of the missing file.
    EXPECT_FALSE(m_pApp->ProcessShellCommand(missing));
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("nowhere.csv"), CString::npos);
    EXPECT_EQ(m_pTemplate->GetDocuments().size(), 2u);

    testing::internal::CaptureStdout();
    CCommandLineInfo version = Parse({"--version"});
    EXPECT_FALSE(m_pApp->ProcessShellCommand(version));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sorvel 1.0.0.1\n");
    EXPECT_EQ(m_pApp->GetExitCode(), 0);

    testing::internal::CaptureStderr();
    CCommandLineInfo bad = Parse({"--bogus"});
    EXPECT_FALSE(m_pApp->ProcessShellCommand(bad));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--bogus"), std::string::npos);
    // Bad usage has its own exit code, 2, so a script can tell it from a failed print, which gives
    // 1.
    EXPECT_EQ(m_pApp->GetExitCode(), 2);
}

TEST_F(CommandLineTest, PrintSwitchesPrintAndEndStartUp)
{
    const QString input = WriteFile("plot.csv");
    const QString pdf = m_dir.filePath("plot.pdf");
    CCommandLineInfo print = Parse({"--print-to", input.toStdString(), pdf.toStdString()});
    // FALSE means that start-up ends here, not that printing failed; the exit code 0 reports the
    // success.
    EXPECT_FALSE(m_pApp->ProcessShellCommand(print));
    EXPECT_EQ(m_pApp->GetExitCode(), 0);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file begins with these characters, so the file holds real output and was not merely
    // created.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    // The printed document is gone again; nothing else was shown.
    EXPECT_TRUE(m_pTemplate->GetDocuments().empty());
    EXPECT_TRUE(m_pFrame->GetChildren().empty());
    EXPECT_TRUE(m_boxes.empty());

    // A command for a shell: its failure goes to standard error, never to a box.
    CCommandLineInfo nowhere
        = Parse({"/pt", input.toStdString(), m_dir.filePath("no/such/dir/x.pdf").toStdString()});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_pApp->ProcessShellCommand(nowhere));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("plot.csv"), std::string::npos);
    EXPECT_EQ(m_pApp->GetExitCode(), 1);
    EXPECT_TRUE(m_boxes.empty());

    CCommandLineInfo missing = Parse({"/p", m_dir.filePath("absent.csv").toStdString()});
    EXPECT_FALSE(m_pApp->ProcessShellCommand(missing));
    EXPECT_EQ(m_pApp->GetExitCode(), 1);
    // Here the input cannot be opened, and the message comes from the template's error reporter
    // like any other failed open.
    EXPECT_EQ(m_errors.size(), 1u);
}

// An application whose start-up is given by the test.
class CScriptedApp : public CWinApp
{
public:
    explicit CScriptedApp(std::function<BOOL(CScriptedApp&)> init)
        : m_init(std::move(init))
    {
    }
    BOOL InitInstance() override { return m_init(*this); }

private:
    std::function<BOOL(CScriptedApp&)> m_init;
};

TEST_F(FrameworkQtTest, RunReturnsTheExitStatus)
{
    // The fixture's application is destroyed first, so that only one application object exists
    // while the scripted ones run.
    m_pApp.reset();
    // Built like the arguments of main: writable text and a null pointer after the last entry,
    // with the count of 1 passed to Run.
    char name[] = "sorvel";
    char* argv[] = {name, nullptr};
    // Start-up that fails gives 1 unless it has set an exit code itself. Start-up that succeeds
    // gives the value with which the event loop ended, 3 in the third case and 0 after a normal
    // exit.
    const struct
    {
        std::function<BOOL(CScriptedApp&)> init;
        int nExpected;
    } cases[] = {
        {[](CScriptedApp&) { return FALSE; }, 1},
        {[](CScriptedApp& app) {
             app.SetExitCode(0);
             return FALSE;
         },
            0},
        {[](CScriptedApp&) {
             // Queued with a timer because exit() has no effect before the event loop runs.
             QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(3); });
             return TRUE;
         },
            3},
        {[](CScriptedApp& app) {
             // The loop ends when the main window closes; Run destroys it.
             auto* pFrame = new CMDIFrameWnd;
             if (!pFrame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW))
                 return FALSE;
             app.m_pMainWnd = pFrame;
             pFrame->ShowWindow(SW_SHOW);
             QTimer::singleShot(0, qApp, [&app] { app.OnAppExit(); });
             return TRUE;
         },
            0},
    };
    for (const auto& c : cases) {
        CScriptedApp app(c.init);
        EXPECT_EQ(app.Run(1, argv), c.nExpected);
        // Run leaves no pointer to the main window behind, also in the case where a frame was
        // made.
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        EXPECT_EQ(app.GetAppName(), "Sorvel");
    }
}

// The platform decision is made from the arguments alone, before Qt is asked anything.
class COffscreenProbe : public CWinApp
{
public:
    using CWinApp::UseOffscreenPlatform;
};

TEST(WinAppTest, AsksForTheOffscreenPlatformWhenNothingWillShow)
{
    // The variables belong to the whole process, so they are kept here and put back at the end.
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    COffscreenProbe app;
    const std::vector<CString> always[]
        = {{"--help"}, {"-h"}, {"run.csv", "--version"}, {"-v"}, {"--bogus"}};
    // Printing needs no window, but it uses the display when there is one. It asks for the
    // offscreen platform only without a display.
    const std::vector<CString> printing[] = {{"/p", "run.csv"}, {"--print-to=run.csv", "out.pdf"}};
    const std::vector<CString> never[] = {{}, {"run.csv"}, {"/home/lab/help"}};
    for (const bool bDisplay : {true, false}) {
        // Removed for every round, so that DISPLAY alone decides whether there is a display.
        qunsetenv("WAYLAND_DISPLAY");
        if (bDisplay)
            qputenv("DISPLAY", ":99");
        else
            qunsetenv("DISPLAY");
        for (const auto& args : always)
            EXPECT_TRUE(app.UseOffscreenPlatform(args)) << args[0];
        for (const auto& args : printing)
            EXPECT_EQ(app.UseOffscreenPlatform(args), bDisplay ? FALSE : TRUE) << args[0];
        // A normal start must not turn to the offscreen platform even without a display, and a
        // path that ends in "help" is no request for help. The count is printed because the first
        // list has no first argument.
        for (const auto& args : never)
            EXPECT_FALSE(app.UseOffscreenPlatform(args)) << args.size();
    }
    // A null value means that the variable was not set and is removed again; one that was set but
    // empty is put back as empty.
    display.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
    wayland.isNull() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", wayland);
}

TEST_F(FrameworkQtTest, DialogClosesWithOkOrEscape)
{
    const struct
    {
        Qt::Key key;
        // Return presses the default button and gives IDOK. Key_unknown stands for no key at all:
        // that case closes the box through its window, which counts as a cancel.
        INT_PTR nExpected;
    } cases[] = {{Qt::Key_Return, IDOK}, {Qt::Key_Escape, IDCANCEL}, {Qt::Key_unknown, IDCANCEL}};
    for (const auto& c : cases) {
        CDialog dialog(IDD_TEST_ABOUT);
        QSize size;
        QString caption;
        QStringList texts;
        QSize iconSize;
        // Waits for the box to be up: it shows only once DoModal's loop runs.
        QTimer poll;
        poll.setInterval(5);
        // DoModal does not return while the box is up, so everything that is to be seen in it is
        // copied out from this timer, through references to the variables above.
        QObject::connect(&poll, &QTimer::timeout, qApp, [&] {
            QWidget* pBox = QApplication::activeModalWidget();
            if (!pBox || !pBox->isVisible())
                return;
            // Stopped before the box is closed, so that the timer cannot act a second time.
            poll.stop();
            size = pBox->size();
            caption = pBox->windowTitle();
            for (const QLabel* pLabel : pBox->findChildren<QLabel*>()) {
                texts << pLabel->text();
                if (!pLabel->pixmap().isNull())
                    iconSize = pLabel->pixmap().size();
            }
            if (c.key == Qt::Key_unknown)
                pBox->close(); // the close box
            else
                QTest::keyClick(pBox, c.key);
        });
        poll.start();
        EXPECT_EQ(dialog.DoModal(), c.nExpected);
        EXPECT_EQ(caption, "About Test");
        // The picture file is 48 pixels wide and the control 20 units, but the icon is shown at 32
        // by 32.
        EXPECT_EQ(iconSize, QSize(32, 32));
        EXPECT_TRUE(texts.contains("Test &Version 1.0")); // no mnemonic processing asked for
        // 235 x 55 dialog units in the dialog's font.
        QFont font = QApplication::font();
        font.setFamily("MS Shell Dlg");
        font.setPointSize(8);
        const QFontMetrics metrics(font);
        // Four horizontal units are one average character width and eight vertical units one line
        // height. With a width of 8 and a height of 16 pixels the box would be 235 * 8 / 4 = 470
        // by 55 * 16 / 8 = 110.
        EXPECT_EQ(size, QSize(235 * metrics.averageCharWidth() / 4, 55 * metrics.height() / 8));
    }
}

TEST_F(FrameworkQtTest, MessageBoxGoesToTheHook)
{
    UINT nType = 0;
    // Takes the place of the fixture's hook and answers IDCANCEL, which differs from the IDOK used
    // elsewhere, so the result shows that the hook's answer reaches the caller.
    AfxSetMessageBoxHook([&](const CString& text, UINT n) {
        m_boxes.push_back(text);
        nType = n;
        return IDCANCEL;
    });
    EXPECT_EQ(AfxMessageBox("Something happened.", MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(m_boxes, std::vector<CString> {"Something happened."});
    EXPECT_EQ(nType, MB_ICONEXCLAMATION);
    // Without a hook, offscreen, the text goes to the error stream and the call returns.
    if (QGuiApplication::platformName() != "offscreen")
        return;
    // An empty function takes the hook away. Only the offscreen platform gets here, because
    // elsewhere the next call would open a real box and wait.
    AfxSetMessageBoxHook({});
    testing::internal::CaptureStderr();
    // Called with the number of a string in place of the text; the string is "Ready". The line
    // written starts with the application's title, and IDOK is returned as if the box had been
    // confirmed.
    EXPECT_EQ(AfxMessageBox(AFX_IDS_IDLEMESSAGE), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sorvel: Ready\n");
}

} // namespace
