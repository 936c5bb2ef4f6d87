// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tool bar and the status bar: showing and hiding them, their buttons and the prompts.
#include "FrameworkQtFixture.h"
#include "framework/qt/WndPrivate.h"

namespace {

TEST_F(FrameworkQtTest, ToolBarHidesByCommandAndDeletesByIndex)
{
    CToolBar& bar = m_pFrame->m_wndToolBar;
    CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    ASSERT_EQ(bar.GetCount(), static_cast<int>(kButtons.size()));
    EXPECT_EQ(bar.GetItemID(2), ID_SEPARATOR);
    EXPECT_EQ(bar.GetItemID(4), ID_GUARDED);

    EXPECT_TRUE(ctrl.HideButton(ID_FILE_SAVE));
    EXPECT_TRUE(ctrl.HideButton(ID_EDIT_CUT));
    EXPECT_FALSE(ctrl.HideButton(ID_APP_ABOUT));
    // Indices count hidden buttons: 2 is the separator after Save.
    EXPECT_TRUE(ctrl.DeleteButton(2));
    EXPECT_FALSE(ctrl.DeleteButton(8));
    EXPECT_TRUE(ctrl.IsButtonHidden(ID_EDIT_CUT));

    const std::vector<UINT> expected
        = {ID_FILE_NEW, ID_GUARDED, ID_NOBODY, ID_SEPARATOR, ID_RADIO_A, ID_ROUTE_ALL};
    EXPECT_EQ(bar.GetVisibleItems(), expected);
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
        QWidget* pBar = AfxWidgetOf(m_pFrame->GetControlBar(nID));
        CQtMenu* pView = Popup(1);
        QAction* pItem = pView->FindAction(nID);
        ShowPopup(pView);
        EXPECT_TRUE(pItem->isChecked());
        pItem->trigger();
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
    if (QGuiApplication::platformName() == "offscreen") {
        EXPECT_EQ(status.GetPaneText(1), "CAP");
        EXPECT_EQ(status.GetPaneText(2), "NUM");
        EXPECT_EQ(status.GetPaneText(3), "SCRL");
    }

    // A highlighted menu item.
    CQtMenu* pFile = Popup(0);
    pFile->GetQMenu()->popup(QPoint(20, 20));
    QMenu* pMenu = pFile->GetQMenu();
    QTest::mouseMove(pMenu, pMenu->actionGeometry(pFile->FindAction(ID_FILE_OPEN)).center());
    QTest::mouseMove(pMenu, pMenu->actionGeometry(pFile->FindAction(ID_FILE_NEW)).center());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return status.GetPaneText(0) == "Create a new document"; }, 1000))
        << status.GetPaneText(0);
    pFile->GetQMenu()->hide();
    EXPECT_EQ(status.GetPaneText(0), "Ready");

    // The button under the pointer, and back to "Ready" when it leaves.
    QWidget* pGuarded = ToolBar()->widgetForAction(Button(ID_GUARDED));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(pGuarded, &enter);
    EXPECT_EQ(status.GetPaneText(0), "Runs when allowed");
    // The prompt's first letter starts where "Ready" starts.
    const auto firstInk = [&] {
        QWidget* pBar = AfxWidgetOf(&status);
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
    EXPECT_GE(nPromptX, 0);
    EXPECT_EQ(firstInk(), nPromptX);
}

// A prompt wider than the message pane is cut off; it neither widens the main window nor
// raises the width it can be made as narrow as.
TEST_F(FrameworkQtTest, LongPromptLeavesTheWindowsWidthAlone)
{
    QWidget* pWindow = AfxWidgetOf(m_pFrame);
    CStatusBar& status = m_pFrame->m_wndStatusBar;
    pWindow->resize(pWindow->minimumSizeHint().width() + 20, pWindow->height());
    QTest::qWait(0);
    const int nWidth = pWindow->width();
    const int nNarrowest = pWindow->minimumSizeHint().width();
    QStatusTipEvent tip(QString(400, QLatin1Char('W')));
    QApplication::sendEvent(pWindow, &tip);
    EXPECT_EQ(status.GetPaneText(0), std::string(400, 'W'));
    QTest::qWait(0);
    EXPECT_EQ(pWindow->width(), nWidth);
    EXPECT_EQ(pWindow->minimumSizeHint().width(), nNarrowest);
    QStatusTipEvent none {QString()};
    QApplication::sendEvent(pWindow, &none);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

} // namespace
