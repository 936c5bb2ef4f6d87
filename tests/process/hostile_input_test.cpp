// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Inputs meant to hang, confuse or mislead the program: FIFOs with and without a writer,
// endless lines, names that are not UTF-8 (with a look-alike beside them), relative names that
// are too long made absolute, an empty name, names that look like options. The batch cases run
// the built program as a process in the test's own folder; the window cases drive the progress
// dialog of the real application in this process. Nothing is made outside the test's folder.
#include "AppTestSupport.h"
#include "Feeder.h"
#include "RunSorvel.h"
#include "ScratchFolder.h"
#include "ScratchRunTest.h"
#include "document/TavinDoc.h"
#include "framework/BusyWork.h"
#include "framework/MultiDocTemplate.h"
#include "framework/core/AfxRes.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::set<std::string> Names(std::initializer_list<const char*> names)
{
    return {names.begin(), names.end()};
}

class HostileBatchTest : public CScratchRunTest
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.IsValid()); }
};

struct NameCase
{
    const char* pszWhat;
    std::vector<std::string> args;
    int nExitCode;
    std::string strOut;
    std::vector<std::string> messages; // each on standard error
    std::vector<std::string> notInMessages;
};

// Every case leaves the folder as it was: nothing is written, nothing is opened by mistake.
TEST_F(HostileBatchTest, NamesReachTheFileSystemAsBytesAndMessagesQuoteThemAsTyped)
{
    m_scratch.Write("in\xFF.csv", "1\n2\n3\n");
    m_scratch.Write("-x.csv", "7\n8\n");
    const std::vector<NameCase> cases = {
        {"a name that is not UTF-8", {"in\xFF.csv", "--single", "2", "--readout"}, 0,
            "Value[2] = 3.00\n", {}, {}},
        {"a missing name that is not UTF-8, shown readably", {"no\xFF.csv", "--readout"}, 1, "",
            {"\"no\\xFF.csv\": No such file or directory"}, {"\xFF"}},
        {"an empty name", {""}, 1, "", {"there is no file name"}, {}},
        {"an empty name with batch options", {"", "--single", "0", "--readout"}, 1, "",
            {"there is no file name"}, {}},
        {"a name that looks like an option", {"-x.csv", "--readout"}, 2, "",
            {"unknown option -x.csv", "./-x.csv", "--"}, {"--x.csv"}},
        {"the same name after --", {"--single", "1", "--readout", "--", "-x.csv"}, 0,
            "Value[1] = 8.00\n", {}, {}},
        {"the same name as ./-x.csv", {"./-x.csv", "--single", "0", "--readout"}, 0,
            "Value[0] = 7.00\n", {}, {}},
        {"a negative range", {"--range", "-1:5"}, 2, "", {"--range needs a range A:B, not -1:5"},
            {"--1:5"}},
        {"a negative index", {"--single", "-3", "--readout"}, 2, "", {"not -3"}, {"--3"}},
        {"a long option that is unknown", {"--bogus"}, 2, "", {"unknown option --bogus"}, {}},
    };
    const std::set<std::string> before = m_scratch.Entries();
    for (const NameCase& nameCase : cases) {
        SCOPED_TRACE(nameCase.pszWhat);
        const SorvelRun result = Run(nameCase.args);
        EXPECT_EQ(result.nExitCode, nameCase.nExitCode) << result.strErr;
        EXPECT_EQ(result.strOut, nameCase.strOut);
        for (const std::string& message : nameCase.messages)
            EXPECT_THAT(result.strErr, HasSubstr(message));
        for (const std::string& message : nameCase.notInMessages)
            EXPECT_THAT(result.strErr, Not(HasSubstr(message)));
        if (nameCase.nExitCode == 0) {
            EXPECT_EQ(result.strErr, "");
        }
        EXPECT_EQ(m_scratch.Entries(), before);
    }
}

TEST_F(HostileBatchTest, ANameThatIsNotUtf8OpensItselfAndNotItsLookAlike)
{
    // U+FFFD, which a lossy decoding of \xFF gives: the name the program must not reach.
    m_scratch.Write("in\xEF\xBF\xBD.csv", "9\n9\n");
    SorvelRun result = Run({"in\xFF.csv", "--readout"});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_THAT(result.strErr, HasSubstr("\"in\\xFF.csv\": No such file or directory"));

    m_scratch.Write("in\xFF.csv", "4\n5\n");
    result = Run({"in\xFF.csv", "--single", "1", "--readout", "--export", "out.csv"});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "Value[1] = 5.00\n");
    EXPECT_EQ(m_scratch.Read("out.csv"), "4\n5\n");
    EXPECT_EQ(m_scratch.Read("in\xEF\xBF\xBD.csv"), "9\n9\n");
    EXPECT_EQ(m_scratch.Entries(),
        (std::set<std::string> {"in\xFF.csv", "in\xEF\xBF\xBD.csv", "out.csv"}));
}

