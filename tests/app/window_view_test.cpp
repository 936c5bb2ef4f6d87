// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plot windows in everyday use, in the real application on the offscreen platform: the
// status bar's readout pane, the value under the pointer, View > Fit Height and View > Axis
// Numbers.
#include "AppTestSupport.h"
#include "PlotTestSupport.h"
#include "ScratchFolder.h"
#include "document/TavinDoc.h"
#include "frames/MainFrame.h"
#include "framework/MDIChildWnd.h"
#include "framework/StatusBar.h"
#include "framework/core/AfxRes.h"
#include "framework/qt/RadioMenu.h"
#include "framework/qt/WndPrivate.h"
#include "res/Resource.h"
#include "view/PlotColours.h"
#include "view/PlotGeometry.h"
#include "view/SampleZoom.h"
#include "view/TavinView.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

class WindowViewTest : public AppFixture
{
protected:
    void TearDown() override
    {
        AppFixture::TearDown();
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    }

    // The application through its whole start-up on the named example file.
    void Start(const char* example)
    {
        m_pApp = std::make_unique<CTavinApp>();
        m_pApp->SetArguments({ExamplePath(example).toStdString()});
        ASSERT_TRUE(m_pApp->InitInstance());
        Window()->resize(1600, 1200);
        QApplication::setActiveWindow(Window());
        Idle();
        ASSERT_NE(Active(), nullptr);
        SubWindowOf(Active())->setGeometry(QRect(QPoint(0, 0), Area()->viewport()->size()));
        Idle();
    }

    QWidget* ActiveViewport() const { return ViewportOf(Active()); }

    void Activate(CMDIChildWnd* pChild)
    {
        Area()->setActiveSubWindow(SubWindowOf(pChild));
        Idle();
    }

    // An item of the View popup, read while the popup is open: the item before it (a
    // separator, or the command's id), whether it is the last, enabled, and shows a check mark
    // (not a radio dot).
    struct ViewItem
    {
        bool bFound = false;
        bool bAfterSeparator = false;
        UINT nPreviousID = 0;
        bool bLast = false;
        bool bEnabled = false;
        bool bCheckMark = false;
    };
    ViewItem OpenViewItem(UINT nID, const QString& text)
    {
        ViewItem item;
        QMenuBar* pBar = Window()->menuBar();
        for (QAction* pAction : pBar->actions()) {
            if (pAction->text() != "&View" || !pAction->menu())
                continue;
            QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->actionGeometry(pAction).center());
            QMenu* pMenu = pAction->menu();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(pMenu));
            const QList<QAction*> items = pMenu->actions();
            const auto* pRadio = dynamic_cast<const CRadioMenu*>(pMenu);
            for (qsizetype i = 1; pRadio && i < items.size(); ++i) {
                QAction* pItem = items[i];
                if (pItem->data().toUInt() != nID || pItem->text() != text)
                    continue;
                item.bFound = true;
                item.bAfterSeparator = items[i - 1]->isSeparator();
                item.nPreviousID = items[i - 1]->data().toUInt();
                item.bLast = i == items.size() - 1;
                item.bEnabled = pItem->isEnabled();
                item.bCheckMark = pRadio->ShowsCheckMark(pItem) && !pRadio->ShowsRadioMark(pItem);
            }
            QTest::keyClick(pMenu, Qt::Key_Escape);
            QTest::keyClick(pMenu, Qt::Key_Escape);
            Idle();
            return item;
        }
        ADD_FAILURE() << "no View popup";
        return item;
    }
    ViewItem OpenFitItem() { return OpenViewItem(ID_VIEW_FIT_HEIGHT, "Fit &Height"); }
    ViewItem OpenAxisItem() { return OpenViewItem(ID_VIEW_AXIS_NUMBERS, "Axis &Numbers"); }

    CStatusBar* StatusBar() const
    {
        return dynamic_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR));
    }
    CString MessagePane() const { return StatusBar()->GetPaneText(0); }
    CString ReadoutPane() const { return StatusBar()->GetPaneText(1); }

    // Presses at x, drags to each of the others and releases at the last, in window x of the
    // active plot.
    void Drag(std::initializer_list<int> xs)
    {
        QWidget* pViewport = ActiveViewport();
        const int* p = xs.begin();
        QTest::mousePress(pViewport, Qt::LeftButton, {}, QPoint(*p, 100));
        for (++p; p != xs.end(); ++p)
            QTest::mouseMove(pViewport, QPoint(*p, 100));
        QTest::mouseRelease(pViewport, Qt::LeftButton, {}, QPoint(*(xs.end() - 1), 100));
        Idle();
    }
};

