// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's own commands and the mouse in the real application window: CTavinApp started
// in this process on the offscreen platform, menus opened by clicks on the menu bar, items and
// tool-bar buttons clicked, presses, drags and releases on a plot's viewport, and the idle
// update given its turn of the event loop before states are read.
#include "AppTestSupport.h"
#include "PlotTestSupport.h"
#include "app/TavinApp.h"
#include "document/TavinDoc.h"
#include "frames/MainFrame.h"
#include "framework/MDIChildWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/core/AfxRes.h"
#include "framework/core/Menu.h"
#include "framework/qt/RadioMenu.h"
#include "res/Resource.h"
#include "view/TavinView.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The six commands in the order of the state rows below.
constexpr UINT kCommands[] = {ID_SELECT_SINGLE, ID_SELECT_RANGE, ID_CALC_AVERAGE, ID_CALC_RMS,
    ID_CALC_FOURIER, ID_LOAD_DUMMY_DATA};

// One token per command: "M" marked or "U" unmarked for an element that takes a mark, nothing
// for one that does not; then "+" enabled or "-" disabled.
const std::string kSpectrumRow = "M- M- M- M- - -";
const std::string kEmptyRow = "M- M- M- M- - +";
const std::string kSingleRow = "M- U+ M- M- + +";
const std::string kRangeAverageRow = "U+ M- M- U+ + +";
const std::string kRangeRmsRow = "U+ M- U+ M- + +";

// The menus offer all but Load Dummy Data, whose Edit popup start-up removed.
std::string MenuPart(const std::string& row)
{
    return row.substr(0, row.rfind(' '));
}

// The values of a sample file of plain lines, read here without the program's reader.
std::vector<int> FileValues(const QString& path)
{
    std::vector<int> values;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            values.push_back(line.trimmed().toInt());
    }
    return values;
}

double Average(const std::vector<int>& v, int first, int last)
{
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += v[std::size_t(i)];
    return sum / (last - first + 1);
}

double Rms(const std::vector<int>& v, int first, int last)
{
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += double(v[std::size_t(i)]) * v[std::size_t(i)];
    return std::sqrt(sum / (last - first + 1));
}

class InteractionTest : public AppFixture
{
protected:
    void TearDown() override
    {
        AppFixture::TearDown();
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    }

    // Popup menus do not count as windows left behind.
    bool IsLeftBehind(const QWidget* pWidget) const override
    {
        return !qobject_cast<const QMenu*>(pWidget);
    }

    // The application through its whole start-up, its window large enough for a 1023-sample
    // plot beside the margins.
    void Start(std::vector<CString> args)
    {
        m_pApp = std::make_unique<CTavinApp>();
        m_pApp->SetArguments(std::move(args));
        ASSERT_TRUE(m_pApp->InitInstance());
        Window()->resize(1600, 1200);
        QApplication::setActiveWindow(Window());
        Idle();
        if (CMDIChildWnd* pChild = Frame()->MDIGetActive())
            FillArea(pChild);
    }

    // The child window takes the whole area.
    void FillArea(CMDIChildWnd* pChild)
    {
        SubWindowOf(pChild)->setGeometry(QRect(QPoint(0, 0), Area()->viewport()->size()));
        Idle();
    }

    // Activates a child window as the area does when the user picks it.
    void Activate(CMDIChildWnd* pChild)
    {
        Area()->setActiveSubWindow(SubWindowOf(pChild));
        Idle();
    }