// A folder chain whose absolute path is longer than PATH_MAX, entered by descriptors.
TEST_F(HostileBatchTest, ARelativeNameIsOpenedAsGivenWhenItsAbsoluteFormIsTooLong)
{
    const std::string part(200, 'd');
    constexpr int kDepth = 24;
    constexpr int kStart = 12; // the program starts here and names the rest relatively
    std::vector<int> folders {::dup(m_scratch.Fd())};
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(::mkdirat(folders.back(), part.c_str(), 0755), 0);
        folders.push_back(
            ::openat(folders.back(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_GE(folders.back(), 0);
    }
    const int nFile = ::openat(folders.back(), "in.csv", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::write(nFile, "11\n12\n", 6), 6);
    ::close(nFile);
    std::string relative;
    for (int i = kStart; i < kDepth; ++i)
        relative += part + "/";
    relative += "in.csv";
    ASSERT_LT(relative.size(), static_cast<std::size_t>(PATH_MAX));
    ASSERT_GT(
        m_scratch.Path().size() + (part.size() + 1) * kDepth, static_cast<std::size_t>(PATH_MAX));

    RunOptions options;
    options.nWorkingDirectory = folders[kStart];
    const SorvelRun result = Run({relative, "--single", "1", "--readout"}, options);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "Value[1] = 12.00\n");
    EXPECT_EQ(result.strErr, "");
    for (int fd : folders)
        ::close(fd);
}

struct SourceCase
{
    const char* pszWhat;
    std::string strChunk; // fed this many times, then the tail, then the writer closes
    long long nRepeats;
    std::string strTail;
    std::vector<std::string> args; // after the FIFO's name
    std::string strOut;
    std::string strErr; // the warning of a run that changed numbers; empty for none
};

// Like a Unix filter, a batch run reads a FIFO to its 1023rd line or its end, however long its
// lines are, and then ends.
TEST_F(HostileBatchTest, BatchReadsAFifoToItsEndOrItsLastLineAndEnds)
{
    ASSERT_EQ(::mkfifoat(m_scratch.Fd(), "fifo", 0600), 0);
    const std::vector<SourceCase> cases = {
        {"a few lines", "5\n", 2, "6\n", {"--single", "2", "--readout"}, "Value[2] = 6.00\n", ""},
        {"a line of 8 MiB without a break, then more lines", std::string(1 << 16, '7'), 128,
            "\n3\n", {"--single", "1", "--readout"}, "Value[1] = 3.00\n",
            "Sorvel: fifo: warning: 1 line read as 0, not an integer from 0 to 2000 (line 1)\n"},
        {"8 MiB of NUL bytes, as a device of zeros gives", std::string(1 << 16, '\0'), 128, "",
            {"--single", "0", "--readout"}, "Value[0] = 0.00\n",
            "Sorvel: fifo: warning: 1 line read as 0, not an integer from 0 to 2000 (line 1)\n"},
        {"lines without end: the 1023rd is the last read", "8\n", -1, "",
            {"--range", "0:5000", "--readout"}, "Average[0 to 1022] = 8.00\n",
            "Sorvel: fifo: warning: only the first 1023 samples were read; --range 0:5000 "
            "reaches past the last sample: the readout used samples 0 to 1022\n"},
        {"a writer that closes without writing", "", 0, "", {"--readout", "--export", "out.csv"},
            "\n", ""},
    };
    for (const SourceCase& source : cases) {
        SCOPED_TRACE(source.pszWhat);
        CFeeder feeder
            = CFeeder::ToFifo(m_scratch / "fifo", source.strChunk, source.nRepeats, source.strTail);
        std::vector<std::string> args {"fifo"};
        args.insert(args.end(), source.args.begin(), source.args.end());
        const SorvelRun result = Run(args);
        feeder.Stop();
        EXPECT_EQ(result.nExitCode, 0) << result.strErr;
        EXPECT_EQ(result.strOut, source.strOut);
        EXPECT_EQ(result.strErr, source.strErr);
    }
    EXPECT_EQ(m_scratch.Read("out.csv"), "");
    EXPECT_EQ(m_scratch.Entries(), Names({"fifo", "out.csv"}));
}

TEST_F(HostileBatchTest, EndlessStandardInputEndsAfterItsLastLine)
{
    // yes 5 | sorvel /dev/stdin --readout --single 3
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    CFeeder feeder = CFeeder::ToDescriptor(pipe[1], "5\n", -1, "");
    RunOptions options;
    options.nStdin = pipe[0];
    options.whileRunning = [&](pid_t) { ::close(pipe[0]); };
    const SorvelRun result = Run({"/dev/stdin", "--readout", "--single", "3"}, options);
    feeder.Stop();
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "Value[3] = 5.00\n");
}

