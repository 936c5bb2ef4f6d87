// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One route for every command: a document window and a batch run offer the program's commands
// the same way, and the View menu's Fourier reaches the document's own handler.

#include "AppTestSupport.h"

#include "app/BatchCommandLine.h"
#include "app/BatchOutput.h"
#include "app/BatchRun.h"
#include "document/TavinDoc.h"
#include "frames/MainFrame.h"
#include "framework/MDIChildWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/core/AfxRes.h"
#include "framework/core/CmdUI.h"
#include "framework/core/CommandRoute.h"
#include "res/Resource.h"
#include "view/TavinView.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The commands of the document's, the view's and the application's tables whose state does
// not hang on the size of a window (a batch run's view has none).
const UINT kCommands[] = {ID_SELECT_SINGLE, ID_SELECT_RANGE, ID_CALC_AVERAGE, ID_CALC_RMS,
    ID_CALC_FOURIER, ID_LOAD_DUMMY_DATA, ID_VIEW_PAUSE, ID_FILE_CLOSE, ID_VIEW_FIT_HEIGHT,
    ID_VIEW_AXIS_NUMBERS, ID_VIEW_ACTUAL_SIZE, ID_FILE_EXPORT, ID_FILE_PRINT, ID_FILE_NEW,
    ID_FILE_OPEN, ID_APP_ABOUT};

// What the route makes of one command: whether an object took its update, and what the
// update left.
struct CommandState
{
    UINT nID = 0;
    bool bTaken = false;
    bool bEnabled = false;
    int nCheck = 0;
    bool bRadio = false;
    bool operator==(const CommandState&) const = default;
};

void PrintTo(const CommandState& s, std::ostream* os)
{
    *os << "{" << s.nID << (s.bTaken ? " taken" : " not taken")
        << (s.bEnabled ? " enabled" : " disabled") << " check " << s.nCheck
        << (s.bRadio ? " radio}" : "}");
}

std::vector<CommandState> StatesAlong(CCmdTarget& route)
{
    std::vector<CommandState> states;
    for (UINT nID : kCommands) {
        CProbeCmdUI probe(nID);
        CommandState state;
        state.nID = nID;
        state.bTaken = route.OnCmdMsg(nID, &probe) != FALSE;
        state.bEnabled = probe.m_bEnabled;
        state.nCheck = probe.m_nCheck;
        state.bRadio = probe.m_bRadio;
        states.push_back(state);
    }
    return states;
}

// What a document holds, to hold what two routes' commands made against each other.
struct DocumentState
{
    bool bSource = false;
    int nSelectMode = 0;
    CString strStatLabel;
    std::vector<std::uint16_t> samples;
    bool operator==(const DocumentState&) const = default;
};

DocumentState StateOf(const CTavinDoc& doc)
{
    DocumentState state;
    state.bSource = doc.IsSourceData() != FALSE;
    state.nSelectMode = doc.GetSelectMode();
    state.strStatLabel = doc.GetStatLabel();
    if (doc.GetSamples())
        state.samples.assign(doc.GetSamples(), doc.GetSamples() + doc.GetCount());
    return state;
}

// Takes what a batch run writes; at its readout line, while the run's documents are open, it
// asks the run's own route for every command's state.
class CProbingOutput : public CBatchOutput
{
public:
    BOOL Out(const CString& text, CString*) override
    {
        m_strOut += text;
        m_states = StatesAlong(*m_pRun);
        if (const auto* pDoc = dynamic_cast<const CTavinDoc*>(m_pTemplate->GetDocuments().back()))
            m_document = StateOf(*pDoc);
        return TRUE;
    }
    void Err(const CString& text) override { m_strErr += text; }
    void FileDone(std::size_t, int nStatus) override { m_nStatus = nStatus; }

    CBatchRun* m_pRun = nullptr;
    CMultiDocTemplate* m_pTemplate = nullptr;
    std::string m_strOut;
    std::string m_strErr;
    int m_nStatus = -1;
    std::vector<CommandState> m_states;
    std::optional<DocumentState> m_document;
};

class CommandRouteTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_pApp = std::make_unique<CTavinApp>();
        m_pApp->SetArguments({});
        ASSERT_TRUE(m_pApp->InitInstance());
        QApplication::setActiveWindow(Window());
        Idle();
    }

    void CloseAll()
    {
        const std::vector<CDocument*> documents = Documents();
        for (CDocument* pDoc : documents)
            pDoc->OnCloseDocument();
        Idle();
        ASSERT_TRUE(Documents().empty());
    }

    // Runs the batch command line args (one FILE at most) with this application and its
    // template, as the program's batch mode does, windows and all still there.
    void RunBatch(std::vector<CString> args, CProbingOutput& output)
    {
        m_pApp->SetArguments(std::move(args));
        const auto& cmdLine = static_cast<const CBatchCommandLine&>(m_pApp->GetCommandLineInfo());
        ASSERT_TRUE(cmdLine.IsBatchRun());
        CBatchRun run(*m_pApp, *m_pApp->m_pDocTemplate, output);
        output.m_pRun = &run;
        output.m_pTemplate = m_pApp->m_pDocTemplate;
        bool bDone = false;
        run.Run(cmdLine, [&]() -> std::optional<std::size_t> {
            if (bDone)
                return std::nullopt;
            bDone = true;
            return 0;
        });
        output.m_pRun = nullptr;
    }

    void OpenExample(const char* name)
    {
        ASSERT_NE(m_pApp->OpenDocumentFile(ExamplePath(name).toStdString().c_str()), nullptr);
        Idle();
    }
    void Execute(UINT nID)
    {
        ASSERT_TRUE(Frame()->ExecuteCommand(nID)) << nID;
        Idle();
    }
};