    // The popup of that title, opened by a click on the menu bar.
    QMenu* OpenMenu(const QString& title)
    {
        QMenuBar* pBar = Window()->menuBar();
        for (QAction* pAction : pBar->actions()) {
            if (pAction->text() != title || !pAction->menu())
                continue;
            QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->actionGeometry(pAction).center());
            QMenu* pMenu = pAction->menu();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(pMenu)) << title.toStdString();
            return pMenu;
        }
        ADD_FAILURE() << "no menu " << title.toStdString();
        return nullptr;
    }

    static QAction* ItemOf(const QMenu* pMenu, UINT nID)
    {
        for (QAction* pAction : pMenu->actions()) {
            if (!pAction->isSeparator() && !pAction->menu() && pAction->data().toUInt() == nID)
                return pAction;
        }
        return nullptr;
    }

    // Opens the popup, clicks the item of nID (which must be shown) and lets the loop run.
    void ChooseFromMenu(const QString& title, UINT nID)
    {
        QMenu* pMenu = OpenMenu(title);
        ASSERT_NE(pMenu, nullptr);
        QAction* pItem = ItemOf(pMenu, nID);
        ASSERT_NE(pItem, nullptr) << nID;
        ASSERT_TRUE(pItem->isVisible());
        QTest::mouseClick(pMenu, Qt::LeftButton, {}, pMenu->actionGeometry(pItem).center());
        Idle();
        EXPECT_FALSE(pMenu->isVisible());
    }

    static void CloseMenu(QMenu* pMenu)
    {
        QTest::keyClick(pMenu, Qt::Key_Escape);
        QTest::keyClick(pMenu, Qt::Key_Escape);
        Idle();
    }

    QToolBar* ToolBar() const { return Window()->findChild<QToolBar*>(); }
    QToolButton* Button(UINT nID) const
    {
        QAction* pAction = ButtonAction(nID);
        return pAction ? qobject_cast<QToolButton*>(ToolBar()->widgetForAction(pAction)) : nullptr;
    }
    void ClickButton(UINT nID)
    {
        QToolButton* pButton = Button(nID);
        ASSERT_NE(pButton, nullptr) << nID;
        QTest::mouseClick(pButton, Qt::LeftButton);
        Idle();
    }

    static std::string Token(bool bCheckable, bool bChecked, bool bEnabled)
    {
        std::string token;
        if (bCheckable)
            token += bChecked ? "M" : "U";
        token += bEnabled ? "+" : "-";
        return token;
    }

    // The states of the six buttons as the tool bar shows them.
    std::string ButtonRow() const
    {
        std::string row;
        for (UINT nID : kCommands) {
            const QToolButton* pButton = Button(nID);
            if (!row.empty())
                row += ' ';
            row += pButton
                ? Token(pButton->isCheckable(), pButton->isChecked(), pButton->isEnabled())
                : "?";
        }
        return row;
    }

    // The states of the five items of the View popup, read while it is open.
    std::string MenuRow()
    {
        QMenu* pMenu = OpenMenu("&View");
        auto* pRadio = dynamic_cast<CRadioMenu*>(pMenu);
        if (!pRadio) {
            ADD_FAILURE() << "the View popup draws no radio marks";
            return {};
        }
        std::string row;
        for (UINT nID : kCommands) {
            QAction* pItem = ItemOf(pMenu, nID);
            if (nID == ID_LOAD_DUMMY_DATA) {
                EXPECT_TRUE(pItem == nullptr || !pItem->isVisible());
                continue;
            }
            if (!row.empty())
                row += ' ';
            if (!pItem || !pItem->isVisible()) {
                row += "?";
                continue;
            }
            // A mark shows as the dot of a radio item; a check mark would be wrong.
            EXPECT_FALSE(pRadio->ShowsCheckMark(pItem)) << nID;
            const bool bTakesMark = nID != ID_CALC_FOURIER;
            row += Token(bTakesMark, pRadio->ShowsRadioMark(pItem), pItem->isEnabled());
            if (!bTakesMark) {
                EXPECT_FALSE(pItem->isChecked());
            }
        }
        CloseMenu(pMenu);
        return row;
    }

    void ExpectState(const std::string& row)
    {
        EXPECT_EQ(ButtonRow(), row);
        EXPECT_EQ(MenuRow(), MenuPart(row));
    }

    // Mouse actions on a child window's plot, in viewport coordinates.
    static void Press(const CMDIChildWnd* pChild, int x, int y = 100)
    {
        QTest::mousePress(ViewportOf(pChild), Qt::LeftButton, {}, QPoint(x, y));
        Idle();
    }
    static void Move(const CMDIChildWnd* pChild, int x, int y = 100)
    {
        QTest::mouseMove(ViewportOf(pChild), QPoint(x, y));
        Idle();
    }
    static void Release(const CMDIChildWnd* pChild, int x, int y = 100)
    {
        QTest::mouseRelease(ViewportOf(pChild), Qt::LeftButton, {}, QPoint(x, y));
        Idle();
    }
    static void Click(const CMDIChildWnd* pChild, int x)
    {
        Press(pChild, x);
        Release(pChild, x);
    }
    static void Drag(const CMDIChildWnd* pChild, int from, std::vector<int> through)
    {
        Press(pChild, from);
        for (int x : through)
            Move(pChild, x);
        Release(pChild, through.empty() ? from : through.back());
    }

    // What the plot's window shows.
    static QImage Shown(const CMDIChildWnd* pChild)
    {
        return ViewportOf(pChild)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// ---------------------------------------------------------------------------------------------
// Command state

// Every row of the state table, reached through the menus and the tool bar, read from both.
TEST_F(InteractionTest, StateTableFollowsTheActiveDocument)
{
    Start({});
    CMDIChildWnd* pSource = Active();
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::string row;
    };
    const Step steps[] = {
        {"new and empty", [] {}, kEmptyRow},
        {"Load Dummy Data button", [&] { ClickButton(ID_LOAD_DUMMY_DATA); }, kSingleRow},
        {"View > Select Range", [&] { ChooseFromMenu("&View", ID_SELECT_RANGE); },
            kRangeAverageRow},
        {"RMS button", [&] { ClickButton(ID_CALC_RMS); }, kRangeRmsRow},
        {"View > Average", [&] { ChooseFromMenu("&View", ID_CALC_AVERAGE); }, kRangeAverageRow},
        {"View > RMS", [&] { ChooseFromMenu("&View", ID_CALC_RMS); }, kRangeRmsRow},
        {"Select Single button", [&] { ClickButton(ID_SELECT_SINGLE); }, kSingleRow},
        // The statistic chosen before stays in force.
        {"Select Range button", [&] { ClickButton(ID_SELECT_RANGE); }, kRangeRmsRow},
        {"View > Fourier", [&] { ChooseFromMenu("&View", ID_CALC_FOURIER); }, kSpectrumRow},
        {"source activated", [&] { Activate(pSource); }, kRangeRmsRow},
        {"File > New", [&] { ChooseFromMenu("&File", ID_FILE_NEW); }, kEmptyRow},
        {"source activated again", [&] { Activate(pSource); }, kRangeRmsRow},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ExpectState(step.row);
    }
    EXPECT_EQ(Documents().size(), 3u);

    // With every window closed, the six buttons are disabled, and none shows the closed
    // document's mode as pressed.
    while (!Frame()->GetChildren().empty())
        ChooseFromMenu("&File", ID_FILE_CLOSE);
    EXPECT_TRUE(Documents().empty());
    for (UINT nID : kCommands) {
        ASSERT_NE(Button(nID), nullptr);
        EXPECT_FALSE(Button(nID)->isEnabled()) << nID;
        EXPECT_FALSE(Button(nID)->isChecked()) << nID;
    }
}

