// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window side of the layer on the offscreen platform: a tiny document, view, child and
// main frame of the test's own, with resources of the test's own, and the fixture that makes
// an application of them for each test.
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
#include "framework/qt/QtMenu.h"
#include "framework/qt/RadioMenu.h"
#include "framework/qt/WndPrivate.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* pStream)
{
    *pStream << '"' << text.toStdString() << '"';
}

inline constexpr UINT IDD_TEST_ABOUT = 100;
inline constexpr UINT IDR_MAIN = 128;
inline constexpr UINT IDR_DOC = 129;

// Taken by the objects named: view, document, child frame, main frame, application.
inline constexpr UINT ID_ROUTE_ALL = 33001; // all five
inline constexpr UINT ID_ROUTE_DOC = 33002; // document and after
inline constexpr UINT ID_ROUTE_CHILD = 33003; // child frame and after
inline constexpr UINT ID_ROUTE_MAIN = 33004; // main frame and application
inline constexpr UINT ID_ROUTE_APP = 33005; // application only
inline constexpr UINT ID_GUARDED = 33006; // the document's, enabled while it allows it
inline constexpr UINT ID_RADIO_A = 33007;
inline constexpr UINT ID_RADIO_B = 33008;
inline constexpr UINT ID_NOBODY = 33009; // no object handles it

inline const char* const kOrganisation = "Sorvel Layer Tests";

// What the objects that took a routed command wrote, in order.
inline std::vector<std::string> g_log;

class CTestDoc : public CDocument
{
public:
    CTestDoc() { ++s_nAlive; }
    ~CTestDoc() override { --s_nAlive; }

    BOOL OnNewDocument() override { return s_bFailNew ? FALSE : CDocument::OnNewDocument(); }
    void Serialize(CArchive&) override { }

    static inline int s_nAlive = 0;
    static inline bool s_bFailNew = false;

    bool m_bAllowGuarded = true;
    int m_nGuardedRuns = 0;
    UINT m_nRadio = ID_RADIO_A;
    bool m_bBothMarked = false; // both radio items marked and disabled

    DECLARE_COMMAND_TABLE()
public:
    void OnRoute() { g_log.push_back("doc"); }
    void OnGuarded() { ++m_nGuardedRuns; }
    void OnUpdateGuarded(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bAllowGuarded); }
    void OnRadioA() { m_nRadio = ID_RADIO_A; }
    void OnRadioB() { m_nRadio = ID_RADIO_B; }
    void OnUpdateRadio(CCmdUI* pCmdUI)
    {
        const bool bMarked = m_bBothMarked || pCmdUI->m_nID == m_nRadio;
        pCmdUI->SetRadio(bMarked);
        pCmdUI->Enable(!bMarked);
    }
};

class CTestView : public CScrollView
{
public:
    CTestView() { ++s_nAlive; }
    ~CTestView() override { --s_nAlive; }
    void OnDraw(CDC*) override { }
    void OnInitialUpdate() override
    {
        ++m_nInitialUpdates;
        SetScrollSizes(MM_TEXT, s_plot);
        CScrollView::OnInitialUpdate();
    }

    static inline int s_nAlive = 0;
    // The logical size of every new view.
    static inline CSize s_plot {100, 100};
    int m_nInitialUpdates = 0;

    DECLARE_COMMAND_TABLE()
public:
    void OnRoute() { g_log.push_back("view"); }
};

class CTestChild : public CMDIChildWnd
{
    DECLARE_COMMAND_TABLE()
public:
    void OnRoute() { g_log.push_back("child"); }
};

class CTestMainFrame : public CMDIFrameWnd
{
public:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        if (!m_wndToolBar.CreateEx(this) || !m_wndToolBar.LoadToolBar(IDR_MAIN))
            return -1;
        static const UINT indicators[]
            = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
            return -1;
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
    void OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
};

class CTestApp : public CWinApp
{
public:
    int m_nSaves = 0; // a save that got past the main frame's update

    DECLARE_COMMAND_TABLE()
public:
    void OnRoute() { g_log.push_back("app"); }
    void OnFileSave() { ++m_nSaves; }
};

// Tool-bar buttons in resource order, ID_SEPARATOR for separators.
inline const std::vector<UINT> kButtons = {ID_FILE_NEW, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT,
    ID_GUARDED, ID_NOBODY, ID_SEPARATOR, ID_RADIO_A, ID_ROUTE_ALL};

// The colour of image k of the strip.
inline QRgb StripColour(int k)
{
    return qRgb(20 * k + 10, 200 - 20 * k, 60);
}

// The menus, tool bar, accelerators, strings and About box of the test's application, with
// the tool bar's images from the strip at stripPath.
CResourceSet MakeResources(const CString& stripPath);