// A FIFO that nobody writes to, or that streams one endless line: the run waits as a filter
// does, and Ctrl+C ends it at once by that signal, leaving nothing behind.
TEST_F(HostileBatchTest, InterruptEndsARunWaitingOnAFifo)
{
    ASSERT_EQ(::mkfifoat(m_scratch.Fd(), "fifo", 0600), 0);
    for (const bool bWriter : {false, true}) {
        SCOPED_TRACE(bWriter ? "an endless line" : "no writer");
        std::optional<CFeeder> feeder;
        if (bWriter)
            feeder.emplace(CFeeder::ToFifo(m_scratch / "fifo", std::string(4096, '1'), -1, ""));
        RunOptions options;
        options.whileRunning = [&](pid_t pid) {
            EXPECT_TRUE(WaitUntilOpen(pid, m_scratch / "fifo"));
            ::kill(pid, SIGINT);
        };
        const SorvelRun result = Run({"fifo", "--readout", "--export", "out.csv"}, options);
        EXPECT_FALSE(result.bTimedOut);
        EXPECT_EQ(result.nSignal, SIGINT);
        EXPECT_EQ(result.strOut, "");
        if (feeder)
            feeder->Stop();
        EXPECT_EQ(m_scratch.Entries(), Names({"fifo"}));
    }
}

// The window side: the real application in this process with the window busy runner.
class HostileWindowTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_scratch.IsValid());
        m_oldRunner = AfxSetBusyRunner(AfxWindowBusyRunner());
        m_pApp = std::make_unique<CTavinApp>();
        m_pApp->SetArguments({});
        ASSERT_TRUE(m_pApp->InitInstance());
        ASSERT_EQ(::mkfifoat(m_scratch.Fd(), "fifo", 0600), 0);
    }
    void TearDown() override
    {
        AfxSetBusyRunner(m_oldRunner);
        AppFixture::TearDown();
    }

    // Opens the FIFO; once its progress dialog shows, calls onDialog with it (repeatedly, until
    // it returns true).
    CDocument* OpenWhileDialogShows(const std::function<bool(QProgressDialog*)>& onDialog)
    {
        CDocument* pDoc = nullptr;
        RunWhileDialogShows(
            [&] { pDoc = m_pApp->OpenDocumentFile((m_scratch / "fifo").c_str()); }, onDialog);
        return pDoc;
    }

    // Runs open, which reads a file; once its progress dialog shows, calls onDialog with it
    // (repeatedly, until it returns true).
    static void RunWhileDialogShows(
        const std::function<void()>& open, const std::function<bool(QProgressDialog*)>& onDialog)
    {
        bool bSeen = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            for (QWidget* pWidget : QApplication::topLevelWidgets()) {
                auto* pDialog = qobject_cast<QProgressDialog*>(pWidget);
                if (pDialog && pDialog->isVisible() && !bSeen)
                    bSeen = onDialog(pDialog);
            }
        });
        timer.start();
        open();
        timer.stop();
        EXPECT_TRUE(bSeen) << "no progress dialog showed";
    }

    static void ClickCancel(QProgressDialog* pDialog)
    {
        QPushButton* pCancel = pDialog->findChild<QPushButton*>();
        ASSERT_NE(pCancel, nullptr);
        EXPECT_EQ(pCancel->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(pCancel, Qt::LeftButton);
    }

    CScratch m_scratch;
    AfxBusyRunner m_oldRunner;
};