// An element whose state is stale (its update has not run since the state changed) still
// runs nothing that its rule disables, from a menu item, a button or a key.
TEST_F(InteractionTest, DisabledCommandsNeverRun)
{
    Start({});
    CTavinDoc* pEmpty = ActiveDoc();
    ASSERT_NE(pEmpty, nullptr);
    struct Case
    {
        const char* what;
        UINT nID;
    };
    // In a new, empty document: Fourier has no array to work on; the modes are all disabled.
    for (const Case& c : {Case {"Fourier", ID_CALC_FOURIER}, Case {"RMS", ID_CALC_RMS},
             Case {"Select Range", ID_SELECT_RANGE}}) {
        SCOPED_TRACE(c.what);
        QAction* pButton = ButtonAction(c.nID);
        ASSERT_NE(pButton, nullptr);
        EXPECT_FALSE(pButton->isEnabled());
        pButton->setEnabled(true);
        QTest::mouseClick(Button(c.nID), Qt::LeftButton);
        QMenu* pMenu = OpenMenu("&View");
        ASSERT_NE(pMenu, nullptr);
        QAction* pItem = ItemOf(pMenu, c.nID);
        ASSERT_NE(pItem, nullptr);
        EXPECT_FALSE(pItem->isEnabled());
        pItem->setEnabled(true);
        QTest::mouseClick(pMenu, Qt::LeftButton, {}, pMenu->actionGeometry(pItem).center());
        if (pMenu->isVisible())
            CloseMenu(pMenu);
        Idle();
        EXPECT_EQ(Documents().size(), 1u);
        EXPECT_EQ(pEmpty->GetSelectMode(), SelectSingle);
        EXPECT_EQ(pEmpty->GetStatLabel(), "Average");
        // The click toggled the stale button; the idle update puts back what the rules say.
        EXPECT_EQ(ButtonRow(), kEmptyRow);
    }

    // In a spectrum window, right after the Fourier command and before the idle update: the
    // buttons still show the source's state.
    ClickButton(ID_LOAD_DUMMY_DATA);
    QTest::mouseClick(Button(ID_CALC_FOURIER), Qt::LeftButton);
    ASSERT_EQ(Documents().size(), 2u);
    CTavinDoc* pSpectrum = ActiveDoc();
    ASSERT_FALSE(pSpectrum->IsSourceData());
    const std::uint16_t* pSamples = pSpectrum->GetSamples();
    for (UINT nID : {ID_CALC_FOURIER, ID_LOAD_DUMMY_DATA}) {
        ButtonAction(nID)->setEnabled(true);
        QTest::mouseClick(Button(nID), Qt::LeftButton);
    }
    Idle();
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_EQ(pSpectrum->GetSamples(), pSamples);
    EXPECT_EQ(pSpectrum->GetCount(), 800);

    // Keys: Ctrl+S never saves, and Ctrl+P prints nothing while no window is open (a print
    // dialog would be a modal window).
    QStringList modals;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* pModal = QApplication::activeModalWidget()) {
            modals << pModal->metaObject()->className();
            pModal->close();
        }
    });
    watchdog.start(50);
    QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier);
    while (!Frame()->GetChildren().empty())
        ChooseFromMenu("&File", ID_FILE_CLOSE);
    QTest::keyClick(Window(), Qt::Key_P, Qt::ControlModifier);
    QTest::qWait(120);
    EXPECT_TRUE(modals.isEmpty()) << modals.join(", ").toStdString();
    // The keys do arrive: Ctrl+N makes a document.
    QTest::keyClick(Window(), Qt::Key_N, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(Documents().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Mouse selection and readout

class SelectionInAppTest : public InteractionTest
{
protected:
    void SetUp() override
    {
        InteractionTest::SetUp();
        m_path = ExamplePath("testcurve.csv");
        m_values = FileValues(m_path);
        ASSERT_EQ(m_values.size(), 800u);
        Start({m_path.toStdString()});
        m_pChild = Active();
        ASSERT_NE(m_pChild, nullptr);
    }

    std::string Value(int i) const { return ValueReadout(i, m_values[std::size_t(i)]); }
    CTavinView& View() const { return *ViewOf(m_pChild); }

    QString m_path;
    std::vector<int> m_values;
    CMDIChildWnd* m_pChild = nullptr;
};

TEST_F(SelectionInAppTest, ClickShowsTheValueAndClampsOnBothSides)
{
    struct Case
    {
        int x;
        int sample;
    };
    const Case cases[] = {{200, 99}, {40, 0}, {101, 0}, {900, 799}, {1300, 799}, {555, 454}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Click(m_pChild, c.x);
        EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), c.sample + 101);
        EXPECT_EQ(View().GetSelection().GetReadout(), Value(c.sample));
    }
}

