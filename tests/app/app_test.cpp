// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as a user meets it: the real CTavinApp started in this process on the offscreen
// platform, or the built binary started as a process for its exit statuses and its files.
#include "AppTestSupport.h"
#include "RunSorvelQt.h"
#include "app/TavinApp.h"
#include "document/TavinDoc.h"
#include "frames/MainFrame.h"
#include "framework/MDIChildWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"
#include "framework/core/AfxRes.h"
#include "framework/qt/ProfileFile.h"
#include "res/Resource.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

// Failure messages show Qt strings as text.
void PrintTo(const QString& text, std::ostream* pStream)
{
    *pStream << '"' << text.toStdString() << '"';
}

namespace {

const QString kRecent = QStringLiteral("<recent files>");

// Writes text to dir/name and returns the file's absolute path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return QFileInfo(file).absoluteFilePath();
}

class AppTest : public AppFixture
{
protected:
    // A fresh application object through its whole start-up, with these arguments.
    BOOL Start(std::vector<CString> args)
    {
        m_pApp.reset();
        m_pApp = std::make_unique<CTavinApp>();
        m_pApp->SetArguments(std::move(args));
        return m_pApp->InitInstance();
    }

    // The titles on the menu bar as the window shows it.
    QStringList MenuTitles() const
    {
        QStringList titles;
        for (QAction* pAction : Window()->menuBar()->actions()) {
            if (pAction->isVisible())
                titles << pAction->text();
        }
        return titles;
    }

    // The popup of that title on the bar, updated as just before it opens.
    QMenu* Popup(const QString& title) const
    {
        for (QAction* pAction : Window()->menuBar()->actions()) {
            if (pAction->text() == title && pAction->menu()) {
                emit pAction->menu()->aboutToShow();
                return pAction->menu();
            }
        }
        ADD_FAILURE() << "no popup " << title.toStdString();
        return nullptr;
    }

    // The popup's visible items: texts, "-" for separators, one kRecent for the recent files.
    static QStringList Items(const QMenu* pMenu)
    {
        static const QRegularExpression recent(QStringLiteral("^(Recent File$|&[1-4] )"));
        QStringList items;
        for (QAction* pAction : pMenu->actions()) {
            if (!pAction->isVisible())
                continue;
            QString text = pAction->isSeparator() ? QStringLiteral("-") : pAction->text();
            if (recent.match(text).hasMatch())
                text = kRecent;
            if (text != kRecent || items.isEmpty() || items.back() != kRecent)
                items << text;
        }
        return items;
    }

    QAction* ItemOf(const QMenu* pMenu, const QString& text) const
    {
        for (QAction* pAction : pMenu->actions()) {
            if (pAction->text() == text)
                return pAction;
        }
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }

    CToolBar* ToolBar() const
    {
        return dynamic_cast<CToolBar*>(Frame()->GetControlBar(AFX_IDW_TOOLBAR));
    }
    CStatusBar* StatusBar() const
    {
        return dynamic_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR));
    }

    // The commands of the tool bar's buttons a user sees, ID_SEPARATOR for separators.
    std::vector<UINT> VisibleButtons() const
    {
        std::vector<UINT> ids;
        for (QAction* pAction : Window()->findChild<QToolBar*>()->actions()) {
            if (pAction->isVisible())
                ids.push_back(pAction->isSeparator() ? ID_SEPARATOR : pAction->data().toUInt());
        }
        return ids;
    }

    // What every start-up that opened a document shows: the trimmed document menu and bar.
    void ExpectDocumentWindowChrome() const
    {
        EXPECT_EQ(MenuTitles(), QStringList({"&File", "&View", "&Window", "&Help"}));
        const QStringList file = Items(Popup("&File"));
        EXPECT_EQ(file,
            QStringList({"&New\tCtrl+N", "&Open...\tCtrl+O", "&Follow...", "&Close", "-",
                "&Print...\tCtrl+P", "Print Pre&view", "P&rint Setup...", "&Export...",
                "Export Fi&gure...", "-", kRecent, "-", "E&xit"}));
        EXPECT_EQ(Items(Popup("&View")),
            QStringList({"&Toolbar", "&Status Bar", "-", "Select Single\tCtrl+1",
                "Select Range\tCtrl+2", "-", "Average\tCtrl+3", "RMS\tCtrl+4", "Fourier", "-",
                "Fit &Height", "Axis &Numbers", "Sample &Rate...", "-", "Zoom &In\tCtrl++",
                "Zoom &Out\tCtrl+-", "&Actual Size\tCtrl+0", "Fit &Width", "-", "&Pause\tSpace"}));
        EXPECT_EQ(Items(Popup("&Help")), QStringList({"&About Sorvel"}));
        const std::vector<UINT> expected = {ID_FILE_NEW, ID_FILE_OPEN, ID_LOAD_DUMMY_DATA,
            ID_SEPARATOR, ID_SELECT_SINGLE, ID_SELECT_RANGE, ID_CALC_AVERAGE, ID_CALC_RMS,
            ID_CALC_FOURIER, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT};
        EXPECT_EQ(VisibleButtons(), expected);
        // The program's own buttons have tool tips and prompts, as the layer's have.
        const struct
        {
            UINT nID;
            const char* tip;
            const char* prompt;
        } tips[] = {
            {ID_LOAD_DUMMY_DATA, "Load Dummy Data", "Fill the document with the test curve."},
            {ID_SELECT_SINGLE, "Select Single", "Cursor selects single graph value."},
            {ID_SELECT_RANGE, "Select Range", "Cursor selects a range of graph values."},
            {ID_CALC_AVERAGE, "Average", "Average"},
            {ID_CALC_RMS, "RMS", "Root Mean Squared (RMS)"},
            {ID_CALC_FOURIER, "Fourier", "Fourier Transform"},
            {ID_FILE_NEW, "New", "Create a new document"},
        };
        for (const auto& t : tips) {
            const QAction* pButton = nullptr;
            for (QAction* pAction : Window()->findChild<QToolBar*>()->actions()) {
                if (!pAction->isSeparator() && pAction->data().toUInt() == t.nID)
                    pButton = pAction;
            }
            ASSERT_NE(pButton, nullptr) << t.nID;
            EXPECT_EQ(pButton->toolTip(), t.tip);
            EXPECT_EQ(pButton->statusTip(), t.prompt);
        }
    }
};

