// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Batch runs in this process, with no window: the template's windowless documents, and whole
// runs whose output is held against what the window's path printed, while no QWidget exists.

#include "AppTestSupport.h"
#include "ScratchFolder.h"

#include "app/BatchCommandLine.h"
#include "app/BatchOutput.h"
#include "app/BatchRun.h"
#include "document/TavinDoc.h"
#include "frames/ChildFrame.h"
#include "framework/MultiDocTemplate.h"
#include "framework/core/AfxRes.h"
#include "framework/core/CommandRoute.h"
#include "res/Resource.h"
#include "view/TavinView.h"

#include <QApplication>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Keeps what a run writes, and the most widgets that existed whenever it wrote: a readout is
// written while the FILE's documents and views are open.
class CRecordingOutput : public CBatchOutput
{
public:
    BOOL Out(const CString& text, CString*) override
    {
        Note();
        m_strOut += text;
        return TRUE;
    }
    void Err(const CString& text) override
    {
        Note();
        m_strErr += text;
    }
    void FileDone(std::size_t, int nStatus) override
    {
        Note();
        m_statuses.push_back(nStatus);
    }

    std::string m_strOut;
    std::string m_strErr;
    std::vector<int> m_statuses;
    qsizetype m_nMostWidgets = 0;

private:
    void Note() { m_nMostWidgets = std::max(m_nMostWidgets, QApplication::allWidgets().size()); }
};

std::string Example(const char* name)
{
    return ExamplePath(name).toStdString();
}

} // namespace

class WindowlessTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_pApp = std::make_unique<CTavinApp>();
        // The layer's list owns it, as it owns the program's own.
        m_pTemplate = new CMultiDocTemplate(IDR_TAVINTYPE, CMultiDocTemplate::Maker<CTavinDoc>(),
            CMultiDocTemplate::Maker<CChildFrame>(), CMultiDocTemplate::Maker<CTavinView>());
        m_pApp->AddDocTemplate(m_pTemplate);
        m_pTemplate->SetErrorReporter([this](const CString& message) { m_reported = message; });
    }

    // Runs args through CBatchRun as the program does, every FILE in turn; the highest status.
    int RunBatch(std::vector<CString> args)
    {
        m_pApp->SetArguments(std::move(args));
        const auto& cmdLine = static_cast<const CBatchCommandLine&>(m_pApp->GetCommandLineInfo());
        EXPECT_TRUE(cmdLine.IsBatchRun());
        CBatchRun run(*m_pApp, *m_pTemplate, m_output);
        std::size_t nNext = 0;
        return run.Run(cmdLine, [&]() -> std::optional<std::size_t> {
            if (nNext >= cmdLine.FileCount())
                return std::nullopt;
            return nNext++;
        });
    }

    CMultiDocTemplate* m_pTemplate = nullptr;
    CRecordingOutput m_output;
    CString m_reported;
};

TEST_F(WindowlessTest, TemplateMakesADocumentWithOneInitialisedViewAndNoWidget)
{
    m_pTemplate->SetWindowless(true);
    CDocument* pDoc = m_pTemplate->OpenDocumentFile(Example("pulse.csv").c_str());
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(pDoc->GetViews().size(), 1u);
    auto* pView = dynamic_cast<CTavinView*>(pDoc->GetViews().front());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetDocument(), pDoc);
    EXPECT_EQ(pView->GetParentFrame(), nullptr);
    // The initial update ran: the view knows its plot.
    EXPECT_GT(pView->GetTotalSize().cx, 0);
    // Without a window its area is the whole plot, and it never scrolls.
    CRect client;
    pView->GetClientRect(&client);
    EXPECT_EQ(client, (CRect {0, 0, pView->GetTotalSize().cx, pView->GetTotalSize().cy}));
    EXPECT_EQ(pView->GetScrollPosition(), (CPoint {0, 0}));
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);

    // The Fourier command, routed from the view to its document, makes a windowless spectrum
    // too.
    EXPECT_TRUE(AfxRouteCmdMsg({pView, nullptr, nullptr, m_pApp.get()}, ID_CALC_FOURIER, nullptr));
    ASSERT_EQ(m_pTemplate->GetDocuments().size(), 2u);
    auto* pSpectrum = dynamic_cast<CTavinDoc*>(m_pTemplate->GetDocuments().back());
    ASSERT_NE(pSpectrum, nullptr);
    EXPECT_FALSE(pSpectrum->IsSourceData());
    ASSERT_EQ(pSpectrum->GetViews().size(), 1u);
    EXPECT_NE(dynamic_cast<CTavinView*>(pSpectrum->GetViews().front()), nullptr);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());

    // Closing takes document and view (the sanitizer build sees a view left or freed twice).
    pSpectrum->OnCloseDocument();
    pDoc->OnCloseDocument();
    EXPECT_TRUE(m_pTemplate->GetDocuments().empty());
}

TEST_F(WindowlessTest, FailedOpenAndNewDocumentLeaveNothingBehind)
{
    m_pTemplate->SetWindowless(true);
    CScratch scratch;
    ASSERT_TRUE(scratch.IsValid());
    EXPECT_EQ(m_pTemplate->OpenDocumentFile((scratch / "missing.csv").c_str()), nullptr);
    EXPECT_NE(m_reported.find("missing.csv"), CString::npos) << m_reported;
    EXPECT_TRUE(m_pTemplate->GetDocuments().empty());

    CDocument* pNew = m_pTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetTitle(), "Data1");
    EXPECT_EQ(pNew->GetViews().size(), 1u);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    // The template's own end takes the document still open, and its view.
}