TEST_F(SelectionInAppTest, RangeDraggedBothWaysShowsItsStatistic)
{
    ChooseFromMenu("&View", ID_SELECT_RANGE);
    Press(m_pChild, 300);
    Move(m_pChild, 250);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 250);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), 300);
    EXPECT_TRUE(View().GetSelection().GetReadout().empty()); // rebuilt on release only
    Move(m_pChild, 350);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 300);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), 350);
    Release(m_pChild, 350);
    EXPECT_EQ(View().GetSelection().GetReadout(),
        RangeReadout("Average", 199, 249, Average(m_values, 199, 249)));

    // Clamped at both ends, dragged past them in either direction.
    Drag(m_pChild, 500, {20, -40});
    EXPECT_EQ(View().GetSelection().GetReadout(),
        RangeReadout("Average", 0, 399, Average(m_values, 0, 399)));
    Drag(m_pChild, 500, {1500});
    EXPECT_EQ(View().GetSelection().GetReadout(),
        RangeReadout("Average", 399, 799, Average(m_values, 399, 799)));

    // RMS and Average switch the readout of the range at once.
    ClickButton(ID_CALC_RMS);
    EXPECT_EQ(
        View().GetSelection().GetReadout(), RangeReadout("RMS", 399, 799, Rms(m_values, 399, 799)));
    ChooseFromMenu("&View", ID_CALC_AVERAGE);
    EXPECT_EQ(View().GetSelection().GetReadout(),
        RangeReadout("Average", 399, 799, Average(m_values, 399, 799)));
}

