// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line: its files and switches, and what processing it does at start-up.
#include "FrameworkQtFixture.h"
#include "framework/CommandLineInfo.h"

namespace {

class CommandLineTest : public FrameworkQtTest
{
protected:
    // Takes the arguments without the program's name, gives them to the application and returns
    // what ParseCommandLine made of them.
    CCommandLineInfo Parse(std::vector<CString> args)
    {
        m_pApp->SetArguments(std::move(args));
        CCommandLineInfo info;
        m_pApp->ParseCommandLine(info);
        return info;
    }
};

// A row that ends in AppBadUsage still keeps the file read before the mistake: --print-to with
// run.csv alone lacks a printer, yet the name is kept. Help wins over a file named earlier.
// Opening accepts two files and names the first, while printing accepts one.
TEST_F(CommandLineTest, ParsesFilesAndSwitches)
{
    const struct
    {
        std::vector<CString> args;
        int nCommand;
        CString file;
        CString printer;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, "", ""},
        {{"run.csv"}, CCommandLineInfo::FileOpen, "run.csv", ""},
        {{"/home/lab/run.csv"}, CCommandLineInfo::FileOpen, "/home/lab/run.csv", ""},
        {{"/p", "run.csv"}, CCommandLineInfo::FilePrint, "run.csv", ""},
        {{"--print", "run.csv"}, CCommandLineInfo::FilePrint, "run.csv", ""},
        {{"--print=run.csv"}, CCommandLineInfo::FilePrint, "run.csv", ""},
        {{"/pt", "run.csv", "out.pdf"}, CCommandLineInfo::FilePrintTo, "run.csv", "out.pdf"},
        {{"--print-to", "run.csv", "Office"}, CCommandLineInfo::FilePrintTo, "run.csv", "Office"},
        {{"--", "--odd.csv"}, CCommandLineInfo::FileOpen, "--odd.csv", ""},
        {{"--help"}, CCommandLineInfo::AppHelp, "", ""},
        {{"run.csv", "-h"}, CCommandLineInfo::AppHelp, "run.csv", ""},
        {{"--version"}, CCommandLineInfo::AppVersion, "", ""},
        {{"--bogus"}, CCommandLineInfo::AppBadUsage, "", ""},
        {{"/p"}, CCommandLineInfo::AppBadUsage, "", ""},
        {{"--print-to", "run.csv"}, CCommandLineInfo::AppBadUsage, "run.csv", ""},
        {{"a.csv", "b.csv"}, CCommandLineInfo::FileOpen, "a.csv", ""},
        {{"/p", "a.csv", "b.csv"}, CCommandLineInfo::AppBadUsage, "a.csv", ""},
    };
    for (const auto& c : cases) {
        const CCommandLineInfo info = Parse(c.args);
        // An empty list has no args[0], hence the separate label for the first row.
        const std::string label = c.args.empty() ? "(none)" : c.args[0] + " ...";
        EXPECT_EQ(info.m_nShellCommand, c.nCommand) << label;
        EXPECT_EQ(info.m_strFileName, c.file) << label;
        EXPECT_EQ(info.m_strPrinterName, c.printer) << label;
    }
    // m_files holds the names in order without the -- itself; after it, a lone dash and -b.csv are
    // names too.
    EXPECT_EQ(Parse({"a.csv", "--", "-", "-b.csv"}).m_files,
        (std::vector<CString> {"a.csv", "-", "-b.csv"}));
    EXPECT_NE(Parse({"--help"}).m_strMessage.find("--print-to"), CString::npos);
    EXPECT_EQ(Parse({"--version"}).m_strMessage, "Sorvel 1.0.0.1\n");
    EXPECT_NE(Parse({"--bogus"}).m_strMessage.find("--bogus"), CString::npos);
}