struct RouteCase
{
    const char* name;
    std::vector<CString> batch; // the batch run's options after the FILE, if any
    const char* file; // an example, or nullptr for a new document
    std::vector<UINT> window; // the commands that bring a window's document to the same state
};

// A window's route and a batch run's give every command of the document, the view and the
// application the same state, and the commands the batch run carried out along its route leave
// the document as the same commands chosen in a window do.
TEST_F(CommandRouteTest, AWindowAndABatchRunGiveEachCommandTheSameStateAndEffect)
{
    const RouteCase cases[] = {
        {"opened file", {"--readout"}, "pulse.csv", {}},
        {"range and RMS", {"--range", "3:9", "--rms", "--readout"}, "pulse.csv",
            {ID_SELECT_RANGE, ID_CALC_RMS}},
        {"test curve", {"--dummy", "--readout"}, nullptr, {ID_FILE_NEW, ID_LOAD_DUMMY_DATA}},
        {"spectrum", {"--fourier", "--readout"}, "sweep.csv", {ID_CALC_FOURIER}},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAll();
        CProbingOutput output;
        std::vector<CString> args = c.batch;
        if (c.file)
            args.insert(args.begin(), ExamplePath(c.file).toStdString());
        RunBatch(args, output);
        ASSERT_EQ(output.m_nStatus, CBatchRun::ExitOk) << output.m_strErr;
        ASSERT_FALSE(output.m_states.empty());
        ASSERT_TRUE(output.m_document);

        CloseAll();
        if (c.file)
            OpenExample(c.file);
        for (UINT nID : c.window)
            Execute(nID);
        ASSERT_NE(ActiveDoc(), nullptr);
        EXPECT_EQ(StatesAlong(*Frame()), output.m_states);
        EXPECT_EQ(StateOf(*ActiveDoc()), *output.m_document);
    }
}

// The View menu's Fourier reaches the document's OnCalcFourier, the command's only handler:
// neither the view nor the frames or the application take it. The spectrum's window starts
// with the Fit Height of the window the menu was used in.
TEST_F(CommandRouteTest, TheViewMenusFourierRunsTheDocumentsHandler)
{
    CloseAll();
    OpenExample("sweep.csv");
    CMDIChildWnd* pSource = Active();
    ASSERT_NE(pSource, nullptr);
    CTavinDoc* pDoc = ActiveDoc();
    CProbeCmdUI probe(ID_CALC_FOURIER);
    EXPECT_FALSE(ActiveView()->OnCmdMsg(ID_CALC_FOURIER, &probe));
    EXPECT_FALSE(
        AfxRouteCmdMsg({nullptr, pSource, Frame(), m_pApp.get()}, ID_CALC_FOURIER, &probe));
    EXPECT_TRUE(pDoc->OnCmdMsg(ID_CALC_FOURIER, &probe));

    // Two windows of the document, Fit Height on in the second only.
    Execute(ID_WINDOW_NEW);
    CMDIChildWnd* pSecond = Active();
    ASSERT_NE(pSecond, pSource);
    Execute(ID_VIEW_FIT_HEIGHT);
    ASSERT_TRUE(ViewOf(pSecond)->GetViewport().GetFitHeight());
    ASSERT_FALSE(ViewOf(pSource)->GetViewport().GetFitHeight());

    const auto chooseFourier = [&] {
        QMenuBar* pBar = Window()->menuBar();
        QMenu* pMenu = nullptr;
        for (QAction* pAction : pBar->actions()) {
            if (pAction->text() == "&View" && pAction->menu()) {
                QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->actionGeometry(pAction).center());
                pMenu = pAction->menu();
            }
        }
        ASSERT_NE(pMenu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pMenu));
        for (QAction* pItem : pMenu->actions()) {
            if (!pItem->menu() && pItem->data().toUInt() == ID_CALC_FOURIER) {
                ASSERT_TRUE(pItem->isEnabled());
                QTest::mouseClick(pMenu, Qt::LeftButton, {}, pMenu->actionGeometry(pItem).center());
            }
        }
        Idle();
    };
    const struct
    {
        CMDIChildWnd* pFrom;
        bool bFitHeight;
    } cases[] = {{pSecond, true}, {pSource, false}};
    for (const auto& c : cases) {
        Area()->setActiveSubWindow(SubWindowOf(c.pFrom));
        Idle();
        const std::size_t nBefore = Documents().size();
        chooseFourier();
        ASSERT_EQ(Documents().size(), nBefore + 1);
        ASSERT_NE(Active(), c.pFrom);
        EXPECT_FALSE(ActiveDoc()->IsSourceData());
        EXPECT_EQ(ActiveView()->GetViewport().GetFitHeight(), c.bFitHeight);
    }
}

} // namespace