TEST_F(SelectionInAppTest, PressAtTheLastXStartsANewSelection)
{
    ChooseFromMenu("&View", ID_SELECT_RANGE);
    Drag(m_pChild, 300, {350});
    Drag(m_pChild, 350, {400}); // the press is at the x of the last handled move
    EXPECT_EQ(View().GetSelection().GetMarkers().GetAnchorX(), 350);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 350);
    EXPECT_EQ(View().GetSelection().GetReadout(),
        RangeReadout("Average", 249, 299, Average(m_values, 249, 299)));

    // A click at the x of the last release marks that sample again after a mode switch.
    ClickButton(ID_SELECT_SINGLE);
    Click(m_pChild, 400);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), 400);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), -1);
    EXPECT_EQ(View().GetSelection().GetReadout(), Value(299));
}

TEST_F(SelectionInAppTest, DraggedRangeShowsInTheRangeColour)
{
    ChooseFromMenu("&View", ID_SELECT_RANGE);
    Drag(m_pChild, 400, {380, 300});
    const int nBaseline = 558 + 40;
    const QImage shown = Shown(m_pChild);
    ASSERT_GT(shown.height(), nBaseline);
    for (int x : {300, 350, 400}) {
        ASSERT_GT(m_values[std::size_t(x - 101)], 1) << x;
        EXPECT_EQ(shown.pixel(x, nBaseline - 1), ToRgb(kRange)) << x;
    }
    for (int x : {299, 401, 600})
        EXPECT_EQ(shown.pixel(x, nBaseline - 1), ToRgb(kNormal)) << x;
}

// After Load Dummy Data a 1023-sample file has 800 samples: a marker beyond them gives a
// blank readout, and the next click reads again.
TEST_F(InteractionTest, ShorterSeriesLeavesABlankReadout)
{
    const QString path = ExamplePath("sweep.csv");
    const std::vector<int> values = FileValues(path);
    ASSERT_EQ(values.size(), 1023u);
    Start({path.toStdString()});
    CMDIChildWnd* pChild = Active();
    ASSERT_LT(1123, ViewportOf(pChild)->width());
    Click(pChild, 1100);
    EXPECT_EQ(ViewOf(pChild)->GetSelection().GetReadout(), ValueReadout(999, values[999]));
    ClickButton(ID_LOAD_DUMMY_DATA);
    EXPECT_EQ(DocOf(pChild)->GetCount(), 800);
    EXPECT_EQ(ViewOf(pChild)->GetSelection().GetReadout(), std::string(63, ' '));
    Release(pChild, 1100);
    EXPECT_EQ(ViewOf(pChild)->GetSelection().GetReadout(), std::string(63, ' '));
    Click(pChild, 1100); // clamped to the new last sample
    EXPECT_EQ(ViewOf(pChild)->GetSelection().GetMarkers().GetSingleX(), 900);
    EXPECT_EQ(ViewOf(pChild)->GetSelection().GetReadout(),
        ValueReadout(799, DocOf(pChild)->GetValue(799)));

    // A range anchored beyond the shorter series.
    Start({path.toStdString()});
    pChild = Active();
    ChooseFromMenu("&View", ID_SELECT_RANGE);
    Drag(pChild, 1050, {1060});
    ClickButton(ID_LOAD_DUMMY_DATA);
    EXPECT_EQ(ViewOf(pChild)->GetSelection().GetReadout(), std::string(63, ' '));
    Release(pChild, 1060);
    EXPECT_EQ(ViewOf(pChild)->GetSelection().GetReadout(), std::string(63, ' '));
    // A new press starts over within the new series.
    Drag(pChild, 1060, {1100});
    EXPECT_EQ(ViewOf(pChild)->GetSelection().GetMarkers().GetRangeStartX(), 900);
    EXPECT_EQ(ViewOf(pChild)->GetSelection().GetReadout(),
        RangeReadout("Average", 799, 799, DocOf(pChild)->GetValue(799)));
}