// A command's id as the layer stores it on its actions.
inline UINT IdOf(const QAction* pAction)
{
    return pAction->data().toUInt();
}

class FrameworkQtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        g_log.clear();
        QImage strip(16 * 7, 15, QImage::Format_RGB32);
        for (int k = 0; k < 7; ++k) {
            for (int y = 0; y < 15; ++y) {
                for (int x = 0; x < 16; ++x)
                    strip.setPixel(16 * k + x, y, StripColour(k));
            }
        }
        ASSERT_TRUE(strip.save(m_dir.filePath("strip.png")));
        QFile icon(m_dir.filePath("icon.svg"));
        ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
        icon.write("<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
                   "<rect width='48' height='48' fill='#102060'/></svg>");
        icon.close();
        CResourceSet resources = MakeResources(m_dir.filePath("strip.png").toStdString());
        resources.iconPaths[IDR_MAIN] = icon.fileName().toStdString();
        AfxSetResources(resources);
        QSettings(kOrganisation, "Sorvel").clear();
        AfxSetMessageBoxHook([this](const CString& text, UINT) {
            m_boxes.push_back(text);
            return IDOK;
        });
        ASSERT_NO_FATAL_FAILURE(MakeApp());
    }

    void TearDown() override
    {
        m_pApp.reset();
        AfxSetMessageBoxHook({});
        AfxSetOpenFileHook({});
        CTestDoc::s_bFailNew = false;
        CTestView::s_plot = {100, 100};
        EXPECT_EQ(CTestDoc::s_nAlive, 0);
        EXPECT_EQ(CTestView::s_nAlive, 0);
        // The application object takes every window and menu with it.
        for (const QWidget* pWidget : QApplication::topLevelWidgets()) {
            EXPECT_EQ(qobject_cast<const QMainWindow*>(pWidget), nullptr);
            EXPECT_EQ(qobject_cast<const QMenu*>(pWidget), nullptr)
                << pWidget->metaObject()->className();
        }
    }

    void MakeApp()
    {
        m_pApp = std::make_unique<CTestApp>();
        m_pApp->SetRegistryKey(kOrganisation);
        m_pApp->LoadStdProfileSettings(4);
        m_pTemplate = new CMultiDocTemplate(IDR_DOC, CMultiDocTemplate::Maker<CTestDoc>(),
            CMultiDocTemplate::Maker<CTestChild>(), CMultiDocTemplate::Maker<CTestView>());
        m_pTemplate->SetErrorReporter(
            [this](const CString& message) { m_errors.push_back(message); });
        m_pApp->AddDocTemplate(m_pTemplate);
        m_pFrame = new CTestMainFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_pApp->m_pMainWnd = m_pFrame;
        m_pFrame->ShowWindow(SW_SHOW);
        Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    }

    QMainWindow* Window() const { return qobject_cast<QMainWindow*>(AfxWidgetOf(m_pFrame)); }
    QToolBar* ToolBar() const
    {
        return qobject_cast<QToolBar*>(AfxWidgetOf(&m_pFrame->m_wndToolBar));
    }
    CQtMenu* Bar() const { return dynamic_cast<CQtMenu*>(m_pFrame->GetMenu()); }
    CQtMenu* Popup(int nPos) const
    {
        return dynamic_cast<CQtMenu*>(m_pFrame->GetMenu()->GetSubMenu(nPos));
    }

    QStringList BarTitles() const
    {
        QStringList titles;
        for (const QAction* pAction : Window()->menuBar()->actions())
            titles << pAction->text();
        return titles;
    }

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
        pPopup->GetQMenu()->popup(QPoint(20, 20));
        pPopup->GetQMenu()->hide();
    }

    QAction* Button(UINT nID) const
    {
        for (QAction* pAction : ToolBar()->actions()) {
            if (IdOf(pAction) == nID && !pAction->isSeparator())
                return pAction;
        }
        return nullptr;
    }

    CTestDoc* NewDoc() { return static_cast<CTestDoc*>(m_pTemplate->OpenDocumentFile(nullptr)); }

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
        const CMDIFrameWnd::Private* p = AfxPrivateOf(*m_pFrame);
        EXPECT_TRUE(QTest::qWaitFor([p] { return !p->pIdle || !p->pIdle->IsArmed(); }, 2000));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CTestApp> m_pApp;
    CMultiDocTemplate* m_pTemplate = nullptr;
    CTestMainFrame* m_pFrame = nullptr;
    std::vector<CString> m_errors;
    std::vector<CString> m_boxes;
};

inline const QStringList kMainTitles = {"&File", "&View", "&Help"};
inline const QStringList kDocTitles = {"&File", "&Edit", "&View", "&Window", "&Help"};
