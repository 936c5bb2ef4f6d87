// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A long seeded run of random user steps in the real application window: presses, drags and
// releases anywhere on the plots and beyond them, the program's six commands through the tool
// bar, the View menu and the frame's routing, New Window, Close, File New, File Close, opening
// files, and activating, minimising, maximising, restoring, cascading, tiling and arranging
// windows. After every step the windows, documents, views, menu bar, tool bar and readout pane
// must agree with each other and with what the step should have done.
#include "AppTestSupport.h"
#include "app/TavinApp.h"
#include "document/TavinDoc.h"
#include "frames/MainFrame.h"
#include "framework/MDIChildWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/StatusBar.h"
#include "framework/core/AfxRes.h"
#include "res/Resource.h"
#include "view/PlotGeometry.h"
#include "view/Readout.h"
#include "view/TavinView.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned kDefaultSeed = 20260417;
constexpr int kDefaultSteps = 3000;

// SORVEL_SOAK_SEED and SORVEL_SOAK_STEPS choose another run (a longer one, say) without a
// rebuild; a value that is not a whole number keeps the default.
unsigned long long FromEnvironment(const char* pszName, unsigned long long nDefault)
{
    const char* pszValue = std::getenv(pszName);
    if (!pszValue || !*pszValue)
        return nDefault;
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long long nValue = std::strtoull(pszValue, &pEnd, 10);
    return errno == 0 && *pEnd == '\0' && *pszValue != '-' ? nValue : nDefault;
}

const unsigned kSeed = static_cast<unsigned>(FromEnvironment("SORVEL_SOAK_SEED", kDefaultSeed));
const long long kSteps
    = static_cast<long long>(FromEnvironment("SORVEL_SOAK_STEPS", kDefaultSteps));
// Beyond this many windows the run closes windows instead of opening more.
constexpr std::size_t kMaxWindows = 8;
// The longest series of the run: sweep.csv.
constexpr int kLongestSeries = 1023;

constexpr UINT kCommands[] = {ID_SELECT_SINGLE, ID_SELECT_RANGE, ID_CALC_AVERAGE, ID_CALC_RMS,
    ID_CALC_FOURIER, ID_LOAD_DUMMY_DATA};
// The window's own commands, on spectra too.
constexpr UINT kZoomCommands[]
    = {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ACTUAL_SIZE, ID_VIEW_FIT_WIDTH};

class SoakTest : public AppFixture
{
protected:
    // Popup menus do not count as windows left behind.
    bool IsLeftBehind(const QWidget* pWidget) const override
    {
        return !qobject_cast<const QMenu*>(pWidget);
    }

    std::vector<CMDIChildWnd*> Children() const { return Frame()->GetChildren(); }
    CStatusBar* StatusBar() const
    {
        return dynamic_cast<CStatusBar*>(Frame()->GetControlBar(AFX_IDW_STATUS_BAR));
    }

    static void Idle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The View popup's item of nID, updated as just before the popup opens; nullptr when the
    // menu bar shows no such item.
    QAction* ViewItem(UINT nID) const
    {
        for (QAction* pTitle : Window()->menuBar()->actions()) {
            if (pTitle->text() != "&View" || !pTitle->menu())
                continue;
            emit pTitle->menu()->aboutToShow();
            for (QAction* pItem : pTitle->menu()->actions()) {
                if (!pItem->menu() && pItem->data().toUInt() == nID)
                    return pItem;
            }
        }
        return nullptr;
    }

    int Random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
    template <class T> T* Pick(const std::vector<T*>& items)
    {
        return items.empty() ? nullptr : items[std::size_t(Random(0, int(items.size()) - 1))];
    }

    // One random step; m_expected says what the documents and windows must be afterwards.
    void Step();
    // Everything that must hold between steps; the problems found, or an empty string.
    std::string Check();

    void Note(const std::string& what)
    {
        m_log.push_back(what);
        if (m_log.size() > 25)
            m_log.pop_front();
    }

    std::mt19937 m_random {kSeed};
    std::deque<std::string> m_log;