TEST_F(AppTest, StartsWithOneEmptyDocument)
{
    ASSERT_TRUE(Start({}));
    ASSERT_NE(Frame(), nullptr);
    ASSERT_EQ(Documents().size(), 1u);
    auto* pDoc = dynamic_cast<CTavinDoc*>(Documents().front());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), "Data1");
    EXPECT_EQ(pDoc->GetCount(), 0);
    EXPECT_EQ(Frame()->GetActiveDocument(), pDoc);
    EXPECT_EQ(Frame()->GetChildren().size(), 1u);
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data1");
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_FALSE(Window()->windowIcon().isNull());
    EXPECT_TRUE(m_messages.empty());
    ExpectDocumentWindowChrome();
}

TEST_F(AppTest, ToolBarKeepsItsHiddenButtonsAndImagesInOrder)
{
    ASSERT_TRUE(Start({}));
    CToolBar* pBar = ToolBar();
    ASSERT_NE(pBar, nullptr);
    // 17 stored entries less the separator after Save; Save, Cut, Copy and Paste stay, hidden.
    ASSERT_EQ(pBar->GetCount(), 16);
    EXPECT_EQ(pBar->GetItemID(2), ID_FILE_SAVE);
    EXPECT_EQ(pBar->GetItemID(3), ID_EDIT_CUT);
    CToolBarCtrl& buttons = pBar->GetToolBarCtrl();
    for (UINT nID : {ID_FILE_SAVE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        EXPECT_TRUE(buttons.IsButtonHidden(nID)) << nID;

    // Each button shows its own image of the strip: hidden buttons use theirs up too.
    struct Probe
    {
        UINT nID;
        int x, y;
        QRgb rgb;
    };
    const Probe probes[] = {
        {ID_FILE_NEW, 6, 7, qRgb(255, 255, 255)}, // blank page
        {ID_LOAD_DUMMY_DATA, 13, 10, qRgb(0, 0, 255)}, // blue area
        {ID_SELECT_SINGLE, 9, 1, qRgb(255, 255, 0)}, // the yellow line
        {ID_SELECT_RANGE, 4, 2, qRgb(255, 255, 0)}, // the yellow band
        {ID_APP_ABOUT, 5, 2, qRgb(255, 255, 0)}, // the question mark
    };
    for (const Probe& probe : probes) {
        QAction* pButton = ButtonAction(probe.nID);
        ASSERT_NE(pButton, nullptr) << probe.nID;
        const QImage image = pButton->icon().pixmap(QSize(16, 15)).toImage();
        ASSERT_EQ(image.size(), QSize(16, 15)) << probe.nID;
        EXPECT_EQ(image.pixel(probe.x, probe.y) | 0xFF000000u, probe.rgb) << probe.nID;
    }
    // The face grey is the bar's own background.
    EXPECT_EQ(
        qAlpha(ButtonAction(ID_FILE_NEW)->icon().pixmap(QSize(16, 15)).toImage().pixel(0, 0)), 0);
}

TEST_F(AppTest, StatusBarHasTheMessageAndReadoutPanesAndThreeIndicators)
{
    ASSERT_TRUE(Start({}));
    CStatusBar* pBar = StatusBar();
    ASSERT_NE(pBar, nullptr);
    ASSERT_EQ(pBar->GetCount(), 6);
    EXPECT_EQ(pBar->GetItemID(0), ID_SEPARATOR);
    EXPECT_EQ(pBar->GetItemID(1), ID_INDICATOR_READOUT);
    EXPECT_EQ(pBar->GetItemID(2), ID_INDICATOR_LIVE);
    EXPECT_EQ(pBar->GetItemID(3), ID_INDICATOR_CAPS);
    EXPECT_EQ(pBar->GetItemID(4), ID_INDICATOR_NUM);
    EXPECT_EQ(pBar->GetItemID(5), ID_INDICATOR_SCRL);
    EXPECT_EQ(pBar->GetPaneText(0), "Ready");
    EXPECT_EQ(pBar->GetPaneText(1), ""); // the new document has no readout yet
    EXPECT_EQ(pBar->GetPaneText(2), ""); // nor a live source
    EXPECT_TRUE(Window()->statusBar()->isVisible());
}

TEST_F(AppTest, OpensTheFileNamedOnTheCommandLine)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "three.csv", "5\n2000\n17\n");
    ASSERT_TRUE(Start({path.toStdString()}));
    ASSERT_EQ(Documents().size(), 1u);
    auto* pDoc = dynamic_cast<CTavinDoc*>(Documents().front());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetPathName(), path.toStdString());
    EXPECT_EQ(pDoc->GetCount(), 3);
    EXPECT_EQ(pDoc->GetMax(), 2000);
    EXPECT_EQ(Frame()->GetActiveDocument(), pDoc);
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - three.csv");
    ASSERT_FALSE(m_pApp->GetRecentFiles().empty());
    EXPECT_EQ(m_pApp->GetRecentFiles().front(), path.toStdString());
    ExpectDocumentWindowChrome();
}