// Each run's readout is what the window's path printed for the same command line (the program
// before its batch run went windowless); the exports are whole files of their kind.
struct BatchCase
{
    const char* name;
    std::vector<std::string> args; // "{ex}/" an example file, "{out}/" the scratch folder
    std::string strOut;
    int nStatus;
    const char* pszExport; // a file in the scratch folder, or nullptr
    const char* pszMagic; // how the file starts
    const char* pszErr; // part of the message, or nullptr for none
};

// Its name in a failure's report, instead of its bytes.
void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowlessRunTest : public WindowlessTest, public ::testing::WithParamInterface<BatchCase>
{
};

TEST_P(WindowlessRunTest, RunsWithoutAnyWidgetAndWritesWhatTheWindowsPathWrote)
{
    const BatchCase& c = GetParam();
    CScratch scratch;
    ASSERT_TRUE(scratch.IsValid());
    std::string strOut = c.strOut;
    const std::string folder = Example("pulse.csv").substr(0, Example("pulse.csv").rfind('/') + 1);
    for (std::size_t at; (at = strOut.find("{ex}/")) != std::string::npos;)
        strOut.replace(at, 5, folder);
    std::vector<CString> args;
    for (std::string arg : c.args) {
        if (arg.rfind("{ex}/", 0) == 0)
            arg = Example(arg.substr(5).c_str());
        else if (arg.rfind("{out}/", 0) == 0)
            arg = scratch / arg.substr(6);
        args.push_back(arg);
    }
    EXPECT_EQ(RunBatch(args), c.nStatus);
    EXPECT_EQ(m_output.m_strOut, strOut);
    if (c.pszErr)
        EXPECT_NE(m_output.m_strErr.find(c.pszErr), std::string::npos) << m_output.m_strErr;
    else
        EXPECT_EQ(m_output.m_strErr, "");
    EXPECT_EQ(m_output.m_nMostWidgets, 0);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);
    EXPECT_TRUE(m_pTemplate->GetDocuments().empty());
    // The run's mode ends with it.
    EXPECT_FALSE(m_pTemplate->IsWindowless());
    if (c.pszExport) {
        const std::string content = scratch.Read(c.pszExport);
        EXPECT_EQ(content.rfind(c.pszMagic, 0), 0u) << content.substr(0, 16);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowlessRunTest,
    ::testing::Values(
        BatchCase {"RangeRms", {"--readout", "--range", "3:40", "--rms", "{ex}/pulse.csv"},
            "RMS[3 to 40] = 790.66\n", 0, nullptr, nullptr, nullptr},
        BatchCase {"FourierSingle", {"--fourier", "--single", "5", "--readout", "{ex}/sweep.csv"},
            "Value[5] = 34.00\n", 0, nullptr, nullptr, nullptr},
        BatchCase {"NewDocumentPng",
            {"--dummy", "--range", "10:200", "--average", "--readout", "--export", "{out}/d.png"},
            "Average[10 to 200] = 11.82\n", 0, "d.png", "\x89PNG", nullptr},
        BatchCase {"FourierSvg",
            {"--fourier", "--single", "3", "--readout", "--export", "{out}/t.svg",
                "{ex}/testcurve.csv"},
            "Value[3] = 29.00\n", 0, "t.svg", "<?xml", nullptr},
        BatchCase {"Pdf",
            {"--readout", "--single", "2", "--export", "{out}/p.pdf", "{ex}/pulse.csv"},
            "Value[2] = 100.00\n", 0, "p.pdf", "%PDF", nullptr},
        BatchCase {
            "Csv", {"--export", "{out}/s.csv", "{ex}/crlf.csv"}, "", 0, "s.csv", "1", nullptr},
        BatchCase {"SeveralFiles",
            {"--readout", "--range", "3:40", "--rms", "{ex}/pulse.csv", "{ex}/decay.csv"},
            "{ex}/pulse.csv\tRMS[3 to 40] = 790.66\n{ex}/decay.csv\tRMS[3 to 40] = 236.58\n", 0,
            nullptr, nullptr, nullptr},
        BatchCase {"DisabledOnTheSpectrum",
            {"--fourier", "--range", "1:3", "--readout", "{ex}/testcurve.csv"}, "", 2, nullptr,
            nullptr, "the document is a spectrum"},
        BatchCase {"MissingFile", {"--readout", "{out}/missing.csv"}, "", 1, nullptr, nullptr,
            "missing.csv"}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return info.param.name; });

// The program's own start-up: a batch command line makes no main frame and no widget at all.
TEST_F(WindowlessTest, StartUpOfABatchRunMakesNoMainFrame)
{
    m_pApp = std::make_unique<CTavinApp>();
    m_pApp->SetArguments({"--dummy", "--single", "7", "--readout"});
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(m_pApp->InitInstance());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Value[7] = 0.00\n");
    EXPECT_EQ(m_pApp->m_pMainWnd, nullptr);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
}
