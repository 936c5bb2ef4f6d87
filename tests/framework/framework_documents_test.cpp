// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening, naming and closing documents: files that open or fail, captions, and the document that
// goes with its last window.
#include "FrameworkQtFixture.h"
#include "framework/qt/WndPrivate.h"

namespace {

// Several files open in order, each in its own window, the last one active; each file that
// cannot be opened gets its message and the others stay open; none opened is told apart.
TEST_F(FrameworkQtTest, SeveralFilesOpenInOrderAndFailuresAreEachTold)
{
    const QString a = WriteFile("a.csv");
    const QString b = WriteFile("b.csv");
    const QString missing = m_dir.filePath("missing.csv");
    const QString gone = m_dir.filePath("gone.csv");
    // The return value counts the files that opened. Of these four paths the first and third
    // exist, so it is 2; because b.csv comes after a missing file, stopping at the first failure
    // would give 1.
    EXPECT_EQ(m_pApp->OpenDocumentFiles(
                  {a.toStdString(), missing.toStdString(), b.toStdString(), gone.toStdString()}),
        2);
    // The size is asserted rather than expected because the next lines index into the vector.
    ASSERT_EQ(m_errors.size(), 2u);
    EXPECT_NE(m_errors[0].find("missing.csv"), CString::npos) << m_errors[0];
    EXPECT_NE(m_errors[1].find("gone.csv"), CString::npos) << m_errors[1];
    const std::vector<CMDIChildWnd*> children = m_pFrame->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetActiveDocument()->GetTitle(), "a.csv");
    EXPECT_EQ(children[1]->GetActiveDocument()->GetTitle(), "b.csv");
    EXPECT_EQ(m_pFrame->MDIGetActive(), children[1]);

    // Messages add up across calls, so without this the count below would be 4 instead of 2.
    m_errors.clear();
    EXPECT_EQ(m_pApp->OpenDocumentFiles({missing.toStdString(), gone.toStdString()}), 0);
    EXPECT_EQ(m_errors.size(), 2u);
    EXPECT_EQ(m_pFrame->GetChildren().size(), 2u);
    // An empty list gives the same 0 as a list whose files all fail, so the return value alone
    // does not separate the two.
    EXPECT_EQ(m_pApp->OpenDocumentFiles({}), 0);
}