std::string Trimmed(const std::string& readout)
{
    return readout.substr(0, readout.find_last_not_of(' ') + 1);
}

TEST_F(WindowViewTest, ReadoutPaneFollowsTheActiveViewsReadout)
{
    Start("testcurve.csv");
    CTavinDoc* pDoc = ActiveDoc();
    EXPECT_EQ(ReadoutPane(), "");
    EXPECT_EQ(MessagePane(), "Ready");

    Drag({200});
    const std::string value = Trimmed(ValueReadout(99, pDoc->GetValue(99)));
    EXPECT_EQ(ReadoutPane(), value);
    EXPECT_EQ(ActiveView()->GetSelection().GetReadout(), ValueReadout(99, pDoc->GetValue(99)));

    Frame()->ExecuteCommand(ID_SELECT_RANGE);
    Drag({300, 250, 350});
    Idle();
    EXPECT_EQ(ReadoutPane(),
        Trimmed(RangeReadout("Average", 199, 249, pDoc->ComputeStatistic(199, 249))));
    Frame()->ExecuteCommand(ID_CALC_RMS);
    Idle();
    EXPECT_EQ(
        ReadoutPane(), Trimmed(RangeReadout("RMS", 199, 249, pDoc->ComputeStatistic(199, 249))));
    Frame()->ExecuteCommand(ID_CALC_AVERAGE);
    Idle();
    EXPECT_EQ(ReadoutPane(),
        Trimmed(RangeReadout("Average", 199, 249, pDoc->ComputeStatistic(199, 249))));
    EXPECT_EQ(MessagePane(), "Ready");

    // Another window of the document has a readout of its own, blank until its first click.
    CMDIChildWnd* pFirst = Active();
    Frame()->ExecuteCommand(ID_WINDOW_NEW);
    Idle();
    CMDIChildWnd* pSecond = Active();
    ASSERT_NE(pSecond, pFirst);
    EXPECT_EQ(ReadoutPane(), "");
    Activate(pFirst);
    EXPECT_EQ(ReadoutPane(),
        Trimmed(RangeReadout("Average", 199, 249, pDoc->ComputeStatistic(199, 249))));
    Activate(pSecond);
    EXPECT_EQ(ReadoutPane(), "");

    // Every window minimised: the one minimised last stays active, its readout in the pane
    // and its document's commands on the tool bar.
    Activate(pFirst);
    SubWindowOf(pSecond)->showMinimized();
    SubWindowOf(pFirst)->showMinimized();
    Idle();
    EXPECT_EQ(Active(), pFirst);
    EXPECT_EQ(ReadoutPane(),
        Trimmed(RangeReadout("Average", 199, 249, pDoc->ComputeStatistic(199, 249))));
    EXPECT_TRUE(ButtonAction(ID_CALC_FOURIER)->isEnabled());
    EXPECT_TRUE(ButtonAction(ID_SELECT_RANGE)->isChecked());

    // No document window: nothing to show.
    SubWindowOf(pSecond)->close();
    SubWindowOf(pFirst)->close();
    Idle();
    ASSERT_EQ(Active(), nullptr);
    EXPECT_EQ(ReadoutPane(), "");
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }
};