TEST_F(CommandLineTest, WindowSystemOptionsGoToItAndNothingAfterTheEndOfOptions)
{
    // -platform takes the next argument along as its value, --style=fusion carries its own, and
    // -reverse has none. The -- stays in the program's part, so that ParseCommandLine can still
    // tell names from switches.
    const auto [windowSystem, program] = AfxSplitWindowSystemArguments({"-platform", "offscreen",
        "a.csv", "--style=fusion", "-reverse", "--readout", "--", "-style", "x", "-reverse"});
    EXPECT_EQ(windowSystem,
        (std::vector<CString> {"-platform", "offscreen", "--style=fusion", "-reverse"}));
    EXPECT_EQ(
        program, (std::vector<CString> {"a.csv", "--readout", "--", "-style", "x", "-reverse"}));
    // A value-taking option at the very end has no value: it is the program's (and unknown).
    EXPECT_EQ(AfxSplitWindowSystemArguments({"-style"}).second, (std::vector<CString> {"-style"}));
}

TEST_F(CommandLineTest, ProcessingOpensOrEndsStartUp)
{
    // An empty command line starts with a new document, and the steps below build on it: the
    // counts include the documents opened before.
    CCommandLineInfo none = Parse({});
    EXPECT_TRUE(m_pApp->ProcessShellCommand(none));
    ASSERT_EQ(m_pTemplate->GetDocuments().size(), 1u);
    EXPECT_EQ(m_pTemplate->GetDocuments()[0]->GetTitle(), "Data1");

    CCommandLineInfo file = Parse({WriteFile("given.csv").toStdString()});
    EXPECT_TRUE(m_pApp->ProcessShellCommand(file));
    EXPECT_EQ(m_pFrame->GetActiveDocument()->GetTitle(), "given.csv");

    CCommandLineInfo missing = Parse({m_dir.filePath("nowhere.csv").toStdString()});
    // A file that cannot be opened is reported and ends start-up, and the two documents opened
    // before remain.
    EXPECT_FALSE(m_pApp->ProcessShellCommand(missing));
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("nowhere.csv"), CString::npos);
    EXPECT_EQ(m_pTemplate->GetDocuments().size(), 2u);

    // Capturing starts before parsing, so it covers output from both calls.
    testing::internal::CaptureStdout();
    CCommandLineInfo version = Parse({"--version"});
    // FALSE means that start-up goes no further, not that something failed: the exit code tells
    // the two apart, 0 here and 2 for the unknown switch.
    EXPECT_FALSE(m_pApp->ProcessShellCommand(version));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sorvel 1.0.0.1\n");
    EXPECT_EQ(m_pApp->GetExitCode(), 0);

    testing::internal::CaptureStderr();
    CCommandLineInfo bad = Parse({"--bogus"});
    EXPECT_FALSE(m_pApp->ProcessShellCommand(bad));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--bogus"), std::string::npos);
    EXPECT_EQ(m_pApp->GetExitCode(), 2);
}

TEST_F(CommandLineTest, PrintSwitchesPrintAndEndStartUp)
{
    const QString input = WriteFile("plot.csv");
    const QString pdf = m_dir.filePath("plot.pdf");
    // The PDF's path stands where a printer's name would, and printing then writes that file.
    CCommandLineInfo print = Parse({"--print-to", input.toStdString(), pdf.toStdString()});
    EXPECT_FALSE(m_pApp->ProcessShellCommand(print));
    EXPECT_EQ(m_pApp->GetExitCode(), 0);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first bytes show that a PDF was written, without depending on the rest of its content.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    // The printed document is gone again; nothing else was shown.
    EXPECT_TRUE(m_pTemplate->GetDocuments().empty());
    EXPECT_TRUE(m_pFrame->GetChildren().empty());
    EXPECT_TRUE(m_boxes.empty());

    // A command for a shell: its failure goes to standard error, never to a box.
    CCommandLineInfo nowhere
        = Parse({"/pt", input.toStdString(), m_dir.filePath("no/such/dir/x.pdf").toStdString()});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_pApp->ProcessShellCommand(nowhere));
    // The folder does not exist, so the PDF cannot be created; the message names the document that
    // was to be printed.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("plot.csv"), std::string::npos);
    EXPECT_EQ(m_pApp->GetExitCode(), 1);
    EXPECT_TRUE(m_boxes.empty());

    CCommandLineInfo missing = Parse({"/p", m_dir.filePath("absent.csv").toStdString()});
    EXPECT_FALSE(m_pApp->ProcessShellCommand(missing));
    EXPECT_EQ(m_pApp->GetExitCode(), 1);
    // One entry in all: the missing input added it, and the failed printing above added none.
    EXPECT_EQ(m_errors.size(), 1u);
}

} // namespace