// Several files open in windows of their own, in order, the last one active; one that cannot
// be opened is told and the others stay open; start-up fails only when none opened.
TEST_F(AppTest, SeveralFilesOnTheCommandLineOpenEachInItsOwnWindow)
{
    QTemporaryDir dir;
    const QString a = WriteFile(dir, "a.csv", "1\n2\n");
    const QString b = WriteFile(dir, "b.csv", "3\n");
    const QString missing = dir.filePath("missing.csv");
    ASSERT_TRUE(Start({a.toStdString(), missing.toStdString(), b.toStdString()}));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages.front().find("missing.csv"), CString::npos) << m_messages.front();
    const std::vector<CMDIChildWnd*> children = Frame()->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetActiveDocument()->GetPathName(), a.toStdString());
    EXPECT_EQ(children[1]->GetActiveDocument()->GetPathName(), b.toStdString());
    EXPECT_EQ(Frame()->MDIGetActive(), children[1]);
    EXPECT_TRUE(Window()->isVisible());

    m_messages.clear();
    EXPECT_FALSE(Start({missing.toStdString(), dir.filePath("gone.csv").toStdString()}));
    EXPECT_EQ(m_messages.size(), 2u);
    EXPECT_TRUE(Documents().empty());
}

// Windows opened before the main window shows fit the area it has once shown: the area shows
// no scroll bars, and every window lies inside it.
TEST_F(AppTest, WindowsOpenedAtStartUpFitTheShownArea)
{
    std::vector<CString> args;
    for (const char* name : {"crlf.csv", "decay.csv", "pulse.csv", "sweep.csv", "testcurve.csv"})
        args.push_back(ExamplePath(name).toStdString());
    ASSERT_TRUE(Start(args));
    QMdiArea* pArea = Area();
    ASSERT_NE(pArea, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window()));
    Idle();
    const QRect inside(QPoint(0, 0), pArea->viewport()->size());
    for (QMdiSubWindow* pSub : pArea->subWindowList()) {
        EXPECT_TRUE(inside.contains(pSub->geometry()))
            << pSub->windowTitle().toStdString() << " " << pSub->x() << "," << pSub->y() << " "
            << pSub->width() << "x" << pSub->height() << " in " << inside.width() << "x"
            << inside.height();
    }
    EXPECT_FALSE(pArea->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(pArea->verticalScrollBar()->isVisible());
}

// Records the standard icons widgets ask the style for.
class CIconRequestSpy : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap which, const QStyleOption* pOption = nullptr,
        const QWidget* pWidget = nullptr) const override
    {
        asked.push_back(which);
        return QProxyStyle::standardIcon(which, pOption, pWidget);
    }
    mutable std::vector<StandardPixmap> asked;
};

// A document window made without an icon asks the style for Qt's default one, which the style
// reads from a file in a way that loads every image plugin: start-up gives the application the
// program's own icon first, so that no window needs the default.
TEST_F(AppTest, DocumentWindowsNeedNoDefaultIconOfTheStyle)
{
    const QString styleName = QApplication::style()->name();
    auto* pSpy = new CIconRequestSpy(styleName);
    QApplication::setStyle(pSpy); // the application owns it
    QTemporaryDir dir;
    const QString a = WriteFile(dir, "a.csv", "1\n2\n");
    const QString b = WriteFile(dir, "b.csv", "3\n");
    const bool bStarted = Start({a.toStdString(), b.toStdString()});
    const std::vector<QStyle::StandardPixmap> asked = pSpy->asked;
    m_pApp.reset();
    QApplication::setStyle(styleName);
    ASSERT_TRUE(bStarted);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(std::count(asked.begin(), asked.end(), QStyle::SP_TitleBarMenuButton), 0);
}

