// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The MDI windows: activation, placement, cascade and tile, the Window menu, minimised windows and
// dropped files.
#include "FrameworkQtFixture.h"
#include "framework/qt/WndPrivate.h"

#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

namespace {

TEST_F(FrameworkQtTest, MaximisedChildShowsItsTitleInBrackets)
{
    ASSERT_NE(NewDoc(), nullptr);
    QWidget* pChild = AfxWidgetOf(m_pFrame->MDIGetActive());
    pChild->showMaximized();
    Idle();
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - [Data1]");
    pChild->showNormal();
    Idle();
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data1");
    pChild->showMaximized();
    ASSERT_NE(NewDoc(), nullptr);
    Idle();
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - [Data2]");
    AfxWidgetOf(m_pFrame->MDIGetActive())->close();
    AfxWidgetOf(m_pFrame->MDIGetActive())->close();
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

    AfxWidgetOf(w[0])->close();
    EXPECT_EQ(title(), "Data5");
    AfxWidgetOf(w[4])->showMinimized();
    EXPECT_EQ(title(), "Data2");
    EXPECT_EQ(BarTitles(), kDocTitles);
    AfxWidgetOf(w[1])->close();
    EXPECT_EQ(title(), "Data4"); // Data5 is minimised, Data4 was used after Data3
    AfxWidgetOf(w[3])->showMinimized();
    EXPECT_EQ(title(), "Data3");
    // A press on an icon makes the area activate that window: the one used before stays active.
    QMdiArea* pArea = Window()->findChild<QMdiArea*>();
    ASSERT_NE(pArea, nullptr);
    pArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(AfxWidgetOf(w[3])));
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "Data3"; })) << title();
    EXPECT_TRUE(AfxWidgetOf(w[3])->isMinimized());

    // Only minimised windows left: the last one minimised stays active, with its menu and
    // commands, until another is activated.
    AfxWidgetOf(w[2])->showMinimized();
    Idle();
    EXPECT_EQ(m_pFrame->MDIGetActive(), w[2]);
    EXPECT_EQ(title(), "Data3");
    EXPECT_EQ(BarTitles(), kDocTitles);
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(ID_WINDOW_NEW));
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data3");
    // Restoring one makes it the active one again.
    AfxWidgetOf(w[4])->showNormal();
    w[4]->MDIActivate();
    EXPECT_EQ(title(), "Data5");
    EXPECT_EQ(BarTitles(), kDocTitles);

    // A maximised window comes back maximised when the one used after it closes.
    AfxWidgetOf(w[4])->showMaximized();
    ASSERT_NE(NewDoc(), nullptr);
    ASSERT_EQ(title(), "Data6");
    AfxWidgetOf(m_pFrame->MDIGetActive())->close();
    EXPECT_EQ(title(), "Data5");
    EXPECT_TRUE(AfxWidgetOf(w[4])->isMaximized());

    // File Close destroys the windows of the document without closing them one by one: the
    // same rule holds.
    AfxWidgetOf(w[4])->showNormal();
    ASSERT_NE(NewDoc(), nullptr);
    ASSERT_NE(NewDoc(), nullptr);
    m_pFrame->GetChildren()[3]->MDIActivate();
    m_pFrame->GetChildren()[4]->MDIActivate();
    ASSERT_EQ(title(), "Data8");
    AfxWidgetOf(w[2])->showNormal(); // Data3 is used last but one now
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
            AfxWidgetOf(w[0])->close();
        else
            AfxWidgetOf(w[0])->showMinimized();
        Idle();
        ASSERT_EQ(m_pFrame->MDIGetActive(), w[3]);
        std::vector<QWidget*> stacked;
        for (QMdiSubWindow* pSub : pArea->subWindowList(QMdiArea::StackingOrder)) {
            if (pSub->isVisible() && !pSub->isMinimized())
                stacked.push_back(pSub);
        }
        EXPECT_EQ(stacked,
            (std::vector<QWidget*> {AfxWidgetOf(w[1]), AfxWidgetOf(w[2]), AfxWidgetOf(w[3])}));
        while (!m_pFrame->GetChildren().empty())
            AfxWidgetOf(m_pFrame->GetChildren().front())->close();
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
    const int nStep = pArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pArea);
    ASSERT_GT(nStep, 0);
    struct Case
    {
        const char* name;
        CSize plot;
    };
    const Case cases[] = {
        {"short plot", {60, 40}},
        {"plot that fits", {area.width() * 7 / 8, area.height() * 7 / 8 - 40}},
        {"plot larger than the area", {area.width() * 3, area.height() * 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
            const QSize room = area - QSize(shown.x(), shown.y());
            EXPECT_GE(shown.width(), std::min(area.width() * 3 / 4, room.width()));
            EXPECT_GE(shown.height(), std::min(area.height() * 3 / 4, room.height()));
            // The whole plot shows when there is room for it.
            if (shown.width() < room.width()) {
                EXPECT_GE(view.width(), c.plot.cx);
            }
            if (shown.height() < room.height()) {
                EXPECT_GE(view.height(), c.plot.cy);
            }
            places.push_back(shown.topLeft());
        }
        // A closed window's place is the next one taken.
        AfxWidgetOf(m_pFrame->GetChildren()[1])->close();
        ASSERT_NE(NewDoc(), nullptr);
        EXPECT_EQ(pArea->currentSubWindow()->pos(), places[1]);
        while (!m_pFrame->GetChildren().empty())
            AfxWidgetOf(m_pFrame->GetChildren().front())->close();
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
    AfxWidgetOf(w[5])->showMinimized();
    w[2]->MDIActivate();
    AfxWidgetOf(w[1])->showMaximized();
    const QSize area = pArea->viewport()->size();
    const int nStep = pArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pArea);

    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_CASCADE));
    const QSize cascaded = area - QSize(4 * nStep, 4 * nStep);
    std::vector<QPoint> tops;
    for (int i = 0; i < 5; ++i) {
        const QWidget* pSub = AfxWidgetOf(w[std::size_t(i)]);
        EXPECT_FALSE(pSub->isMaximized()) << i;
        EXPECT_EQ(pSub->size(), cascaded) << i;
        tops.push_back(pSub->pos());
    }
    std::sort(tops.begin(), tops.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(tops[std::size_t(k)], QPoint(k * nStep, k * nStep));
    // The active window is the last one of the cascade, on top.
    QWidget* pActive = AfxWidgetOf(m_pFrame->MDIGetActive());
    EXPECT_EQ(pActive->pos(), QPoint(4 * nStep, 4 * nStep));
    EXPECT_EQ(pArea->viewport()->childAt(area.width() - 5, area.height() - 5)->window(),
        pActive->window());
    EXPECT_TRUE(AfxWidgetOf(w[5])->isMinimized());

    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_TILE_HORZ));
    QRegion covered;
    int nPixels = 0;
    for (int i = 0; i < 5; ++i) {
        const QRect r = AfxWidgetOf(w[std::size_t(i)])->geometry();
        covered += r;
        nPixels += r.width() * r.height();
    }
    EXPECT_EQ(covered, QRegion(QRect(QPoint(0, 0), area)));
    EXPECT_EQ(nPixels, area.width() * area.height()); // no overlap

    AfxWidgetOf(w[0])->showMinimized();
    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_ARRANGE));
    const QRect icon0 = AfxWidgetOf(w[0])->geometry();
    const QRect icon5 = AfxWidgetOf(w[5])->geometry();
    EXPECT_EQ(icon0.bottom(), area.height() - 1);
    EXPECT_EQ(icon5.bottom(), area.height() - 1);
    EXPECT_EQ(icon0.left(), 0);
    EXPECT_EQ(icon5.left(), icon0.right() + 1);

    // The main window made smaller than a window: the area scrolls to it.
    AfxWidgetOf(w[2])->setGeometry(0, 0, area.width(), area.height());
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
    AfxWidgetOf(m_pFrame->MDIGetActive())->showMaximized();
    CQtMenu* pWindow = Popup(3);
    ASSERT_EQ(pWindow->GetMenuString(ID_WINDOW_NEW, MF_BYCOMMAND), "&New Window");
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
    EXPECT_EQ(pWindow->GetQMenu()->actions().size(), nItems + 3);
    EXPECT_EQ(pWindow->GetMenuItemCount(), nItems);

    // An entry whose window closed since the popup opened does nothing.
    const QPointer<QAction> stale = pWindow->GetWindowListActions()[2];
    AfxWidgetOf(m_pFrame->GetChildren()[1])->close();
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
    EXPECT_EQ(list.labels[8], "&9 Data1:11");
    EXPECT_EQ(list.labels[9], "&More Windows...");
    std::vector<bool> expected(10, false);
    expected[8] = true;
    EXPECT_EQ(list.checked, expected);

    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        auto* pList = pDialog->findChild<QListWidget*>();
        ASSERT_NE(pList, nullptr);
        for (int i = 0; i < pList->count(); ++i)
            offered << pList->item(i)->text();
        EXPECT_EQ(pList->currentRow(), 10);
        pList->setCurrentRow(9);
        pDialog->accept();
    });
    pWindow->GetWindowListActions().back()->trigger();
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
    const auto sub = [&](int i) { return qobject_cast<QMdiSubWindow*>(AfxWidgetOf(w[i])); };
    const auto title = [this] {
        const CDocument* pDoc = m_pFrame->GetActiveDocument();
        return pDoc ? pDoc->GetTitle() : CString("none");
    };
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
    EXPECT_EQ(title(), "Data2");
    EXPECT_EQ(BarTitles(), kDocTitles);

    QMdiArea* pArea = Window()->findChild<QMdiArea*>();
    ASSERT_NE(pArea, nullptr);
    pArea->setActiveSubWindow(sub(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "Data2"; })) << title();
    EXPECT_TRUE(sub(2)->isMinimized());

    // New Window on the minimised active document opens in view and takes over.
    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_NEW));
    EXPECT_EQ(m_pFrame->GetChildren().size(), 3u);
    ASSERT_NE(m_pFrame->MDIGetActive(), nullptr);
    EXPECT_FALSE(AfxWidgetOf(m_pFrame->MDIGetActive())->isMinimized());
    EXPECT_EQ(title(), "Data2");
    AfxWidgetOf(m_pFrame->MDIGetActive())->close();
    Idle();
    EXPECT_EQ(title(), "Data2");

    ShowPopup(pWindowMenu);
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
    ASSERT_EQ(m_pTemplate->GetDocuments().size(), 1u);
    EXPECT_EQ(m_pTemplate->GetDocuments()[0]->GetTitle(), "dropped.csv");
}

} // namespace