    // The viewport the left button went down on, while it is held.
    QPointer<QWidget> m_pPressed;
    bool m_bHeld = false;
    // The largest count each document has had: markers may lie beyond a shorter series.
    std::map<const CDocument*, int> m_maxCount;
    std::size_t m_nExpectedDocuments = 0;
    std::size_t m_nExpectedWindows = 0;
};

void SoakTest::Step()
{
    const std::vector<CMDIChildWnd*> children = Children();
    CMDIChildWnd* pActive = Frame()->MDIGetActive();
    const bool bRoom = children.size() < kMaxWindows;
    int nKind = Random(0, 99);
    // With no window open, mouse steps turn into File New most of the time.
    if (children.empty() && nKind < 62)
        nKind = 93;
    std::ostringstream what;

    auto viewsOf = [](const CMDIChildWnd* pChild) {
        const CDocument* pDoc = pChild ? pChild->GetActiveDocument() : nullptr;
        return pDoc ? pDoc->GetViews().size() : 0u;
    };

    if (nKind < 22) {
        CMDIChildWnd* pChild = Pick(children);
        if (!pChild)
            return Note("press: no window");
        if (m_bHeld) {
            // The button is down already: this press comes with its release first.
            QTest::mouseRelease(m_pPressed ? m_pPressed.data() : Window(), Qt::LeftButton);
            m_bHeld = false;
        }
        const QPoint pos(Random(-80, 1350), Random(-20, 900));
        what << "press " << pos.x() << "," << pos.y() << " in " << DocOf(pChild)->GetTitle();
        m_pPressed = ViewportOf(pChild);
        QTest::mousePress(m_pPressed, Qt::LeftButton, {}, pos);
        m_bHeld = true;
    } else if (nKind < 48) {
        const QPoint pos(Random(-80, 1350), Random(-20, 900));
        if (m_bHeld && m_pPressed) {
            what << "drag to " << pos.x();
            QTest::mouseMove(m_pPressed, pos);
        } else if (CMDIChildWnd* pChild = Pick(children)) {
            what << "hover at " << pos.x() << " in " << DocOf(pChild)->GetTitle();
            QWidget* pViewport = ViewportOf(pChild);
            QMouseEvent move(QEvent::MouseMove, pos, pViewport->mapToGlobal(pos), Qt::NoButton,
                Qt::NoButton, {});
            QApplication::sendEvent(pViewport, &move);
        }
    } else if (nKind < 62) {
        if (!m_bHeld)
            return Note("release: no button held");
        const QPoint pos(Random(-80, 1350), Random(-20, 900));
        what << "release at " << pos.x();
        QTest::mouseRelease(m_pPressed ? m_pPressed.data() : Window(), Qt::LeftButton, {}, pos);
        m_bHeld = false;
    } else if (nKind < 80) {
        const int nPick = Random(0, int(std::size(kCommands) + std::size(kZoomCommands)) - 1);
        const UINT nID = nPick < int(std::size(kCommands))
            ? kCommands[nPick]
            : kZoomCommands[std::size_t(nPick) - std::size(kCommands)];
        const bool bEnabled = Frame()->IsCommandEnabled(nID);
        const bool bFourier = nID == ID_CALC_FOURIER && bEnabled;
        if (bFourier && !bRoom)
            return Note("Fourier: no room");
        const int nPath = Random(0, 2);
        what << "command " << nID << (bEnabled ? " (enabled)" : " (disabled)") << " by "
             << (nPath == 0          ? "routing"
                        : nPath == 1 ? "tool bar"
                                     : "View menu");
        if (nPath == 0) {
            EXPECT_EQ(Frame()->ExecuteCommand(nID), bEnabled ? TRUE : FALSE) << what.str();
        } else if (nPath == 1) {
            QAction* pButton = ButtonAction(nID);
            if (!pButton)
                return Note(what.str() + ": not on the tool bar");
            pButton->trigger();
        } else if (QAction* pItem = ViewItem(nID)) {
            pItem->trigger();
        } else {
            return Note(what.str() + ": not on the menu bar");
        }
        if (bFourier) {
            ++m_nExpectedDocuments;
            ++m_nExpectedWindows;
        }
    } else if (nKind < 85) {
        if (!bRoom || !pActive)
            return Note("New Window: none");
        what << "New Window on " << DocOf(pActive)->GetTitle();
        Frame()->ExecuteCommand(ID_WINDOW_NEW);
        ++m_nExpectedWindows;
    } else if (nKind < 91) {
        CMDIChildWnd* pChild = Pick(children);
        if (!pChild)
            return Note("close: no window");
        what << "close a window of " << DocOf(pChild)->GetTitle();
        if (viewsOf(pChild) == 1)
            --m_nExpectedDocuments;
        --m_nExpectedWindows;
        SubWindowOf(pChild)->close();
    } else if (nKind < 93) {
        if (!pActive)
            return Note("File Close: none");
        what << "File Close of " << DocOf(pActive)->GetTitle();
        m_nExpectedWindows -= viewsOf(pActive);
        --m_nExpectedDocuments;
        Frame()->ExecuteCommand(ID_FILE_CLOSE);
    } else if (nKind < 96) {
        if (!bRoom)
            return Note("File New: no room");
        what << "File New";
        Frame()->ExecuteCommand(ID_FILE_NEW);
        ++m_nExpectedDocuments;
        ++m_nExpectedWindows;
    } else if (nKind < 97) {
        const std::string path
            = ExamplePath(Random(0, 1) ? "sweep.csv" : "testcurve.csv").toStdString();
        const auto& docs = Documents();
        const bool bOpen = std::any_of(
            docs.begin(), docs.end(), [&](const CDocument* p) { return p->GetPathName() == path; });
        if (!bOpen && !bRoom)
            return Note("open: no room");
        what << "open " << path;
        ASSERT_NE(m_pApp->OpenDocumentFile(path.c_str()), nullptr);
        if (!bOpen) {
            ++m_nExpectedDocuments;
            ++m_nExpectedWindows;
        }
    } else {
        CMDIChildWnd* pChild = Pick(children);
        if (!pChild)
            return Note("window step: no window");
        // Window arrangement: activate, minimise, maximise, restore, Cascade, Tile, Arrange.
        switch (Random(0, 6)) {
        case 0:
            what << "activate " << DocOf(pChild)->GetTitle();
            if (SubWindowOf(pChild)->isMinimized())
                SubWindowOf(pChild)->showNormal();
            Area()->setActiveSubWindow(SubWindowOf(pChild));
            break;
        case 1:
            what << "minimise " << DocOf(pChild)->GetTitle();
            SubWindowOf(pChild)->showMinimized();
            break;
        case 2:
            what << "maximise " << DocOf(pChild)->GetTitle();
            SubWindowOf(pChild)->showMaximized();
            break;
        case 3:
            what << "restore " << DocOf(pChild)->GetTitle();
            SubWindowOf(pChild)->showNormal();
            break;
        default: {
            const UINT nIDs[] = {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE};
            const UINT nID = nIDs[Random(0, 2)];
            what << "Window command " << nID;
            Frame()->ExecuteCommand(nID);
            break;
        }
        }
    }
    Note(what.str());
    Idle();
}