// A file that cannot be opened: the layer's message names it, start-up fails, nothing shows.
TEST_F(AppTest, AFileThatCannotBeOpenedEndsStartUpUnseen)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* what;
        QString path;
    };
    std::vector<Case> cases = {
        {"missing", dir.filePath("missing.csv")},
        {"a directory", dir.path()},
    };
    if (geteuid() != 0) {
        const QString locked = WriteFile(dir, "locked.csv", "1\n");
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        cases.push_back({"unreadable", locked});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        EXPECT_FALSE(Start({c.path.toStdString()}));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_NE(
            m_messages.front().find(QFileInfo(c.path).fileName().toStdString()), CString::npos)
            << m_messages.front();
        if (QMainWindow* pWindow = Window()) {
            EXPECT_FALSE(pWindow->isVisible());
        }
        EXPECT_TRUE(Documents().empty());
    }
}

TEST_F(AppTest, ClosingEveryDocumentShowsTheMainMenuAndANewOneTheTrimmedMenu)
{
    ASSERT_TRUE(Start({}));
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_FILE_CLOSE));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(Window()->windowTitle(), "Sorvel");
    EXPECT_EQ(MenuTitles(), QStringList({"&File", "&View", "&Help"}));
    EXPECT_EQ(Items(Popup("&File")),
        QStringList({"&New\tCtrl+N", "&Open...\tCtrl+O", "&Follow...", "-", "P&rint Setup...", "-",
            kRecent, "-", "&Close", "E&xit"}));
    EXPECT_EQ(Items(Popup("&View")), QStringList({"&Toolbar", "&Status Bar"}));
    EXPECT_EQ(Items(Popup("&Help")), QStringList({"&About Tavin..."}));
    // With no document the program's own buttons are disabled.
    for (UINT nID : {ID_LOAD_DUMMY_DATA, ID_SELECT_SINGLE, ID_CALC_FOURIER, ID_FILE_PRINT})
        EXPECT_FALSE(Frame()->IsCommandEnabled(nID)) << nID;

    // From the main menu's File New.
    QAction* pNew = ItemOf(Popup("&File"), "&New\tCtrl+N");
    ASSERT_NE(pNew, nullptr);
    pNew->trigger();
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Documents().front()->GetTitle(), "Data2");
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data2");
    ExpectDocumentWindowChrome();
}