// Goes through the template directly and looks for leftovers in several places: the template's
// list, the frame's windows, the menu bar and the live-object counters. The counters matter
// because a document or view can be dropped from a list and still not be destroyed.
TEST_F(FrameworkQtTest, FailedOpenLeavesNoDocumentAndNamesTheFile)
{
    // A folder exists at its path but cannot be read as a file, so it covers a failure that a mere
    // existence check would miss.
    QDir(m_dir.path()).mkdir("folder");
    const QString cases[] = {m_dir.filePath("missing.csv"), m_dir.filePath("folder")};
    for (const QString& path : cases) {
        m_errors.clear();
        EXPECT_EQ(m_pTemplate->OpenDocumentFile(path.toStdString().c_str()), nullptr)
            << path.toStdString();
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_NE(m_errors[0].find(path.toStdString()), CString::npos) << m_errors[0];
        EXPECT_EQ(CTestDoc::s_nAlive, 0);
        EXPECT_EQ(CTestView::s_nAlive, 0);
        EXPECT_TRUE(m_pTemplate->GetDocuments().empty());
        EXPECT_TRUE(m_pFrame->GetChildren().empty());
        EXPECT_EQ(BarTitles(), kMainTitles);
    }
    // Checked after both cases: a path that failed to open must not enter the recent list.
    EXPECT_TRUE(m_pApp->GetRecentFiles().empty());

    // A new document that fails to initialise leaves nothing either.
    CTestDoc::s_bFailNew = true;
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
    EXPECT_EQ(AfxWidgetOf(m_pFrame->MDIGetActive())->windowTitle(), "run1.csv");
    EXPECT_EQ(m_pApp->GetRecentFiles(), std::vector<CString> {path.toStdString()});
    auto* pView = static_cast<CTestView*>(m_pFrame->GetActiveView());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->m_nInitialUpdates, 1);
    EXPECT_TRUE(AfxWidgetOf(m_pFrame->MDIGetActive())->isVisible());

    // The second document takes over as the active one. Without it, the checks below would pass
    // even if opening the path again did nothing; the count stays at 2 because the existing
    // document is returned.
    ASSERT_NE(NewDoc(), nullptr);
    EXPECT_EQ(m_pApp->OpenDocumentFile(path.toStdString().c_str()), pDoc);
    EXPECT_EQ(m_pTemplate->GetDocuments().size(), 2u);
    EXPECT_EQ(m_pFrame->GetActiveDocument(), pDoc);
    // Opened again while its window is minimised: the window comes back as the active one.
    QWidget* pFirstWindow = AfxWidgetOf(m_pFrame->MDIGetActive());
    QMdiSubWindow* pFirstSub = qobject_cast<QMdiSubWindow*>(pFirstWindow);
    ASSERT_NE(pFirstSub, nullptr);
    pFirstSub->showMinimized();
    // Minimising passes activation to the other document, which may need the event loop to run,
    // hence the wait of up to 1000 ms. Only then does the next open have to switch back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_pFrame->GetActiveDocument() != pDoc; }, 1000));
    EXPECT_EQ(m_pApp->OpenDocumentFile(path.toStdString().c_str()), pDoc);
    EXPECT_FALSE(pFirstSub->isMinimized());
    EXPECT_EQ(m_pFrame->GetActiveDocument(), pDoc);
    // The same widget as before shows that the window was restored, not replaced by a new one.
    EXPECT_EQ(AfxWidgetOf(m_pFrame->MDIGetActive()), pFirstWindow);

    // File > Open takes the template's filter.
    CString filter;
    // The hook takes the place of the file dialog: it records the filter it is given and returns
    // the path as the user's choice.
    AfxSetOpenFileHook([&](const CString& f) {
        filter = f;
        return WriteFile("run2.csv").toStdString();
    });
    EXPECT_TRUE(m_pFrame->ExecuteCommand(ID_FILE_OPEN));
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

    // New Window acts on the active document, Data2, so the children become Data1, Data2, Data2.
    // The number suffix also appears on the window that was already open, while Data1, with a
    // single window, has none.
    EXPECT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_NEW));
    std::vector<CMDIChildWnd*> children = m_pFrame->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(AfxWidgetOf(children[0])->windowTitle(), "Data1");
    EXPECT_EQ(AfxWidgetOf(children[1])->windowTitle(), "Data2:1");
    EXPECT_EQ(AfxWidgetOf(children[2])->windowTitle(), "Data2:2");
    EXPECT_EQ(m_pFrame->MDIGetActive(), children[2]);
    EXPECT_EQ(pSecond->GetViews().size(), 2u);

    // A new title reaches the child and the main caption at once. The suffix belongs to the child
    // caption only.
    pSecond->SetTitle("Renamed");
    EXPECT_EQ(AfxWidgetOf(children[2])->windowTitle(), "Renamed:2");
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Renamed");

    // With one window left the suffix goes away. The vector was filled before this close, so its
    // entry 1 must not be used from here on.
    AfxWidgetOf(children[1])->close();
    EXPECT_EQ(AfxWidgetOf(children[2])->windowTitle(), "Renamed");
    children[0]->MDIActivate();
    EXPECT_EQ(Window()->windowTitle(), "Sorvel - Data1");
}

TEST_F(FrameworkQtTest, ClosingTheLastWindowDestroysTheDocument)
{
    CTestDoc* pDoc = NewDoc();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_NEW));
    ASSERT_EQ(CTestView::s_nAlive, 2);

    AfxWidgetOf(m_pFrame->MDIGetActive())->close();
    EXPECT_EQ(CTestView::s_nAlive, 1);
    EXPECT_EQ(CTestDoc::s_nAlive, 1);
    // The pointer is still good because one window remains. The next close destroys the document,
    // so the later checks rely on counters and the template's list instead.
    EXPECT_EQ(pDoc->GetViews().size(), 1u);
    AfxWidgetOf(m_pFrame->MDIGetActive())->close();
    EXPECT_EQ(CTestView::s_nAlive, 0);
    EXPECT_EQ(CTestDoc::s_nAlive, 0);
    EXPECT_TRUE(m_pTemplate->GetDocuments().empty());
    EXPECT_EQ(Window()->windowTitle(), "Sorvel");

    // File > Close closes every window of the document at once.
    ASSERT_NE(NewDoc(), nullptr);
    ASSERT_TRUE(m_pFrame->ExecuteCommand(ID_WINDOW_NEW));
    ASSERT_NE(NewDoc(), nullptr);
    // The newest document is active at this point. Without this switch File Close would act on it
    // and leave two windows; with it, two of the three windows go and one document remains.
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

} // namespace