std::string SoakTest::Check()
{
    std::ostringstream problems;
    const std::vector<CMDIChildWnd*> children = Children();
    const std::vector<CDocument*>& documents = Documents();
    const std::set<CDocument*> known(documents.begin(), documents.end());

    if (children.size() != m_nExpectedWindows)
        problems << children.size() << " windows, expected " << m_nExpectedWindows << "; ";
    if (documents.size() != m_nExpectedDocuments)
        problems << documents.size() << " documents, expected " << m_nExpectedDocuments << "; ";
    if (known.size() != documents.size())
        problems << "a document is listed twice; ";

    for (auto it = m_maxCount.begin(); it != m_maxCount.end();)
        it = known.count(const_cast<CDocument*>(it->first)) ? std::next(it) : m_maxCount.erase(it);

    std::size_t nViews = 0;
    for (CDocument* pDocument : documents) {
        nViews += pDocument->GetViews().size();
        if (pDocument->GetViews().empty())
            problems << "a document without a window; ";
        const auto* pDoc = dynamic_cast<const CTavinDoc*>(pDocument);
        if (!pDoc) {
            problems << "a document that is no sample document; ";
            continue;
        }
        int& nMax = m_maxCount[pDoc];
        nMax = std::max(nMax, int(pDoc->GetCount()));
        if (pDoc->GetCount() > kLongestSeries)
            problems << pDoc->GetTitle() << " holds " << pDoc->GetCount() << " samples; ";
    }
    if (nViews != children.size())
        problems << nViews << " views in " << children.size() << " windows; ";

    for (CMDIChildWnd* pChild : children) {
        const CTavinView* pView = ViewOf(pChild);
        const CTavinDoc* pDoc = DocOf(pChild);
        if (!pView || !pDoc || !known.count(const_cast<CTavinDoc*>(pDoc))) {
            problems << "a window without its view or document; ";
            continue;
        }
        const std::string& title = pDoc->GetTitle();
        const int n = pDoc->GetCount();
        // Without a shorter series since, every marker was clamped to the samples there are.
        const bool bShrunk = m_maxCount[pDoc] > n;
        const int nLimit = (bShrunk ? m_maxCount[pDoc] : n) + 100;
        for (int x : {pView->GetSelection().GetMarkers().GetSingleX(),
                 pView->GetSelection().GetMarkers().GetAnchorX(),
                 pView->GetSelection().GetMarkers().GetRangeStartX(),
                 pView->GetSelection().GetMarkers().GetRangeEndX()}) {
            if (x != -1 && (x < 101 || x > nLimit))
                problems << title << ": marker " << x << " outside 101.." << nLimit << "; ";
        }
        const int start = pView->GetSelection().GetMarkers().GetRangeStartX();
        const int end = pView->GetSelection().GetMarkers().GetRangeEndX();
        if (!bShrunk && start != -1 && end != -1 && start > end)
            problems << title << ": range " << start << ".." << end << "; ";
        const CString& readout = pView->GetSelection().GetReadout();
        if (!readout.empty() && readout.size() != 63)
            problems << title << ": readout of " << readout.size() << " characters; ";
        if (readout.find_first_not_of(' ') != CString::npos && readout.compare(0, 6, "Value[") != 0
            && readout.compare(0, 8, "Average[") != 0 && readout.compare(0, 4, "RMS[") != 0)
            problems << title << ": readout \"" << readout << "\"; ";
        // As wide as the samples' columns at the window's zoom, or as its readout reaches.
        const int width = PlotGeometry::PictureWidth(
            pView->GetViewport().GetZoom().Columns(n), int(TrimmedReadout(readout).size()));
        if (pView->GetTotalSize() != (CSize {width, pDoc->GetMax() + 140}))
            problems << title << ": the view's extents are not the document's; ";
    }

    // The tool bar has had its idle update: it shows what the routing says now.
    for (UINT nID : kCommands) {
        const bool bEnabled = Frame()->IsCommandEnabled(nID) != FALSE;
        if (ButtonAction(nID)->isEnabled() != bEnabled)
            problems << "button " << nID << " shows " << (bEnabled ? "disabled" : "enabled")
                     << "; ";
    }
    CMDIChildWnd* pActive = Frame()->MDIGetActive();
    // While any window is open, one is active; a minimised one only while every one is.
    const bool bAnyNormal = std::any_of(children.begin(), children.end(),
        [](const CMDIChildWnd* p) { return !SubWindowOf(p)->isMinimized(); });
    if ((pActive == nullptr) != children.empty()) {
        problems << (pActive ? "an active window" : "no active window") << " among "
                 << children.size() << " (";
        for (const CMDIChildWnd* p : children)
            problems << DocOf(p)->GetTitle() << " state " << int(SubWindowOf(p)->windowState())
                     << (SubWindowOf(p) == Area()->currentSubWindow() ? " current" : "") << ", ";
        problems << "); ";
    }
    if (pActive && SubWindowOf(pActive)->isMinimized() && bAnyNormal)
        problems << "a minimised window is active while another is in view; ";
    // A window dragged by its title bar may leave the area's visible part; the area's scroll
    // bars must then reach it. While the current window is maximised, the area's scroll range
    // is that window's alone: the others lie behind it, come up (maximised) when activated, and
    // are in the range again once it is restored, when this check runs again.
    const QMdiSubWindow* pCurrent = Area()->currentSubWindow();
    const bool bMaximisedShown = pCurrent && pCurrent->isMaximized();
    const QScrollBar* pH = Area()->horizontalScrollBar();
    const QScrollBar* pV = Area()->verticalScrollBar();
    const QRect area = Area()->viewport()->rect().adjusted(pH->minimum() - pH->value(),
        pV->minimum() - pV->value(), pH->maximum() - pH->value(), pV->maximum() - pV->value());
    for (CMDIChildWnd* pChild : bMaximisedShown ? std::vector<CMDIChildWnd*> {} : children) {
        const QMdiSubWindow* pSub = SubWindowOf(pChild);
        if (!pSub->isMinimized() && !pSub->isMaximized() && !area.intersects(pSub->geometry()))
            problems << DocOf(pChild)->GetTitle()
                     << " lies outside the area and its scroll range; ";
    }
    if (const CTavinDoc* pDoc = pActive ? DocOf(pActive) : nullptr) {
        if (!pDoc->IsSourceData()) {
            for (UINT nID : kCommands) {
                if (Frame()->IsCommandEnabled(nID))
                    problems << "command " << nID << " enabled on a spectrum; ";
            }
        } else if (!Frame()->IsCommandEnabled(ID_LOAD_DUMMY_DATA)) {
            problems << "Load Dummy Data disabled on a source; ";
        }
        const bool bMaximised = SubWindowOf(pActive)->isMaximized();
        const std::string expected = bMaximised
            ? "Sorvel - [" + SubWindowOf(pActive)->windowTitle().toStdString() + "]"
            : "Sorvel - " + pDoc->GetTitle();
        if (Window()->windowTitle().toStdString() != expected)
            problems << "caption \"" << Window()->windowTitle().toStdString() << "\"; ";
    }
    // The menu bar and the readout pane follow the active window, minimised or not.
    const QList<QAction*> titles = Window()->menuBar()->actions();
    const bool bDocumentMenu = std::any_of(
        titles.begin(), titles.end(), [](const QAction* p) { return p->text() == "&Window"; });
    if (bDocumentMenu != (pActive != nullptr))
        problems << (bDocumentMenu ? "the document menu" : "the main menu") << " shows; ";
    const CString readout
        = pActive && ViewOf(pActive) ? ViewOf(pActive)->GetSelection().GetReadout() : CString();
    const CString shown = StatusBar() ? StatusBar()->GetPaneText(1) : CString("(no status bar)");
    if (shown != readout.substr(0, readout.find_last_not_of(' ') + 1))
        problems << "the readout pane shows \"" << shown << "\"; ";
    return problems.str();
}

TEST_F(SoakTest, RandomStepsKeepWindowsDocumentsAndSelectionsConsistent)
{
    m_pApp = std::make_unique<CTavinApp>();
    m_pApp->SetArguments({ExamplePath("sweep.csv").toStdString()});
    ASSERT_TRUE(m_pApp->InitInstance());
    Window()->resize(1500, 1100);
    QApplication::setActiveWindow(Window());
    Idle();
    m_nExpectedDocuments = 1;
    m_nExpectedWindows = 1;

    for (long long step = 0; step < kSteps; ++step) {
        Step();
        if (HasFatalFailure())
            return;
        const std::string problems = Check();
        if (!problems.empty()) {
            std::string log;
            for (const std::string& line : m_log)
                log += "\n  " + line;
            FAIL() << "seed " << kSeed << ", step " << step << ": " << problems
                   << "\nlast steps:" << log;
        }
    }
    if (m_bHeld)
        QTest::mouseRelease(m_pPressed ? m_pPressed.data() : Window(), Qt::LeftButton);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

} // namespace