// Window > New Window: a second window on the document with a selection of its own.
TEST_F(SelectionInAppTest, TwoWindowsOfOneDocumentKeepSeparateSelections)
{
    ChooseFromMenu("&Window", ID_WINDOW_NEW);
    CMDIChildWnd* pSecond = Active();
    ASSERT_NE(pSecond, m_pChild);
    ASSERT_EQ(DocOf(pSecond), DocOf(m_pChild));
    FillArea(pSecond);
    EXPECT_EQ(SubWindowOf(m_pChild)->windowTitle(), "testcurve.csv:1");
    EXPECT_EQ(SubWindowOf(pSecond)->windowTitle(), "testcurve.csv:2");

    Click(pSecond, 300);
    EXPECT_EQ(ViewOf(pSecond)->GetSelection().GetReadout(), Value(199));
    EXPECT_TRUE(View().GetSelection().GetReadout().empty());
    EXPECT_EQ(View().GetSelection().GetMarkers().GetSingleX(), -1);

    Activate(m_pChild);
    ChooseFromMenu("&View", ID_SELECT_RANGE);
    Drag(m_pChild, 150, {160});
    EXPECT_EQ(View().GetSelection().GetReadout(),
        RangeReadout("Average", 49, 59, Average(m_values, 49, 59)));
    EXPECT_EQ(ViewOf(pSecond)->GetSelection().GetReadout(),
        Value(199)); // a single marker, rebuilt as one
    Activate(pSecond);
    Drag(pSecond, 600, {500});
    ClickButton(ID_CALC_RMS);
    EXPECT_EQ(
        View().GetSelection().GetReadout(), RangeReadout("RMS", 49, 59, Rms(m_values, 49, 59)));
    EXPECT_EQ(ViewOf(pSecond)->GetSelection().GetReadout(),
        RangeReadout("RMS", 399, 499, Rms(m_values, 399, 499)));
}

// A drag beyond the view's edge scrolls the view toward the pointer at a steady pace, and the
// range follows the pointer's clamped logical position; back inside, the scrolling stops.
TEST_F(SelectionInAppTest, DragBeyondTheEdgeScrollsAlong)
{
    SubWindowOf(m_pChild)->showNormal();
    SubWindowOf(m_pChild)->setGeometry(0, 0, 400, 300);
    Idle();
    ClickButton(ID_SELECT_RANGE);
    auto* pArea = qobject_cast<QAbstractScrollArea*>(SubWindowOf(m_pChild)->widget());
    ASSERT_NE(pArea, nullptr);
    QScrollBar* pBar = pArea->horizontalScrollBar();
    ASSERT_GT(pBar->maximum(), 0);
    ASSERT_EQ(pBar->value(), 0);
    const int nWidth = ViewportOf(m_pChild)->width();
    const int nCount = ActiveDoc()->GetCount();

    Press(m_pChild, 150);
    Move(m_pChild, nWidth + 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pBar->value() >= 40; }, 3000));
    // Steady: whole steps, whatever the distance; the range ends where the pointer is.
    EXPECT_EQ(pBar->value() % 8, 0);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(),
        std::min(nCount + 100, pBar->value() + nWidth + 40));
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 150);
    // It runs to the end of the plot and the range end clamps to the last sample.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pBar->value() == pBar->maximum(); }, 10000));
    Move(m_pChild, nWidth + 40);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), nCount + 100);
    // Back inside: no more scrolling.
    Move(m_pChild, nWidth / 2);
    const int nStopped = pBar->value();
    Idle();
    QTest::qWait(0);
    EXPECT_EQ(pBar->value(), nStopped);
    Release(m_pChild, nWidth / 2);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), nStopped + nWidth / 2);
}