TEST_F(WindowViewTest, HoverShowsTheSampleUnderThePointerAndChangesNothingElse)
{
    Start("testcurve.csv");
    CTavinDoc* pDoc = ActiveDoc();
    CTavinView* pView = ActiveView();
    QWidget* pViewport = ActiveViewport();
    Drag({300});
    Idle();
    const CString readout = pView->GetSelection().GetReadout();
    const int nLastX = pView->GetSelection().GetMarkers().GetLastX();
    ASSERT_EQ(pView->GetSelection().GetMarkers().GetSingleX(), 300);

    PaintCounter paints(pViewport);
    struct Case
    {
        int x; // window x, unscrolled
        int index; // the sample shown: clamped as a press is
    };
    const Case cases[] = {{518, 417}, {40, 0}, {101, 0}, {900, 799}, {1300, 799}, {150, 49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        QTest::mouseMove(pViewport, QPoint(c.x, 200 + c.index % 50));
        EXPECT_EQ(MessagePane(),
            "Sample " + std::to_string(c.index) + ": "
                + std::to_string(int(pDoc->GetValue(c.index))));
    }
    Idle();
    EXPECT_EQ(paints.m_nPaints, 0); // the status bar alone changed
    EXPECT_EQ(pView->GetSelection().GetMarkers().GetSingleX(), 300);
    EXPECT_EQ(pView->GetSelection().GetMarkers().GetRangeStartX(), -1);
    EXPECT_EQ(pView->GetSelection().GetMarkers().GetLastX(), nLastX);
    EXPECT_EQ(pView->GetSelection().GetReadout(), readout);
    EXPECT_EQ(ReadoutPane(), Trimmed(readout));

    // A scrolled view: logical x = window x + scroll position.
    SubWindowOf(Active())->resize(600, 400);
    Idle();
    pView->ScrollToPosition({200, 0});
    ASSERT_EQ(pView->GetScrollPosition(), (CPoint {200, 0}));
    QTest::mouseMove(pViewport, QPoint(118, 150));
    EXPECT_EQ(MessagePane(), "Sample 217: " + std::to_string(int(pDoc->GetValue(217))));

    // Leaving the plot: back to the idle text.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pViewport, &leave);
    EXPECT_EQ(MessagePane(), "Ready");
}

// Left, Right (with Ctrl by ten), Home and End move the selection of the plot with the
// keyboard focus and rebuild its readout at each key; the window scrolls only to keep the moved
// line in sight, and the pointer's message follows the plot, not the keys.
TEST_F(WindowViewTest, KeysMoveTheSelectionAndKeepItInSight)
{
    Start("sweep.csv");
    CTavinDoc* pDoc = ActiveDoc();
    CTavinView* pView = ActiveView();
    QWidget* pViewport = ActiveViewport();
    auto* pScrollArea = qobject_cast<QAbstractScrollArea*>(pViewport->parentWidget());
    ASSERT_NE(pScrollArea, nullptr);
    SubWindowOf(Active())->resize(600, 700);
    Idle();
    Drag({300});
    // A click gives the plot the keyboard focus: the keys reach it without another step.
    EXPECT_EQ(QApplication::focusWidget(), pScrollArea);
    const QPoint pointer(250, 150);
    QTest::mouseMove(pViewport, pointer + QPoint(0, 20));
    QTest::mouseMove(pViewport, pointer);
    const auto underPointer = [&] {
        const int i = std::min(pointer.x() + pView->GetScrollPosition().x - 101, 1022);
        return "Sample " + std::to_string(i) + ": " + std::to_string(int(pDoc->GetValue(i)));
    };
    ASSERT_EQ(MessagePane(), underPointer());
    const auto value = [&](int i) { return ValueReadout(i, pDoc->GetValue(i)); };
    const int nWidth = pViewport->width();

    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int sample; // marked after the key
        int scrollX; // the window's horizontal scroll after it
    };
    const Case cases[] = {
        {"Right", Qt::Key_Right, Qt::NoModifier, 200, 0},
        {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, 210, 0},
        {"Left", Qt::Key_Left, Qt::NoModifier, 209, 0},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, 199, 0},
        {"Shift+Right as Right", Qt::Key_Right, Qt::ShiftModifier, 200, 0},
        {"End scrolls the last sample just into sight", Qt::Key_End, Qt::NoModifier, 1022,
            1123 - nWidth + 1},
        {"Ctrl+Right at the last sample", Qt::Key_Right, Qt::ControlModifier, 1022,
            1123 - nWidth + 1},
        {"Home scrolls back to the left end, the first sample clear of the axis strip",
            Qt::Key_Home, Qt::NoModifier, 0, 0},
        {"Left at the first sample", Qt::Key_Left, Qt::NoModifier, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(pScrollArea, c.key, c.modifiers);
        Idle();
        EXPECT_EQ(pView->GetSelection().GetMarkers().GetSingleX(), c.sample + 101);
        EXPECT_EQ(pView->GetSelection().GetReadout(), value(c.sample));
        EXPECT_EQ(ReadoutPane(), Trimmed(value(c.sample)));
        EXPECT_EQ(pView->GetScrollPosition().x, c.scrollX);
        EXPECT_EQ(MessagePane(), underPointer());
    }

    // Scrolled away from the marker, the next key brings it back by the least scroll, and that
    // scroll is all: the key is not the window's too. The line comes to the right of the value
    // axis's strip, which covers the first 101 columns while the window is scrolled right.
    QScrollBar* pBar = pScrollArea->horizontalScrollBar();
    pBar->setValue(0);
    Drag({500});
    QTest::mouseMove(pViewport, pointer + QPoint(0, 20));
    QTest::mouseMove(pViewport, pointer);
    pBar->setValue(600);
    Idle();
    QTest::keyClick(pScrollArea, Qt::Key_Right);
    Idle();
    EXPECT_EQ(pView->GetSelection().GetMarkers().GetSingleX(), 501);
    EXPECT_EQ(pView->GetScrollPosition().x, 501 - 101);
    EXPECT_EQ(MessagePane(), underPointer());
    QTest::keyClick(pScrollArea, Qt::Key_Home);
    Idle();

    // Page Down still scrolls, and moves no marker.
    const int nScrollY = pView->GetScrollPosition().y;
    QTest::keyClick(pScrollArea, Qt::Key_PageDown);
    Idle();
    EXPECT_GT(pView->GetScrollPosition().y, nScrollY);
    EXPECT_EQ(pView->GetSelection().GetMarkers().GetSingleX(), 101);

    // The first key after Select Range starts the range at the marked sample; its free end
    // then crosses the anchor and is kept in sight.
    Frame()->ExecuteCommand(ID_SELECT_RANGE);
    Idle();
    const auto average = [&](int first, int last) {
        return RangeReadout("Average", first, last, pDoc->ComputeStatistic(first, last));
    };
    QTest::keyClick(pScrollArea, Qt::Key_Right, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(pView->GetSelection().GetMarkers().GetSingleX(), -1);
    EXPECT_EQ(pView->GetSelection().GetReadout(), average(0, 10));
    QTest::keyClick(pScrollArea, Qt::Key_End);
    Idle();
    EXPECT_EQ(pView->GetSelection().GetReadout(), average(0, 1022));
    EXPECT_EQ(pView->GetScrollPosition().x, 1123 - nWidth + 1);
    QTest::keyClick(pScrollArea, Qt::Key_Home);
    QTest::keyClick(pScrollArea, Qt::Key_Right);
    Idle();
    EXPECT_EQ(pView->GetSelection().GetReadout(), average(0, 1));
    EXPECT_EQ(ReadoutPane(), Trimmed(average(0, 1)));
    EXPECT_EQ(pView->GetScrollPosition().x, 0);
}

// The plot moving under a pointer at rest, by any scroll, names the sample now under it, clamped
// as a click is; the selection stays. A press ends the message: a drag scrolls the plot on.
TEST_F(WindowViewTest, ValueUnderAPointerAtRestFollowsEveryScroll)
{
    Start("sweep.csv");
    CTavinDoc* pDoc = ActiveDoc();
    CTavinView* pView = ActiveView();
    QWidget* pViewport = ActiveViewport();
    QWidget* pScrollArea = pViewport->parentWidget();
    QMdiSubWindow* pSub = SubWindowOf(Active());
    pSub->resize(600, 700);
    Idle();
    Drag({300});
    const CString readout = pView->GetSelection().GetReadout();
    QScrollBar* pBar = qobject_cast<QAbstractScrollArea*>(pScrollArea)->horizontalScrollBar();
    ASSERT_GT(pBar->maximum(), 300);
    const QPoint pointer(118, 150);
    // Two moves: a move to where the pointer last was (another test's) would be no move.
    QTest::mouseMove(pViewport, pointer + QPoint(0, 20));
    QTest::mouseMove(pViewport, pointer);
    const auto shown = [&] {
        const int i = std::min(pointer.x() + pView->GetScrollPosition().x - 101, 1022);
        return "Sample " + std::to_string(i) + ": " + std::to_string(int(pDoc->GetValue(i)));
    };
    ASSERT_EQ(MessagePane(), shown());

    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Page Down key", [&] { QTest::keyClick(pScrollArea, Qt::Key_PageDown); }},
        {"page click on the scroll bar",
            [&] { pBar->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"wheel",
            [&] {
                QWheelEvent wheel(QPointF(pointer), QPointF(pViewport->mapToGlobal(pointer)),
                    QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
                QApplication::sendEvent(pViewport, &wheel);
            }},
        {"thumb dragged to the end", [&] { pBar->setValue(pBar->maximum()); }},
        {"window widened at the end", [&] { pSub->resize(900, 700); }},
        {"Fit Height at the end",
            [&] {
                pBar->setValue(pBar->maximum());
                Idle();
                Frame()->ExecuteCommand(ID_VIEW_FIT_HEIGHT);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPoint before = pView->GetScrollPosition();
        c.act();
        Idle();
        EXPECT_NE(pView->GetScrollPosition(), before);
        EXPECT_EQ(MessagePane(), shown());
    }
    EXPECT_EQ(pView->GetSelection().GetMarkers().GetSingleX(), 300);
    EXPECT_EQ(pView->GetSelection().GetReadout(), readout);

    // Past the pointer's rest: a scroll after it left, or while the button is down, names
    // nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pViewport, &leave);
    pBar->setValue(0);
    Idle();
    EXPECT_EQ(MessagePane(), "Ready");
    // Back, a little lower: a move to the place of the last one would be no move.
    QTest::mouseMove(pViewport, pointer + QPoint(0, 10));
    ASSERT_EQ(MessagePane(), shown());
    QTest::mousePress(pViewport, Qt::LeftButton, {}, pointer + QPoint(0, 10));
    EXPECT_EQ(MessagePane(), "Ready");
    pBar->setValue(200);
    Idle();
    EXPECT_EQ(MessagePane(), "Ready");
    QTest::mouseRelease(pViewport, Qt::LeftButton, {}, pointer + QPoint(0, 10));

    // Another window moved over the plot at the pointer: the plot scrolling beneath it is not
    // what the pointer points at.
    Frame()->ExecuteCommand(ID_WINDOW_NEW);
    Idle();
    QMdiSubWindow* pOther = SubWindowOf(Active());
    ASSERT_NE(pOther, pSub);
    const QPoint atPointer = pViewport->mapTo(Area()->viewport(), pointer);
    pOther->setGeometry(QRect(atPointer + QPoint(200, 0), QSize(150, 150)));
    Idle();
    QTest::mouseMove(pViewport, pointer);
    ASSERT_EQ(MessagePane(), shown());
    pOther->move(atPointer - QPoint(50, 50));
    Idle();
    ASSERT_EQ(QApplication::widgetAt(pViewport->mapToGlobal(pointer)), ActiveViewport());
    const CString before = MessagePane();
    pBar->setValue(pBar->value() + 100);
    Idle();
    EXPECT_EQ(MessagePane(), before);
}

// The main window starts inside the screen's available area and can be made no larger; the
// message pane keeps room for the longest value under the pointer, the other panes give way.
// Run at scale factors 1 and 3 (where the offscreen screen is 266 x 200 pixels).
TEST_F(WindowViewTest, MainWindowFitsTheScreenAndTheMessagePaneStaysReadable)
{
    m_pApp = std::make_unique<CTavinApp>();
    m_pApp->SetArguments({ExamplePath("sweep.csv").toStdString()});
    ASSERT_TRUE(m_pApp->InitInstance());
    QApplication::setActiveWindow(Window());
    Idle();
    const QSize screen = Window()->screen()->availableGeometry().size();
    EXPECT_LE(Window()->width(), screen.width());
    EXPECT_LE(Window()->height(), screen.height());
    EXPECT_LE(Window()->minimumSizeHint().width(), screen.width());
    EXPECT_LE(Window()->minimumSizeHint().height(), screen.height());
    // The document window lies inside the area, so its buttons and scroll bars show.
    EXPECT_TRUE(Area()->viewport()->rect().contains(SubWindowOf(Active())->geometry()));

    Window()->resize(Window()->minimumSizeHint());
    Idle();
    const QLabel* pMessage = nullptr;
    for (const QLabel* pLabel : AfxWidgetOf(StatusBar())->findChildren<QLabel*>()) {
        if (pLabel->text() == "Ready")
            pMessage = pLabel;
    }
    ASSERT_NE(pMessage, nullptr);
    const QFontMetrics metrics(pMessage->font());
    EXPECT_GE(pMessage->contentsRect().width(), metrics.horizontalAdvance("Sample 1022: 2000"));
}

// XDG_CONFIG_HOME names a scratch folder while it lives: the profile a test keeps reaches no
// other test.
class CProfileFolder
{
public:
    CProfileFolder()
    {
        if (const char* psz = std::getenv("XDG_CONFIG_HOME"))
            m_strOld = psz;
        m_bHadOld = std::getenv("XDG_CONFIG_HOME") != nullptr;
        ::setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    ~CProfileFolder()
    {
        if (m_bHadOld)
            ::setenv("XDG_CONFIG_HOME", m_strOld.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    CProfileFolder(const CProfileFolder&) = delete;
    CProfileFolder& operator=(const CProfileFolder&) = delete;
    QString ProfileText() const
    {
        QFile file(
            QString::fromStdString(m_dir / "Local AppWizard-Generated Applications/Sorvel.conf"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    CScratch m_dir;
    std::string m_strOld;
    bool m_bHadOld = false;
};

TEST_F(WindowViewTest, FitHeightIsACheckedItemOfEachWindowAndTheSpectrumInheritsIt)
{
    const CProfileFolder profile;
    Start("sweep.csv");
    CMDIChildWnd* pSource = Active();
    QMdiSubWindow* pSub = SubWindowOf(pSource);
    pSub->resize(900, 600);
    Idle();
    QWidget* pViewport = ActiveViewport();
    CTavinView* pView = ActiveView();
    EXPECT_GT(pView->GetTotalSize().cy, pViewport->height());

    ViewItem item = OpenFitItem();
    EXPECT_TRUE(item.bFound);
    EXPECT_TRUE(item.bAfterSeparator);
    EXPECT_TRUE(item.bEnabled);
    EXPECT_FALSE(item.bCheckMark);
    Frame()->ExecuteCommand(ID_VIEW_FIT_HEIGHT);
    Idle();
    EXPECT_TRUE(pView->GetViewport().GetFitHeight());
    EXPECT_TRUE(OpenFitItem().bCheckMark);
    // The window's whole height, nothing to scroll; the readout pane is unaffected.
    EXPECT_EQ(pView->GetTotalSize().cy, pViewport->height());
    Drag({418});
    EXPECT_EQ(pView->GetSelection().GetMarkers().GetSingleX(), 418);
    EXPECT_EQ(ReadoutPane(), Trimmed(ValueReadout(317, ActiveDoc()->GetValue(317))));

    // Resizing the window rescales.
    pSub->resize(900, 450);
    Idle();
    EXPECT_EQ(pView->GetTotalSize().cy, pViewport->height());

    // A new window takes the choice made last, fitted from its first paint; each window keeps
    // its own.
    Frame()->ExecuteCommand(ID_WINDOW_NEW);
    Idle();
    CMDIChildWnd* pSecond = Active();
    ASSERT_NE(pSecond, pSource);
    EXPECT_TRUE(ActiveView()->GetViewport().GetFitHeight());
    EXPECT_TRUE(OpenFitItem().bCheckMark);
    EXPECT_EQ(ActiveView()->GetTotalSize().cy, ActiveViewport()->height());
    Frame()->ExecuteCommand(ID_VIEW_FIT_HEIGHT);
    Idle();
    EXPECT_FALSE(ActiveView()->GetViewport().GetFitHeight());
    EXPECT_FALSE(OpenFitItem().bCheckMark);
    EXPECT_GT(ActiveView()->GetTotalSize().cy, ActiveViewport()->height());
    EXPECT_TRUE(pView->GetViewport().GetFitHeight());

    // The spectrum's window starts with the state of the window it came from.
    Frame()->ExecuteCommand(ID_CALC_FOURIER);
    Idle();
    ASSERT_NE(Active(), pSecond);
    EXPECT_FALSE(ActiveDoc()->IsSourceData());
    EXPECT_FALSE(ActiveView()->GetViewport().GetFitHeight());
    Activate(pSource);
    Frame()->ExecuteCommand(ID_CALC_FOURIER);
    Idle();
    CTavinView* pSpectrum = ActiveView();
    ASSERT_NE(pSpectrum, pView);
    EXPECT_FALSE(ActiveDoc()->IsSourceData());
    EXPECT_TRUE(pSpectrum->GetViewport().GetFitHeight());
    EXPECT_TRUE(OpenFitItem().bCheckMark);
    EXPECT_EQ(pSpectrum->GetTotalSize().cy, ActiveViewport()->height());
    // Fourier stays disabled for a spectrum, by the document's rule.
    EXPECT_FALSE(Frame()->IsCommandEnabled(ID_CALC_FOURIER));

    // The last choice (on, in the spectrum's window) is kept in the profile, where the next
    // run's windows find it; the spectrum inherited its state and made no choice.
    Frame()->ExecuteCommand(ID_VIEW_FIT_HEIGHT);
    Frame()->ExecuteCommand(ID_VIEW_FIT_HEIGHT);
    Idle();
    m_pApp->SaveStdProfileSettings();
    EXPECT_TRUE(profile.ProfileText().contains("FitHeight=1"))
        << profile.ProfileText().toStdString();
    m_pApp.reset();
    Idle();
    Start("pulse.csv");
    EXPECT_TRUE(ActiveView()->GetViewport().GetFitHeight());
    EXPECT_TRUE(OpenFitItem().bCheckMark);
    EXPECT_EQ(ActiveView()->GetTotalSize().cy, ActiveViewport()->height());
}

// A first start, with nothing in the profile, opens its windows unfitted; a choice switched off
// stays off in the next run.
TEST_F(WindowViewTest, FitHeightStartsOffAndAChoiceOffIsKept)
{
    const CProfileFolder profile;
    Start("sweep.csv");
    EXPECT_FALSE(ActiveView()->GetViewport().GetFitHeight());
    Frame()->ExecuteCommand(ID_VIEW_FIT_HEIGHT);
    Frame()->ExecuteCommand(ID_VIEW_FIT_HEIGHT);
    Idle();
    m_pApp->SaveStdProfileSettings();
    EXPECT_TRUE(profile.ProfileText().contains("FitHeight=0"))
        << profile.ProfileText().toStdString();
    m_pApp.reset();
    Idle();
    Start("sweep.csv");
    EXPECT_FALSE(ActiveView()->GetViewport().GetFitHeight());
}

// Zoom in the real window: the keys and the menu step the active window alone, a new window
// and the spectrum's start at one pixel per sample, and the status bar's value under the
// pointer names the sample a click there selects.
TEST_F(WindowViewTest, ZoomKeysStepTheActiveWindowAndThePointerNamesTheClickedSample)
{
    Start("sweep.csv");
    CMDIChildWnd* pSource = Active();
    SubWindowOf(pSource)->resize(900, 600);
    Idle();
    CTavinView* pView = ActiveView();
    CTavinDoc* pDoc = ActiveDoc();
    QWidget* pViewport = ActiveViewport();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(pViewport, k, modifiers);
        Idle();
    };
    EXPECT_FALSE(Frame()->IsCommandEnabled(ID_VIEW_ACTUAL_SIZE));
    key(Qt::Key_Plus);
    EXPECT_EQ(pView->GetViewport().GetZoom().GetStep(), 2);
    key(Qt::Key_Equal);
    EXPECT_EQ(pView->GetViewport().GetZoom().GetStep(), 3);
    key(Qt::Key_Minus);
    EXPECT_EQ(pView->GetViewport().GetZoom().GetStep(), 2);
    EXPECT_TRUE(Frame()->IsCommandEnabled(ID_VIEW_ACTUAL_SIZE));
    EXPECT_TRUE(OpenViewItem(ID_VIEW_ZOOM_IN, "Zoom &In\tCtrl++").bAfterSeparator);
    EXPECT_TRUE(OpenViewItem(ID_VIEW_FIT_WIDTH, "Fit &Width").bEnabled);

    // The pointer's sample and a click's at the same place, at two samples a column and at a
    // quarter.
    for (int step : {2, -4}) {
        SCOPED_TRACE(step);
        pView->SetZoom(SampleZoom::FromStep(step), 0);
        Idle();
        for (int x : {150, 333, 700}) {
            QTest::mouseMove(pViewport, QPoint(x, 120));
            const int index
                = pView->GetViewport().GetZoom().SampleAt(pView->GetScrollPosition().x + x, 1023);
            EXPECT_EQ(MessagePane(),
                "Sample " + std::to_string(index) + ": "
                    + std::to_string(int(pDoc->GetValue(index))));
            Drag({x});
            EXPECT_EQ(pView->GetSelection().GetMarkers().GetSingleX(),
                PlotGeometry::kFirstSampleX + index);
            EXPECT_EQ(ReadoutPane(), Trimmed(ValueReadout(index, pDoc->GetValue(index))));
        }
    }

    // A zoom that leaves the plot where it was (it fits the window at both steps) still names
    // the sample now under a pointer at rest.
    QTest::mouseMove(pViewport, QPoint(300, 140));
    key(Qt::Key_Plus);
    ASSERT_EQ(pView->GetViewport().GetZoom().GetStep(), -3);
    ASSERT_EQ(pView->GetScrollPosition().x, 0);
    const int under = pView->GetViewport().GetZoom().SampleAt(300, 1023);
    EXPECT_EQ(MessagePane(),
        "Sample " + std::to_string(under) + ": " + std::to_string(int(pDoc->GetValue(under))));
    // Zoom Out stops once the plot fits the window.
    EXPECT_FALSE(Frame()->IsCommandEnabled(ID_VIEW_ZOOM_OUT));
    pView->SetZoom(SampleZoom::FromStep(-4), 0);

    // Each window its own zoom; new ones start at one pixel per sample.
    Frame()->ExecuteCommand(ID_WINDOW_NEW);
    Idle();
    ASSERT_NE(Active(), pSource);
    EXPECT_TRUE(ActiveView()->GetViewport().GetZoom().IsActualSize());
    EXPECT_EQ(pView->GetViewport().GetZoom().GetStep(), -4);
    Activate(pSource);
    Frame()->ExecuteCommand(ID_CALC_FOURIER);
    Idle();
    EXPECT_FALSE(ActiveDoc()->IsSourceData());
    EXPECT_TRUE(ActiveView()->GetViewport().GetZoom().IsActualSize());
    Activate(pSource);
    QTest::keyClick(ActiveViewport(), Qt::Key_0, Qt::ControlModifier);
    Idle();
    EXPECT_TRUE(pView->GetViewport().GetZoom().IsActualSize());
}

} // namespace

namespace {

// The viewport's pixels of the grid's colour, as the window shows them.
int GridPixelsShown(QWidget* pViewport)
{
    const QImage image = pViewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int nGrid = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nGrid += image.pixel(x, y) == ToRgb(kPlotGrid);
    return nGrid;
}

} // namespace

namespace {

TEST_F(WindowViewTest, AxisNumbersAreACheckedItemOfEachWindowAndNewWindowsTakeTheLastChoice)
{
    const CProfileFolder profile;
    Start("sweep.csv");
    CMDIChildWnd* pFirst = Active();
    CTavinView* pView = ActiveView();
    const ViewItem item = OpenAxisItem();
    EXPECT_TRUE(item.bFound);
    EXPECT_EQ(item.nPreviousID, ID_VIEW_FIT_HEIGHT);
    EXPECT_FALSE(item.bLast); // the zoom commands follow
    EXPECT_TRUE(item.bEnabled);
    EXPECT_FALSE(item.bCheckMark);
    EXPECT_FALSE(pView->GetAxes().HasNumbers());
    EXPECT_EQ(GridPixelsShown(ActiveViewport()), 0);

    Frame()->ExecuteCommand(ID_VIEW_AXIS_NUMBERS);
    Idle();
    EXPECT_TRUE(pView->GetAxes().HasNumbers());
    EXPECT_TRUE(OpenAxisItem().bCheckMark);
    EXPECT_GT(GridPixelsShown(ActiveViewport()), 1000);
    // With Fit Height the grid follows the scale, still in view.
    Frame()->ExecuteCommand(ID_VIEW_FIT_HEIGHT);
    Idle();
    EXPECT_GT(GridPixelsShown(ActiveViewport()), 1000);
    EXPECT_TRUE(OpenFitItem().bCheckMark);
    EXPECT_TRUE(OpenAxisItem().bCheckMark);

    // A new window takes the choice made last; each window keeps its own.
    Frame()->ExecuteCommand(ID_WINDOW_NEW);
    Idle();
    CMDIChildWnd* pSecond = Active();
    ASSERT_NE(pSecond, pFirst);
    EXPECT_TRUE(ActiveView()->GetAxes().HasNumbers());
    Frame()->ExecuteCommand(ID_VIEW_AXIS_NUMBERS);
    Idle();
    EXPECT_FALSE(ActiveView()->GetAxes().HasNumbers());
    EXPECT_FALSE(OpenAxisItem().bCheckMark);
    EXPECT_EQ(GridPixelsShown(ActiveViewport()), 0);
    EXPECT_TRUE(pView->GetAxes().HasNumbers());
    // The spectrum's window too takes the last choice, whichever window it came from.
    Activate(pFirst);
    EXPECT_TRUE(OpenAxisItem().bCheckMark);
    Frame()->ExecuteCommand(ID_CALC_FOURIER);
    Idle();
    ASSERT_NE(Active(), pFirst);
    EXPECT_FALSE(ActiveDoc()->IsSourceData());
    EXPECT_FALSE(ActiveView()->GetAxes().HasNumbers());
    Frame()->ExecuteCommand(ID_VIEW_AXIS_NUMBERS);
    Idle();

    // The last choice is kept in the profile, where the next run's windows find it.
    m_pApp->SaveStdProfileSettings();
    EXPECT_TRUE(profile.ProfileText().contains("[Settings]\nAxisNumbers=1"))
        << profile.ProfileText().toStdString();
    m_pApp.reset();
    Idle();
    Start("pulse.csv");
    EXPECT_TRUE(ActiveView()->GetAxes().HasNumbers());
    EXPECT_TRUE(OpenAxisItem().bCheckMark);
}

} // namespace