TEST_F(HostileWindowTest, CancelOfAWaitingOrEndlessReadLeavesEverythingAsItWas)
{
    for (const bool bWriter : {false, true}) {
        SCOPED_TRACE(bWriter ? "an endless line" : "no writer");
        std::optional<CFeeder> feeder;
        if (bWriter)
            feeder.emplace(CFeeder::ToFifo(m_scratch / "fifo", std::string(4096, '1'), -1, ""));
        const std::size_t nDocuments = Documents().size();
        const int nWindows = static_cast<int>(Area()->subWindowList().size());
        const std::vector<CString> recent = m_pApp->GetRecentFiles();
        CDocument* pDoc = OpenWhileDialogShows([](QProgressDialog* pDialog) {
            EXPECT_THAT(pDialog->labelText().toStdString(), HasSubstr("fifo"));
            ClickCancel(pDialog);
            return true;
        });
        EXPECT_EQ(pDoc, nullptr);
        EXPECT_EQ(Documents().size(), nDocuments);
        EXPECT_EQ(Area()->subWindowList().size(), nWindows);
        EXPECT_EQ(m_pApp->GetRecentFiles(), recent);
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
        if (feeder)
            feeder->Stop();
        const QWidgetList widgets = QApplication::topLevelWidgets();
        EXPECT_TRUE(std::none_of(widgets.begin(), widgets.end(),
            [](QWidget* pWidget) { return qobject_cast<QProgressDialog*>(pWidget) != nullptr; }));
    }
}

// A file chosen from the recent-file list: Cancel keeps its entry where it was; an entry that
// does not open is told and dropped, the others kept.
TEST_F(HostileWindowTest, CancelOfARecentFileKeepsItsEntryAndAFailedOneIsDropped)
{
    m_scratch.Write("a.csv", "1\n");
    const CString fifo = m_scratch / "fifo";
    const CString missing = m_scratch / "missing.csv";
    for (const CString& path : {fifo, missing, m_scratch / "a.csv"})
        m_pApp->AddToRecentFileList(path.c_str());
    const std::vector<CString> recent = m_pApp->GetRecentFiles();
    ASSERT_EQ(recent.at(1), missing);
    ASSERT_EQ(recent.at(2), fifo);
    const std::size_t nDocuments = Documents().size();

    RunWhileDialogShows([&] { m_pApp->OnCmdMsg(ID_FILE_MRU_FILE3, nullptr); },
        [](QProgressDialog* pDialog) {
            ClickCancel(pDialog);
            return true;
        });
    EXPECT_EQ(m_pApp->GetRecentFiles(), recent);
    EXPECT_EQ(Documents().size(), nDocuments);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();

    m_pApp->OnCmdMsg(ID_FILE_MRU_FILE2, nullptr);
    std::vector<CString> expected = recent;
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(m_pApp->GetRecentFiles(), expected);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_THAT(m_messages.front(), HasSubstr("missing.csv"));
    EXPECT_EQ(Documents().size(), nDocuments);
}

TEST_F(HostileWindowTest, ANameThatIsNotUtf8OpensAndIsShownReadably)
{
    m_scratch.Write("in\xEF\xBF\xBD.csv", "9\n");
    m_scratch.Write("in\xFF.csv", "4\n5\n");
    CDocument* pDoc = m_pApp->OpenDocumentFile((m_scratch / "in\xFF.csv").c_str());
    ASSERT_NE(pDoc, nullptr) << (m_messages.empty() ? "" : m_messages.front());
    EXPECT_EQ(dynamic_cast<const CTavinDoc*>(pDoc)->GetCount(), 2);
    EXPECT_EQ(pDoc->GetTitle(), "in\\xFF.csv");
    EXPECT_EQ(pDoc->GetPathName(), m_scratch / "in\xFF.csv");
    QMdiSubWindow* pWindow = Area()->activeSubWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->windowTitle().toStdString(), "in\\xFF.csv");
    EXPECT_EQ(m_pApp->GetRecentFiles().front(), m_scratch / "in\xFF.csv");
}

TEST_F(HostileWindowTest, AWriterThatComesWhileTheDialogShowsOpensTheDocument)
{
    std::optional<CFeeder> feeder;
    CDocument* pDoc = OpenWhileDialogShows([&](QProgressDialog*) {
        feeder.emplace(CFeeder::ToFifo(m_scratch / "fifo", "5\n", 3, "6\n"));
        return true;
    });
    ASSERT_NE(pDoc, nullptr);
    const auto* pTavin = dynamic_cast<const CTavinDoc*>(pDoc);
    ASSERT_NE(pTavin, nullptr);
    EXPECT_EQ(pTavin->GetCount(), 4);
    EXPECT_EQ(pTavin->GetMax(), 6);
    EXPECT_EQ(pDoc->GetTitle(), "fifo");
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

} // namespace