// A press in a window that is not the active one activates it, and the commands then act on
// its document.
TEST_F(SelectionInAppTest, PressActivatesItsWindow)
{
    ChooseFromMenu("&File", ID_FILE_NEW);
    CMDIChildWnd* pEmpty = Active();
    ASSERT_NE(pEmpty, m_pChild);
    ChooseFromMenu("&Window", ID_WINDOW_TILE_HORZ);
    EXPECT_EQ(ButtonRow(), kEmptyRow);
    Click(m_pChild, 200);
    EXPECT_EQ(Active(), m_pChild);
    EXPECT_EQ(View().GetSelection().GetReadout(), Value(99));
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - testcurve.csv");
    EXPECT_EQ(ButtonRow(), kSingleRow);
    ClickButton(ID_SELECT_RANGE);
    EXPECT_EQ(DocOf(m_pChild)->GetSelectMode(), SelectRange);
    EXPECT_EQ(DocOf(pEmpty)->GetSelectMode(), SelectSingle);
    Click(pEmpty, 200);
    EXPECT_EQ(Active(), pEmpty);
    EXPECT_EQ(ButtonRow(), kEmptyRow);
}

// New windows, whatever makes them, open inside the area at a cascade position no other
// window starts at.
TEST_F(InteractionTest, NewWindowsCascadeInsideTheArea)
{
    Start({ExamplePath("testcurve.csv").toStdString()});
    const QRect area = Area()->viewport()->rect();
    for (bool bFilled : {true, false}) {
        SCOPED_TRACE(bFilled ? "from a window that fills the area" : "from a fresh start");
        if (!bFilled) {
            while (!Frame()->GetChildren().empty())
                ChooseFromMenu("&File", ID_FILE_CLOSE);
            ChooseFromMenu("&File", ID_FILE_NEW);
            ClickButton(ID_LOAD_DUMMY_DATA);
        }
        const std::function<void()> makers[] = {
            [&] { ClickButton(ID_CALC_FOURIER); },
            [&] { ChooseFromMenu("&File", ID_FILE_NEW); },
            [&] { ChooseFromMenu("&Window", ID_WINDOW_NEW); },
        };
        for (int i = 0; i < 12; ++i) {
            CMDIChildWnd* pBefore = Active();
            // Fourier follows a New Window on a new document: it needs samples.
            if (i % 3 == 0 && !DocOf(pBefore)->GetSamples())
                ClickButton(ID_LOAD_DUMMY_DATA);
            makers[i % 3]();
            const QRect shown = SubWindowOf(Active())->geometry();
            EXPECT_NE(Active(), pBefore);
            EXPECT_TRUE(area.contains(shown)) << i << ": " << shown.x() << "," << shown.y() << " "
                                              << shown.width() << "x" << shown.height();
            EXPECT_EQ(shown.x(), shown.y()) << i;
            for (CMDIChildWnd* pOther : Frame()->GetChildren()) {
                if (pOther != Active()) {
                    EXPECT_NE(SubWindowOf(pOther)->pos(), shown.topLeft()) << i;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Fourier

// The test curve's spectrum, from the independent reference of the spectrum tests.
void ExpectTestCurveSpectrum(const CTavinDoc& doc)
{
    ASSERT_EQ(doc.GetCount(), 800);
    const std::uint16_t* p = doc.GetSamples();
    const std::vector<int> head(p, p + 12);
    const std::vector<int> tail(p + 794, p + 800);
    EXPECT_EQ(head, (std::vector<int> {0, 0, 45, 29, 22, 17, 14, 12, 11, 9, 8, 8}));
    EXPECT_EQ(tail, (std::vector<int> {14, 17, 22, 29, 45, 93}));
    EXPECT_EQ(doc.GetMax(), 93);
}

TEST_F(SelectionInAppTest, FourierFromTheViewMenuOpensTheSpectrumActive)
{
    ChooseFromMenu("&View", ID_SELECT_RANGE);
    ClickButton(ID_CALC_RMS);
    Drag(m_pChild, 200, {260});
    CTavinDoc* pSource = DocOf(m_pChild);
    const std::vector<std::uint16_t> samples(
        pSource->GetSamples(), pSource->GetSamples() + pSource->GetCount());
    const std::string readout = View().GetSelection().GetReadout();
    ASSERT_EQ(readout, RangeReadout("RMS", 99, 159, Rms(m_values, 99, 159)));

    ChooseFromMenu("&View", ID_CALC_FOURIER);
    CMDIChildWnd* pSpectrumWindow = Active();
    ASSERT_NE(pSpectrumWindow, m_pChild);
    CTavinDoc* pSpectrum = DocOf(pSpectrumWindow);
    ASSERT_NE(pSpectrum, pSource);
    ExpectTestCurveSpectrum(*pSpectrum);
    EXPECT_FALSE(pSpectrum->IsSourceData());
    const QString title = ExamplePath("testcurve - FFT.csv");
    EXPECT_EQ(pSpectrum->GetTitle(), title.toStdString());
    EXPECT_EQ(SubWindowOf(pSpectrumWindow)->windowTitle(), title);
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - " + title);
    EXPECT_TRUE(SubWindowOf(pSpectrumWindow)->isVisible());
    EXPECT_EQ(Area()->activeSubWindow(), SubWindowOf(pSpectrumWindow));
    // Its view took the spectrum: plotted over 800 samples of maximum 93.
    EXPECT_EQ(ViewOf(pSpectrumWindow)->GetTotalSize(), (CSize {940, 233}));
    EXPECT_TRUE(ViewOf(pSpectrumWindow)->GetSelection().GetReadout().empty());

    // The source is as it was.
    EXPECT_TRUE(pSource->IsSourceData());
    EXPECT_EQ(pSource->GetTitle(), "testcurve.csv");
    EXPECT_EQ(std::vector<std::uint16_t>(
                  pSource->GetSamples(), pSource->GetSamples() + pSource->GetCount()),
        samples);
    EXPECT_EQ(pSource->GetSelectMode(), SelectRange);
    EXPECT_EQ(pSource->GetStatLabel(), "RMS");
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeStartX(), 200);
    EXPECT_EQ(View().GetSelection().GetMarkers().GetRangeEndX(), 260);
    EXPECT_EQ(View().GetSelection().GetReadout(), readout);

    // The spectrum window plots and reads out like any other.
    FillArea(pSpectrumWindow);
    Click(pSpectrumWindow, 103);
    EXPECT_EQ(ViewOf(pSpectrumWindow)->GetSelection().GetReadout(), ValueReadout(2, 45));
}

// From the tool bar, on a document never saved; each run gives one more window.
TEST_F(InteractionTest, FourierFromTheToolBarTwiceGivesTwoWindows)
{
    Start({});
    CMDIChildWnd* pSource = Active();
    ClickButton(ID_LOAD_DUMMY_DATA);
    ClickButton(ID_CALC_FOURIER);
    CMDIChildWnd* pFirst = Active();
    ASSERT_NE(pFirst, pSource);
    EXPECT_EQ(ButtonRow(), kSpectrumRow);
    Activate(pSource);
    EXPECT_EQ(ButtonRow(), kSingleRow);
    ClickButton(ID_CALC_FOURIER);
    CMDIChildWnd* pSecond = Active();
    ASSERT_NE(pSecond, pFirst);
    ASSERT_NE(pSecond, pSource);

    ASSERT_EQ(Documents().size(), 3u);
    EXPECT_EQ(Frame()->GetChildren().size(), 3u);
    for (CMDIChildWnd* pChild : {pFirst, pSecond}) {
        EXPECT_EQ(DocOf(pChild)->GetTitle(), " - FFT");
        EXPECT_EQ(SubWindowOf(pChild)->windowTitle(), " - FFT");
        ExpectTestCurveSpectrum(*DocOf(pChild));
    }
    EXPECT_NE(DocOf(pFirst), DocOf(pSecond));
    EXPECT_NE(DocOf(pFirst)->GetSamples(), DocOf(pSecond)->GetSamples());
    EXPECT_EQ(Window()->windowTitle(), "Sorvel -  - FFT");

    // Closing a spectrum window leaves the rest.
    SubWindowOf(pFirst)->close();
    Idle();
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_EQ(Frame()->GetChildren().size(), 2u);
}

} // namespace
