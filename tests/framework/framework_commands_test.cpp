// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Menus and commands: the bar and its popups, routing through view, document, frames and
// application, command state, shortcuts and the idle update.
#include "FrameworkQtFixture.h"
#include "framework/qt/WndPrivate.h"

namespace {

TEST_F(FrameworkQtTest, MenuBarShowsTheDocumentMenuWhileAChildIsOpen)
{
    EXPECT_EQ(BarTitles(), kMainTitles);
    const QPointer<QMenu> mainFile = Popup(0)->GetQMenu();

    CTestDoc* pFirst = NewDoc();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(BarTitles(), kDocTitles);
    EXPECT_EQ(m_pFrame->GetMenu(), m_pTemplate->GetSharedMenu());
    const QPointer<QMenu> docFile = Popup(0)->GetQMenu();
    ASSERT_NE(NewDoc(), nullptr);

    AfxWidgetOf(m_pFrame->MDIGetActive())->close();
    EXPECT_EQ(BarTitles(), kDocTitles);
    AfxWidgetOf(m_pFrame->MDIGetActive())->close();
    EXPECT_EQ(BarTitles(), kMainTitles);
    EXPECT_EQ(m_pFrame->GetMenu(), m_pFrame->GetDefaultMenu());

    // Switching changed what the bar shows, never the menus themselves.
    EXPECT_EQ(Popup(0)->GetQMenu(), mainFile.data());
    ASSERT_NE(NewDoc(), nullptr);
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
    EXPECT_FALSE(pMenu->DeleteMenu(ID_FILE_SAVE, MF_BYCOMMAND));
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

    EXPECT_TRUE(pMenu->CheckMenuRadioItem(ID_RADIO_A, ID_RADIO_B, ID_RADIO_B, MF_BYCOMMAND));
    EXPECT_TRUE(pMenu->IsItemChecked(ID_RADIO_B));
    EXPECT_FALSE(pMenu->IsItemChecked(ID_RADIO_A));
    EXPECT_TRUE(pMenu->CheckMenuRadioItem(ID_RADIO_A, ID_RADIO_B, ID_RADIO_A, MF_BYCOMMAND));
    EXPECT_TRUE(pView->GetQMenu()->ShowsRadioMark(pA));
    EXPECT_FALSE(pView->GetQMenu()->ShowsRadioMark(pB));
    EXPECT_FALSE(pMenu->CheckMenuRadioItem(ID_RADIO_A, ID_RADIO_B, ID_NOBODY, MF_BYCOMMAND));

    // The update handlers mark both items of the group, disabled: both dots show.
    pDoc->m_bBothMarked = true;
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
    m_pFrame->OnIdleUpdateCmdUI();
    EXPECT_TRUE(Button(ID_RADIO_A)->isChecked());

    // View > Toolbar shows a check mark, not a dot.
    const QAction* pToolbarItem = pView->FindAction(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(pView->GetQMenu()->ShowsCheckMark(pToolbarItem));
    EXPECT_FALSE(pView->GetQMenu()->ShowsRadioMark(pToolbarItem));
}

TEST_F(FrameworkQtTest, CommandsRouteViewDocumentChildMainFrameApplication)
{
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
    AfxWidgetOf(m_pFrame->MDIGetActive())->close();
    g_log.clear();
    EXPECT_TRUE(m_pFrame->ExecuteCommand(ID_ROUTE_ALL));
    EXPECT_EQ(g_log, std::vector<std::string> {"main"});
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
    m_pFrame->OnIdleUpdateCmdUI();
    ASSERT_TRUE(pItem->isEnabled());
    ASSERT_TRUE(Button(ID_GUARDED)->isEnabled());
    auto* pButton = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(Button(ID_GUARDED)));
    ASSERT_NE(pButton, nullptr);

    // The elements still look enabled; the command's own update says no, and wins.
    pDoc->m_bAllowGuarded = false;
    pItem->trigger();
    QTest::mouseClick(pButton, Qt::LeftButton);
    QTest::keyClick(Window(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(pDoc->m_nGuardedRuns, 0);

    pDoc->m_bAllowGuarded = true;
    m_pFrame->OnIdleUpdateCmdUI();
    pItem->trigger();
    QTest::mouseClick(pButton, Qt::LeftButton);
    QTest::keyClick(Window(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(pDoc->m_nGuardedRuns, 3);

    // The main frame disables Save: Ctrl+S never reaches the application's handler.
    QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_pApp->m_nSaves, 0);

    // Items and buttons that no object handles are disabled; the idle pass does the bar.
    pDoc->m_bAllowGuarded = false;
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
    Idle();
    pDoc->m_bAllowGuarded = false;
    Idle();
    EXPECT_FALSE(AfxPrivateOf(*m_pFrame)->pIdle->IsArmed());
    EXPECT_TRUE(Button(ID_GUARDED)->isEnabled()); // nothing happened, so nothing ran

    QTest::mouseClick(Window()->centralWidget(), Qt::LeftButton);
    Idle();
    EXPECT_FALSE(Button(ID_GUARDED)->isEnabled());
    pDoc->m_bAllowGuarded = true;
    EXPECT_TRUE(m_pFrame->ExecuteCommand(ID_ROUTE_DOC));
    Idle();
    EXPECT_TRUE(Button(ID_GUARDED)->isEnabled());
}

TEST_F(FrameworkQtTest, ShortcutsWorkWhileTheMainMenuShows)
{
    // Ctrl+N's item sits in both File menus, but the shortcut belongs to the window.
    QTest::keyClick(Window(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_pTemplate->GetDocuments().size(), 1u);
    EXPECT_EQ(BarTitles(), kDocTitles);
    QTest::keyClick(Window(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_pTemplate->GetDocuments().size(), 2u);
}

} // namespace