TEST_F(AppTest, SaveAndClipboardCommandsAreNeverEnabledButTheApplicationsAre)
{
    ASSERT_TRUE(Start({ExamplePath("pulse.csv").toStdString()}));
    for (int nDocuments : {1, 0}) {
        SCOPED_TRACE(nDocuments);
        for (UINT nID : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY,
                 ID_EDIT_PASTE}) {
            EXPECT_FALSE(Frame()->IsCommandEnabled(nID)) << nID;
            EXPECT_FALSE(Frame()->ExecuteCommand(nID)) << nID;
        }
        for (UINT nID : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_PRINT_SETUP, ID_APP_ABOUT})
            EXPECT_TRUE(Frame()->IsCommandEnabled(nID)) << nID;
        Frame()->ExecuteCommand(ID_FILE_CLOSE);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AppTest, AcceleratorsAreTheWindowsOwnShortcuts)
{
    ASSERT_TRUE(Start({}));
    // Each key of the table, as Qt names it independently of the resource's spelling.
    const QKeySequence expected[] = {
        QKeySequence(Qt::CTRL | Qt::Key_N),
        QKeySequence(Qt::CTRL | Qt::Key_O),
        QKeySequence(Qt::CTRL | Qt::Key_S),
        QKeySequence(Qt::CTRL | Qt::Key_P),
        QKeySequence(Qt::CTRL | Qt::Key_Z),
        QKeySequence(Qt::CTRL | Qt::Key_X),
        QKeySequence(Qt::CTRL | Qt::Key_C),
        QKeySequence(Qt::CTRL | Qt::Key_V),
        QKeySequence(Qt::ALT | Qt::Key_Backspace),
        QKeySequence(Qt::SHIFT | Qt::Key_Delete),
        QKeySequence(Qt::CTRL | Qt::Key_Insert),
        QKeySequence(Qt::SHIFT | Qt::Key_Insert),
        QKeySequence(Qt::Key_F6),
        QKeySequence(Qt::SHIFT | Qt::Key_F6),
        QKeySequence(Qt::CTRL | Qt::Key_1),
        QKeySequence(Qt::CTRL | Qt::Key_2),
        QKeySequence(Qt::CTRL | Qt::Key_3),
        QKeySequence(Qt::CTRL | Qt::Key_4),
        QKeySequence(Qt::CTRL | Qt::Key_Plus),
        QKeySequence(Qt::CTRL | Qt::Key_Equal),
        QKeySequence(Qt::CTRL | Qt::Key_Minus),
        QKeySequence(Qt::CTRL | Qt::Key_0),
    };
    QList<QKeySequence> shortcuts;
    for (const QAction* pAction : Window()->actions())
        shortcuts << pAction->shortcuts();
    for (const QKeySequence& key : expected)
        EXPECT_TRUE(shortcuts.contains(key)) << key.toString().toStdString();

    // Ctrl+N makes a document; Ctrl+S and the edit keys find nothing to do.
    QApplication::setActiveWindow(Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    QTest::keyClick(Window(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data2");
    QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(Window(), Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(Window(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_TRUE(m_messages.empty());
}

// The selection's keys choose the mode and the statistic of the active document, and clash
// with nothing: no other key of the window, no mnemonic of the menu bar, no standard key of
// Qt's on this platform (Select All, Find, Reload and the like).
TEST_F(AppTest, SelectionShortcutsClashWithNothing)
{
    ASSERT_TRUE(Start({ExamplePath("pulse.csv").toStdString()}));
    const QKeySequence keys[]
        = {QKeySequence(Qt::CTRL | Qt::Key_1), QKeySequence(Qt::CTRL | Qt::Key_2),
            QKeySequence(Qt::CTRL | Qt::Key_3), QKeySequence(Qt::CTRL | Qt::Key_4)};
    QList<QKeySequence> taken;
    for (const QAction* pAction : Window()->actions())
        taken << pAction->shortcuts();
    for (const QAction* pMenu : Window()->menuBar()->actions())
        taken << QKeySequence::mnemonic(pMenu->text());
    for (int n = QKeySequence::HelpContents; n <= QKeySequence::Cancel; ++n)
        taken << QKeySequence::keyBindings(QKeySequence::StandardKey(n));
    for (const QKeySequence& key : keys)
        EXPECT_EQ(taken.count(key), 1) << key.toString().toStdString();

    QApplication::setActiveWindow(Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    CTavinDoc* pDoc = ActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    QTest::keyClick(Window(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(pDoc->GetSelectMode(), SelectRange);
    QTest::keyClick(Window(), Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(pDoc->GetStatLabel(), "RMS");
    QTest::keyClick(Window(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(pDoc->GetStatLabel(), "Average");
    QTest::keyClick(Window(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(pDoc->GetSelectMode(), SelectSingle);
    EXPECT_TRUE(m_messages.empty());
}

// The selection and statistic items show the active document's state each time the View popup
// opens: the choice in force is marked and disabled, one that cannot apply is disabled, and a
// spectrum or a new document without samples offers none of them.
TEST_F(AppTest, ViewMenuMarksTheActiveDocumentsSelectionAndStatistic)
{
    ASSERT_TRUE(Start({ExamplePath("pulse.csv").toStdString()}));
    CMDIChildWnd* pSource = Active();
    ASSERT_NE(pSource, nullptr);
    struct Step
    {
        const char* name;
        std::function<void()> act;
        // Per item of "Select Single", "Select Range", "Average", "RMS", "Fourier": marked,
        // enabled.
        std::array<std::pair<bool, bool>, 5> items;
    };
    const Step steps[] = {
        {"file opened", [] {},
            {{{true, false}, {false, true}, {true, false}, {true, false}, {false, true}}}},
        {"Select Range", [this] { Frame()->ExecuteCommand(ID_SELECT_RANGE); },
            {{{false, true}, {true, false}, {true, false}, {false, true}, {false, true}}}},
        {"Fourier", [this] { Frame()->ExecuteCommand(ID_CALC_FOURIER); },
            {{{true, false}, {true, false}, {true, false}, {true, false}, {false, false}}}},
        {"source active again",
            [this, pSource] { Area()->setActiveSubWindow(SubWindowOf(pSource)); },
            {{{false, true}, {true, false}, {true, false}, {false, true}, {false, true}}}},
        {"File New", [this] { Frame()->ExecuteCommand(ID_FILE_NEW); },
            {{{true, false}, {true, false}, {true, false}, {true, false}, {false, false}}}},
    };
    const QString items[] = {"Select Single\tCtrl+1", "Select Range\tCtrl+2", "Average\tCtrl+3",
        "RMS\tCtrl+4", "Fourier"};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QMenu* pView = Popup("&View");
        ASSERT_NE(pView, nullptr);
        for (std::size_t i = 0; i < std::size(items); ++i) {
            const QAction* pItem = ItemOf(pView, items[i]);
            ASSERT_NE(pItem, nullptr);
            EXPECT_EQ(pItem->isChecked(), step.items[i].first) << items[i].toStdString();
            EXPECT_EQ(pItem->isEnabled(), step.items[i].second) << items[i].toStdString();
        }
    }
}

TEST_F(AppTest, ViewItemsToggleTheirBarsAndMarkThemWhileVisible)
{
    ASSERT_TRUE(Start({}));
    struct Case
    {
        QString item;
        QWidget* pBar;
    };
    const Case cases[] = {
        {"&Toolbar", Window()->findChild<QToolBar*>()},
        {"&Status Bar", Window()->statusBar()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        ASSERT_NE(c.pBar, nullptr);
        EXPECT_TRUE(c.pBar->isVisible());
        for (bool bVisible : {false, true}) {
            QAction* pItem = ItemOf(Popup("&View"), c.item);
            ASSERT_NE(pItem, nullptr);
            EXPECT_EQ(pItem->isChecked(), !bVisible);
            EXPECT_TRUE(pItem->isEnabled());
            pItem->trigger();
            EXPECT_EQ(c.pBar->isVisible(), bVisible);
            EXPECT_EQ(ItemOf(Popup("&View"), c.item)->isChecked(), bVisible);
        }
    }
}

TEST_F(AppTest, AboutBoxShowsNameVersionAndNotice)
{
    ASSERT_TRUE(Start({}));
    QString title;
    QStringList labels;
    QStringList clipped;
    bool bDefaultOk = false;
    QTimer::singleShot(0, [&] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDialog)
            return;
        title = pDialog->windowTitle();
        for (const QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
            if (pLabel->text().isEmpty())
                continue;
            labels << pLabel->text();
            if (pLabel->sizeHint().width() > pLabel->width())
                clipped << pLabel->text();
        }
        for (QPushButton* pButton : pDialog->findChildren<QPushButton*>()) {
            if (pButton->text() == "OK" && pButton->isDefault()) {
                bDefaultOk = true;
                pButton->click();
            }
        }
        if (pDialog->isVisible())
            pDialog->reject();
    });
    QAction* pAbout = ItemOf(Popup("&Help"), "&About Sorvel");
    ASSERT_NE(pAbout, nullptr);
    pAbout->trigger();
    EXPECT_EQ(title, "About Tavin");
    EXPECT_EQ(labels, QStringList({"Sorvel Version 1.0", "© 2026 The Sorvel developers"}));
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(", ").toStdString();
    EXPECT_TRUE(bDefaultOk);
}

TEST_F(AppTest, RecentFilesSurviveARestart)
{
    QTemporaryDir dir;
    const QString first = WriteFile(dir, "first.csv", "1\n2\n");
    const QString second = WriteFile(dir, "second & last.csv", "3\n");
    ASSERT_TRUE(Start({first.toStdString()}));
    ASSERT_NE(m_pApp->OpenDocumentFile(second.toStdString().c_str()), nullptr);
    m_pApp->ExitInstance();

    ASSERT_TRUE(Start({}));
    const std::vector<CString>& files = m_pApp->GetRecentFiles();
    ASSERT_GE(files.size(), 2u);
    EXPECT_LE(files.size(), 4u);
    EXPECT_EQ(files[0], second.toStdString());
    EXPECT_EQ(files[1], first.toStdString());
    // Newest first, '&' escaped; the label is the name alone unless another entry shares it.
    const QMenu* pFile = Popup("&File");
    auto labelled = [pFile](const QString& number, const QString& name) -> QAction* {
        for (QAction* pAction : pFile->actions()) {
            if (pAction->isVisible() && pAction->text().startsWith(number)
                && pAction->text().endsWith(name))
                return pAction;
        }
        return nullptr;
    };
    EXPECT_NE(labelled("&1 ", "second && last.csv"), nullptr);
    QAction* pFirst = labelled("&2 ", "first.csv");
    ASSERT_NE(pFirst, nullptr);
    pFirst->trigger();
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_EQ(Documents().back()->GetPathName(), first.toStdString());
}

// Two instances at once: each writes the list on disk merged with its own openings, so the one
// that quits last keeps the other's. Its openings go on top, in their order, an entry it dropped
// (a file that failed to open) stays dropped, and the list keeps four entries.
TEST_F(AppTest, RecentFilesOfAnotherInstanceAreKeptWhenThisOneQuitsLast)
{
    QTemporaryDir dir;
    const QString profile = AfxProfilePath(
        QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("Sorvel"));
    // What an instance leaves on disk, written whole as QSettings writes it.
    auto writeProfile = [&profile](const QStringList& paths) {
        QString text = QStringLiteral("[RecentFiles]\n");
        for (int i = 0; i < paths.size(); ++i)
            text += QStringLiteral("%1\\path=%2\n").arg(i + 1).arg(paths[i]);
        text += QStringLiteral("size=%1\n").arg(paths.size());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(profile).path()));
        QSaveFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        ASSERT_TRUE(file.commit());
    };
    const QString first = WriteFile(dir, "first.csv", "1\n");
    const QString second = WriteFile(dir, "second.csv", "2\n");
    const QString gone = dir.filePath("gone.csv");
    const QString other1 = dir.filePath("other1.csv");
    const QString other2 = dir.filePath("other2.csv");
    const QString other3 = dir.filePath("other3.csv");
    ASSERT_NO_FATAL_FAILURE(writeProfile({gone}));
    ASSERT_TRUE(Start({first.toStdString()}));
    // The other instance opened three files since this one started, and then quit.
    ASSERT_NO_FATAL_FAILURE(writeProfile({other1, gone, other2, other3}));
    ASSERT_NE(m_pApp->OpenDocumentFile(second.toStdString().c_str()), nullptr);
    const std::vector<CString> before = m_pApp->GetRecentFiles();
    const auto itGone = std::find(before.begin(), before.end(), gone.toStdString());
    ASSERT_NE(itGone, before.end());
    m_pApp->OnCmdMsg(ID_FILE_MRU_FILE1 + static_cast<UINT>(itGone - before.begin()), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    m_pApp->ExitInstance();

    ASSERT_TRUE(Start({}));
    EXPECT_EQ(m_pApp->GetRecentFiles(),
        (std::vector<CString> {second.toStdString(), first.toStdString(), other1.toStdString(),
            other2.toStdString()}));
}

// An X server of the test's own (Xvfb), on a display number it picks itself; Display() is
// empty when there is no Xvfb.
class CXvfb
{
public:
    CXvfb()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        m_process.start(
            program, {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        // The number comes on its standard output once it takes connections.
        QByteArray number;
        while (!number.contains('\n') && m_process.waitForReadyRead(20000))
            number += m_process.readAllStandardOutput();
        if (number.contains('\n'))
            m_strDisplay = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~CXvfb()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    const QString& Display() const { return m_strDisplay; }

private:
    QProcess m_process;
    QString m_strDisplay;
};

// The options of a run that uses the test's own profile folder and sees no printer.
RunOptions ShellOptions(const QTemporaryDir& dir)
{
    RunOptions options;
    options.windowSystem = WindowSystem::Offscreen;
    options.strConfigHome = dir.filePath("config").toStdString();
    options.environment.push_back({"CUPS_SERVER", dir.filePath("no-cups-here").toStdString()});
    return options;
}

// The print switches are commands for a shell: on a real display too, every message goes to
// standard error and the run ends at once (a message box would wait for a click until the
// time-out fails the test).
TEST(AppProcessTest, PrintSwitchesSayWhatFailedOnStandardErrorWithADisplay)
{
    const CXvfb xvfb;
    if (xvfb.Display().isEmpty())
        GTEST_SKIP() << "no Xvfb";
    QTemporaryDir dir;
    RunOptions options = ShellOptions(dir);
    options.windowSystem = WindowSystem::None;
    options.environment.push_back({"DISPLAY", xvfb.Display().toStdString()});
    // Under the leak checker, the list of suppressions it used would be on standard error.
    if (const char* pszLeakOptions = std::getenv("LSAN_OPTIONS"))
        options.environment.push_back(
            {"LSAN_OPTIONS", std::string(pszLeakOptions) + ":print_suppressions=0"});
    options.nTimeoutMs = 20000;
    const QString sweep = ExamplePath("sweep.csv");
    const QString out = dir.filePath("out.pdf");
    const QString samplesNamedPdf = WriteFile(dir, "samples.pdf", "5\n");
    struct Case
    {
        QStringList args;
        int nExitCode;
        QString strStderr; // empty: nothing at all
    };
    const Case cases[] = {
        {{"--print-to", dir.filePath("nosuch.csv"), out}, 1,
            "nosuch.csv\": No such file or directory"},
        {{"--print-to", dir.path(), out}, 1, "it is a folder"},
        {{"-p", sweep}, 1, "no printer is installed"},
        {{"/p", sweep}, 1, "no printer is installed"},
        {{"--print-to", sweep, "NoSuchPrinter"}, 1, "there is no printer of that name"},
        {{"/pt", sweep, "/nowhere/out.pdf"}, 1, "the folder \"/nowhere\" does not exist"},
        {{"--print-to", samplesNamedPdf, samplesNamedPdf}, 2, "it is the input file"},
        {{"--print-to", sweep, out}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessResult result = RunSorvel(c.args, options);
        EXPECT_EQ(result.nExitCode, c.nExitCode);
        EXPECT_EQ(result.strOut, "");
        if (c.strStderr.isEmpty()) {
            EXPECT_EQ(result.strErr, "");
        } else {
            EXPECT_TRUE(result.strErr.startsWith("Sorvel: ")) << result.strErr.toStdString();
            EXPECT_TRUE(result.strErr.contains(c.strStderr)) << result.strErr.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo(out).size() > 0);
}

// A print run shows no window: whether it prints or fails, it leaves the recent-file list (and
// the whole profile) as it was, and makes none where there was none.
TEST(AppProcessTest, PrintSwitchesLeaveTheProfileAlone)
{
    QTemporaryDir dir;
    const RunOptions options = ShellOptions(dir);
    const QString profile
        = dir.filePath("config/Local AppWizard-Generated Applications/Sorvel.conf");
    const QString sweep = ExamplePath("sweep.csv");
    const QStringList runs[] = {
        {"--print-to", sweep, dir.filePath("out.pdf")},
        {"/pt", sweep, dir.filePath("out2.pdf")},
        {"-p", sweep},
        {"--print-to", sweep, "NoSuchPrinter"},
        {"--print-to", dir.filePath("nosuch.csv"), dir.filePath("out3.pdf")},
    };
    for (const bool bProfile : {false, true}) {
        SCOPED_TRACE(bProfile ? "with a profile" : "without a profile");
        const QByteArray stored = "[RecentFiles]\n1\\path=/older/run.csv\nsize=1\n";
        if (bProfile) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(profile).path()));
            QFile file(profile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(stored);
        }
        for (const QStringList& args : runs) {
            SCOPED_TRACE(args.join(' ').toStdString());
            RunSorvel(args, options);
            QFile file(profile);
            if (bProfile) {
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), stored);
            } else {
                EXPECT_FALSE(file.exists());
            }
        }
    }
}

// The binary itself: its exit statuses and what it says.
TEST(AppProcessTest, ExitStatusesAndMessages)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("nowhere.csv");
    struct Case
    {
        QStringList args;
        int nExitCode; // -1: any failure
        QString strStdout;
        QString strStderr;
    };
    const Case cases[] = {
        {{"--version"}, 0, "Sorvel 1.0.0.1", ""},
        {{"--help"}, 0, "--print-to", ""},
        {{missing}, -1, "", "nowhere.csv"},
        {{"--no-such-option"}, 2, "", "no-such-option"},
        {{"--print-to", ExamplePath("pulse.csv"), "NoSuchPrinter"}, 1, "",
            "no printer of that name"},
        {{"--print-to", ExamplePath("pulse.csv"), "/nowhere/out.pdf"}, 1, "",
            "the folder \"/nowhere\" does not exist"},
    };
    RunOptions options;
    options.windowSystem = WindowSystem::Offscreen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessResult result = RunSorvel(c.args, options);
        if (c.nExitCode < 0) {
            EXPECT_GT(result.nExitCode, 0);
        } else {
            EXPECT_EQ(result.nExitCode, c.nExitCode);
        }
        EXPECT_TRUE(result.strOut.contains(c.strStdout)) << result.strOut.toStdString();
        EXPECT_TRUE(result.strErr.contains(c.strStderr)) << result.strErr.toStdString();
    }
}

// Without a display the program says so and fails, instead of aborting in the window system.
TEST(AppProcessTest, WithoutADisplayAWindowedRunFailsWithAMessage)
{
    const RunOptions options; // no display
    const ProcessResult result = RunSorvel({ExamplePath("sweep.csv")}, options);
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_TRUE(result.strErr.contains("no display")) << result.strErr.toStdString();
    // Runs that show no window still work there.
    EXPECT_EQ(RunSorvel(QStringList {"--version"}, options).nExitCode, 0);
}

// A window system that does not start: the program's words, then Qt's own reason, and status 1.
TEST(AppProcessTest, AWindowSystemThatDoesNotStartIsNamedWithQtsReason)
{
    const struct
    {
        std::vector<std::pair<std::string, std::string>> environment;
        const char* pszReason;
    } cases[] = {
        // No X server answers on display 4711 of this machine.
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":4711"}},
            "Sorvel: Qt: could not connect to display :4711\n"},
        // The user's own text, escaped as names are.
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "bad\x1bhost:0"}},
            "Sorvel: Qt: could not connect to display bad\\x1Bhost:0\n"},
        {{{"QT_QPA_PLATFORM", "nosuchplugin"}, {"DISPLAY", ":4711"}},
            "Sorvel: Qt: Could not find the Qt platform plugin \"nosuchplugin\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszReason);
        RunOptions options;
        options.environment = c.environment;
        const ProcessResult result = RunSorvel({ExamplePath("sweep.csv")}, options);
        EXPECT_EQ(result.nExitCode, 1);
        EXPECT_TRUE(
            result.strErr.startsWith("Sorvel: cannot start the window system's platform plugin"))
            << result.strErr.toStdString();
        EXPECT_TRUE(result.strErr.contains(c.pszReason)) << result.strErr.toStdString();
    }
}

// Without any font a picture's texts are empty boxes: the export says so, and still writes it.
TEST(AppProcessTest, APictureDrawnWithoutAnyFontSaysSo)
{
    QTemporaryDir dir;
    QFile config(dir.filePath("fonts.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
        + QFile::encodeName(dir.filePath("cache")) + "</cachedir></fontconfig>\n");
    config.close();
    const QString png = dir.filePath("out.png");
    const QStringList args = {ExamplePath("sweep.csv"), "--export", png};
    RunOptions options;
    options.environment = {{"FONTCONFIG_FILE", config.fileName().toStdString()}};
    const ProcessResult withoutFonts = RunSorvel(args, options);
    EXPECT_EQ(withoutFonts.nExitCode, 0);
    EXPECT_EQ(withoutFonts.strErr,
        "Sorvel: no font is installed to draw the picture's text with; its labels and readout "
        "show as empty boxes (install one, such as Debian's fonts-dejavu-core)\n");
    EXPECT_TRUE(QFileInfo(png).size() > 0);
    const ProcessResult withFonts = RunSorvel(args);
    EXPECT_EQ(withFonts.nExitCode, 0);
    EXPECT_EQ(withFonts.strErr, "");
}

TEST(AppProcessTest, PrintsToAPdfFileAndExits)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sweep.pdf");
    RunOptions options;
    options.windowSystem = WindowSystem::Offscreen;
    const ProcessResult result = RunSorvel({"--print-to", ExamplePath("sweep.csv"), pdf}, options);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    EXPECT_EQ(QString::fromLatin1(bytes).count(page), 1);
}

} // namespace
