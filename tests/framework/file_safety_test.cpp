// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing files safely: the layer's CFileWriter on hostile targets, and the built program's
// exports and PDF printing on the same targets, run as a process with a umask, signals and a
// closed or full standard output of the test's choosing. Every link, FIFO, socket and device
// node is made in the test's own folder.
#include "RunSorvel.h"
#include "ScratchFolder.h"
#include "framework/core/FileWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kSixSamples = "10\n20\n30\n3\n4\n7\n";

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}

mode_t ModeOf(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

bool MakeNode(const std::string& path, mode_t type, unsigned nMajor, unsigned nMinor)
{
    return ::mknod(path.c_str(), type | 0666, makedev(nMajor, nMinor)) == 0;
}

// A listening socket at path; the descriptor, or -1.
int MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads a FIFO from start to end on a thread of its own. The test's own write end keeps the
// FIFO open, so that a writer that comes later is not refused and reading ends only when
// Finish closes it.
class FifoReader
{
public:
    explicit FifoReader(const std::string& path)
    {
        m_readFd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        m_holdFd = ::open(path.c_str(), O_WRONLY);
        if (m_readFd >= 0)
            ::fcntl(m_readFd, F_SETFL, ::fcntl(m_readFd, F_GETFL) & ~O_NONBLOCK);
        m_thread = std::thread([this] {
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(m_readFd, buffer, sizeof buffer);
                if (n > 0)
                    m_strRead.append(buffer, static_cast<std::size_t>(n));
                else if (n == 0 || errno != EINTR)
                    break;
            }
        });
    }
    ~FifoReader() { Finish(); }

    // Everything written into the FIFO once its writers are gone.
    const std::string& Finish()
    {
        if (m_holdFd >= 0) {
            ::close(m_holdFd);
            m_holdFd = -1;
        }
        if (m_thread.joinable())
            m_thread.join();
        if (m_readFd >= 0) {
            ::close(m_readFd);
            m_readFd = -1;
        }
        return m_strRead;
    }

private:
    int m_readFd = -1;
    int m_holdFd = -1;
    std::string m_strRead;
    std::thread m_thread;
};

// ---- The writer itself ----------------------------------------------------------------------

struct WriteResult
{
    bool bOk = false;
    std::string strError;
};

WriteResult WriteWith(const std::string& path, const std::string& content)
{
    WriteResult result;
    CString error;
    result.bOk = AfxWriteWholeFile(path, content.data(), content.size(), &error) != FALSE;
    result.strError = error;
    return result;
}

// The protection lasts for the whole process and goes by inode, so the protected file stays
// until the process ends: no later test's file may take its inode.
const CScratch& ProtectedFolder()
{
    static const CScratch dir;
    return dir;
}

TEST(FileWriterTest, HostileTargetsAreStreamedRefusedOrReplacedWithoutLeftovers)
{
    const CScratch& dir = ProtectedFolder();
    ASSERT_FALSE(dir.Path().empty());
    const std::string input = dir / "in.csv";
    WriteAll(input, kSixSamples);
    AfxProtectFromWriting(input);
    ASSERT_EQ(::symlink("in.csv", (dir / "in-link.csv").c_str()), 0);
    ASSERT_EQ(::link(input.c_str(), (dir / "in-hard.csv").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "folder.csv").c_str(), 0755), 0);
    const int nSocket = MakeSocket(dir / "socket.csv");
    ASSERT_GE(nSocket, 0);
    ASSERT_EQ(::mkfifo((dir / "lonely.fifo").c_str(), 0644), 0);
    const bool bNodes = MakeNode(dir / "null.dev", S_IFCHR, 1, 3)
        && MakeNode(dir / "full.dev", S_IFCHR, 1, 7) && MakeNode(dir / "block.dev", S_IFBLK, 240, 0)
        && ::symlink("null.dev", (dir / "null-link.csv").c_str()) == 0;

    struct Case
    {
        const char* pszTarget;
        bool bNeedsNodes;
        bool bOk;
        const char* pszError;
    };
    const Case cases[] = {
        {"in.csv", false, false, "it is the input file"},
        {"sub/../in.csv", false, false, "it is the input file"},
        {"in-link.csv", false, false, "it is the input file"},
        {"in-hard.csv", false, false, "it is the input file"},
        {"folder.csv", false, false, "it is a folder"},
        {"socket.csv", false, false, "it is a socket"},
        {"lonely.fifo", false, false, "a FIFO that no program is reading"},
        {"missing/out.csv", false, false, "/missing\" does not exist"},
        {"in.csv/out.csv", false, false, "Not a directory"},
        {"", false, false, "there is no file name"},
        {"null.dev", true, true, ""},
        {"null-link.csv", true, true, ""},
        {"full.dev", true, false, "No space left on device"},
        {"block.dev", true, false, "it is a block device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTarget);
        if (c.bNeedsNodes && !bNodes)
            continue;
        const std::string target = *c.pszTarget ? dir / c.pszTarget : std::string();
        const WriteResult result = WriteWith(target, "5\n");
        EXPECT_EQ(result.bOk, c.bOk) << result.strError;
        EXPECT_THAT(result.strError, HasSubstr(c.pszError));
        EXPECT_THAT(result.strError, Not(HasSubstr("Unknown error")));
    }
    // Nothing was replaced and nothing was left behind.
    EXPECT_EQ(ReadAll(input), kSixSamples);
    EXPECT_TRUE(S_ISSOCK(ModeOf(dir / "socket.csv")));
    EXPECT_TRUE(S_ISFIFO(ModeOf(dir / "lonely.fifo")));
    EXPECT_TRUE(S_ISDIR(ModeOf(dir / "folder.csv")));
    if (bNodes) {
        EXPECT_TRUE(S_ISCHR(ModeOf(dir / "null.dev")));
        EXPECT_TRUE(S_ISLNK(ModeOf(dir / "null-link.csv")));
        EXPECT_TRUE(S_ISBLK(ModeOf(dir / "block.dev")));
        EXPECT_EQ(dir.Listing(),
            "block.dev folder.csv full.dev in-hard.csv in-link.csv in.csv lonely.fifo "
            "null-link.csv null.dev socket.csv sub");
    } else {
        std::cout << "device nodes cannot be made here: their rows were skipped\n";
        EXPECT_EQ(
            dir.Listing(), "folder.csv in-hard.csv in-link.csv in.csv lonely.fifo socket.csv sub");
    }
    ::close(nSocket);
}

TEST(FileWriterTest, MissingFolderIsNamed)
{
    CScratch dir;
    const WriteResult result = WriteWith(dir / "missing/out.csv", "5\n");
    EXPECT_FALSE(result.bOk);
    EXPECT_EQ(result.strError, "the folder \"" + (dir / "missing") + "\" does not exist");
    EXPECT_EQ(dir.Listing(), "");
}

TEST(FileWriterTest, FifoWithAReaderGetsTheWholeStream)
{
    CScratch dir;
    ASSERT_EQ(::mkfifo((dir / "out.csv").c_str(), 0644), 0);
    std::string content;
    for (int i = 0; i < 40000; ++i)
        content += std::to_string(i % 2001) + "\n"; // several times a pipe's buffer
    FifoReader reader(dir / "out.csv");
    const WriteResult result = WriteWith(dir / "out.csv", content);
    EXPECT_TRUE(result.bOk) << result.strError;
    EXPECT_TRUE(reader.Finish() == content) << "not the same bytes";
    EXPECT_TRUE(S_ISFIFO(ModeOf(dir / "out.csv")));
    EXPECT_EQ(dir.Listing(), "out.csv");
}

TEST(FileWriterTest, FifoWhoseReaderLeavesIsABrokenPipeNotTheEnd)
{
    CScratch dir;
    ASSERT_EQ(::mkfifo((dir / "out.csv").c_str(), 0644), 0);
    const int nReader = ::open((dir / "out.csv").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(nReader, 0);
    CFileWriter writer;
    CString error;
    ASSERT_TRUE(writer.Open(dir / "out.csv", &error)) << error;
    EXPECT_TRUE(writer.IsStream());
    ::close(nReader);
    const std::string content(1 << 20, '7');
    // SIGPIPE would end the test program here; the writer reports it instead.
    EXPECT_FALSE(writer.Write(content.data(), content.size(), &error));
    EXPECT_EQ(error, std::strerror(EPIPE));
}

TEST(FileWriterTest, ReplacedFileKeepsItsPermissionsWithoutSetIdOrStickyBits)
{
    CScratch dir;
    struct Case
    {
        mode_t nBefore;
        mode_t nAfter;
    };
    const Case cases[] = {
        {04755, 0755},
        {06711, 0711},
        {01644, 0644},
        {0600, 0600},
        {0604, 0604},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nBefore);
        const std::string target = dir / "out.csv";
        WriteAll(target, "an older and longer content\n");
        ASSERT_EQ(::chmod(target.c_str(), c.nBefore), 0);
        const WriteResult result = WriteWith(target, "5\n");
        ASSERT_TRUE(result.bOk) << result.strError;
        EXPECT_EQ(ModeOf(target) & 07777, c.nAfter);
        EXPECT_EQ(ReadAll(target), "5\n");
        EXPECT_EQ(dir.Listing(), "out.csv");
    }
}

TEST(FileWriterTest, LinkToARegularFileReplacesTheLinkedFile)
{
    CScratch dir;
    ASSERT_EQ(::mkdir((dir / "real").c_str(), 0755), 0);
    WriteAll(dir / "real/data.csv", "old\n");
    ASSERT_EQ(::symlink("real/data.csv", (dir / "link.csv").c_str()), 0);
    ASSERT_EQ(::symlink("real/new.csv", (dir / "dangling.csv").c_str()), 0);
    EXPECT_TRUE(WriteWith(dir / "link.csv", "5\n").bOk);
    EXPECT_TRUE(WriteWith(dir / "dangling.csv", "6\n").bOk);
    EXPECT_TRUE(S_ISLNK(ModeOf(dir / "link.csv")));
    EXPECT_TRUE(S_ISLNK(ModeOf(dir / "dangling.csv")));
    EXPECT_EQ(ReadAll(dir / "real/data.csv"), "5\n");
    EXPECT_EQ(ReadAll(dir / "real/new.csv"), "6\n");
    EXPECT_EQ(dir.Listing(), "dangling.csv link.csv real");
}

// While it is written the new file has no name at all (an O_TMPFILE file); on a file system
// without those, a named temporary beside the target, which Cancel removes.
TEST(FileWriterTest, CancelAndAnUncommittedWriterLeaveTheOldFile)
{
    for (const bool bNamed : {false, true}) {
        SCOPED_TRACE(bNamed ? "named temporary" : "unnamed file");
        if (bNamed)
            ::setenv("SORVEL_TEST_NAMED_TEMPORARY", "1", 1);
        CScratch dir;
        const std::string target = dir / "out.csv";
        WriteAll(target, "old\n");
        {
            CFileWriter writer;
            ASSERT_TRUE(writer.Open(target, nullptr));
            ASSERT_TRUE(writer.Write("new\n", 4, nullptr));
            if (bNamed)
                EXPECT_THAT(dir.Listing(), HasSubstr(".out.csv."));
            else
                EXPECT_EQ(dir.Listing(), "out.csv");
        }
        ::unsetenv("SORVEL_TEST_NAMED_TEMPORARY");
        EXPECT_EQ(ReadAll(target), "old\n");
        EXPECT_EQ(dir.Listing(), "out.csv");
    }
}

TEST(FileWriterTest, NameOfInvalidUtf8AndALongNameAreWrittenByTheirBytes)
{
    CScratch dir;
    const std::string odd = dir / "out\xff.csv";
    WriteAll(dir / "out\xef\xbf\xbd.csv", "look-alike\n");
    ASSERT_TRUE(WriteWith(odd, "5\n").bOk);
    EXPECT_EQ(ReadAll(odd), "5\n");
    EXPECT_EQ(ReadAll(dir / "out\xef\xbf\xbd.csv"), "look-alike\n");
    // A name at the file system's limit still gets a temporary file beside it.
    const std::string longName = dir / (std::string(250, 'n') + ".csv");
    const WriteResult result = WriteWith(longName, "6\n");
    EXPECT_TRUE(result.bOk) << result.strError;
    EXPECT_EQ(ReadAll(longName), "6\n");
}

// ---- The program -----------------------------------------------------------------------------

// The test seams of the file writer, as variables of the program's environment: the writer
// stops itself (SIGSTOP) once its temporary file is complete, or names its temporary file as
// on a file system without O_TMPFILE.
const std::pair<std::string, std::string> kStopBeforeRename {"SORVEL_TEST_STOP_BEFORE_RENAME", "1"};
const std::pair<std::string, std::string> kNamedTemporary {"SORVEL_TEST_NAMED_TEMPORARY", "1"};

// A run in the program's folder dir with the usual umask.
RunOptions ProgramOptions(const std::string& dir = {})
{
    RunOptions options;
    options.strWorkingDirectory = dir;
    options.umask = 022;
    return options;
}

// A windowed run, on the offscreen platform, with its profile in config, of a file missing
// that cannot be opened: it reads the profile first, then ends.
SorvelRun RunWindowedWithProfile(const CScratch& config, const std::string& missing)
{
    RunOptions options = ProgramOptions();
    options.strConfigHome = config.Path();
    options.windowSystem = WindowSystem::Offscreen;
    return RunSorvel({missing}, options);
}

SorvelRun RunIn(const CScratch& dir, const std::vector<std::string>& args)
{
    return RunSorvel(args, ProgramOptions(dir.Path()));
}

// The same file named as the output by another route: never written, exit 2, for the
// export and for printing to a PDF.
TEST(ProgramFileSafetyTest, TheInputIsNeverTheOutput)
{
    CScratch dir;
    WriteAll(dir / "d.pdf", kSixSamples);
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("d.pdf", (dir / "link.pdf").c_str()), 0);
    ASSERT_EQ(::link((dir / "d.pdf").c_str(), (dir / "hard.pdf").c_str()), 0);
    const std::vector<std::vector<std::string>> cases = {
        {"--print-to", "d.pdf", "d.pdf"},
        {"--print-to", "d.pdf", "sub/../d.pdf"},
        {"--print-to", "link.pdf", dir / "d.pdf"},
        {"--print-to", "d.pdf", "hard.pdf"},
        {"/pt", "hard.pdf", "d.pdf"},
        {"d.pdf", "--export", "hard.pdf"},
        {"hard.pdf", "--dummy", "--export", "sub/../link.pdf"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const SorvelRun run = RunIn(dir, args);
        EXPECT_EQ(run.nExitCode, 2);
        EXPECT_THAT(run.strErr, HasSubstr("is the input file; it is never overwritten"));
        EXPECT_EQ(ReadAll(dir / "d.pdf"), kSixSamples);
        EXPECT_EQ(dir.Listing(), "d.pdf hard.pdf link.pdf sub");
    }
}

TEST(ProgramFileSafetyTest, HostileTargetsOfExportAndPrinting)
{
    CScratch dir;
    WriteAll(dir / "in.csv", kSixSamples);
    ASSERT_EQ(::mkdir((dir / "folder.pdf").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "lonely.csv").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir / "lonely.pdf").c_str(), 0644), 0);
    const int nSocket = MakeSocket(dir / "socket.png");
    ASSERT_GE(nSocket, 0);
    const bool bNodes = MakeNode(dir / "null.pdf", S_IFCHR, 1, 3)
        && MakeNode(dir / "null.csv", S_IFCHR, 1, 3) && MakeNode(dir / "full.csv", S_IFCHR, 1, 7)
        && MakeNode(dir / "full.pdf", S_IFCHR, 1, 7) && MakeNode(dir / "block.png", S_IFBLK, 240, 0)
        && ::symlink("null.csv", (dir / "null-link.csv").c_str()) == 0;
    struct Case
    {
        std::vector<std::string> args;
        bool bNeedsNodes;
        int nExitCode;
        const char* pszMessage;
    };
    const std::vector<Case> cases = {
        {{"in.csv", "--export", "folder.pdf"}, false, 1, "it is a folder"},
        {{"--print-to", "in.csv", "folder.pdf"}, false, 1, "it is a folder"},
        {{"in.csv", "--export", "socket.png"}, false, 1, "it is a socket"},
        {{"in.csv", "--export", "lonely.csv"}, false, 1, "a FIFO that no program is reading"},
        {{"--print-to", "in.csv", "lonely.pdf"}, false, 1, "a FIFO that no program is reading"},
        {{"--print-to", "in.csv", "missing/out.pdf"}, false, 1,
            "the folder \"missing\" does not exist"},
        {{"in.csv", "--export", "missing/out.svg"}, false, 1,
            "the folder \"missing\" does not exist"},
        {{"in.csv", "--export", "null.csv"}, true, 0, ""},
        {{"in.csv", "--export", "null-link.csv"}, true, 0, ""},
        {{"--print-to", "in.csv", "null.pdf"}, true, 0, ""},
        {{"in.csv", "--export", "full.csv"}, true, 1, "No space left on device"},
        {{"--print-to", "in.csv", "full.pdf"}, true, 1, "No space left on device"},
        {{"in.csv", "--export", "block.png"}, true, 1, "it is a block device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        if (c.bNeedsNodes && !bNodes)
            continue;
        const SorvelRun run = RunIn(dir, c.args);
        EXPECT_EQ(run.nExitCode, c.nExitCode) << run.strErr;
        EXPECT_THAT(run.strErr, HasSubstr(c.pszMessage));
        if (c.nExitCode == 0) {
            EXPECT_EQ(run.strErr, "");
        }
        // Qt's own complaints stay out of it.
        EXPECT_THAT(run.strErr, Not(HasSubstr("QPainter")));
        EXPECT_THAT(run.strErr, Not(HasSubstr("Unknown error")));
    }
    EXPECT_TRUE(S_ISDIR(ModeOf(dir / "folder.pdf")));
    EXPECT_TRUE(S_ISFIFO(ModeOf(dir / "lonely.csv")));
    EXPECT_TRUE(S_ISSOCK(ModeOf(dir / "socket.png")));
    EXPECT_EQ(ReadAll(dir / "in.csv"), kSixSamples);
    if (bNodes) {
        EXPECT_TRUE(S_ISCHR(ModeOf(dir / "null.csv")));
        EXPECT_TRUE(S_ISCHR(ModeOf(dir / "full.pdf")));
        EXPECT_TRUE(S_ISBLK(ModeOf(dir / "block.png")));
        EXPECT_EQ(dir.Listing(),
            "block.png folder.pdf full.csv full.pdf in.csv lonely.csv lonely.pdf null-link.csv "
            "null.csv null.pdf socket.png");
    } else {
        std::cout << "device nodes cannot be made here: their rows were skipped\n";
        EXPECT_EQ(dir.Listing(), "folder.pdf in.csv lonely.csv lonely.pdf socket.png");
    }
    ::close(nSocket);
}

TEST(ProgramFileSafetyTest, FifoWithAReaderReceivesTheExportAndThePrint)
{
    CScratch dir;
    WriteAll(dir / "in.csv", kSixSamples);
    ASSERT_EQ(::mkfifo((dir / "out.csv").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir / "out.pdf").c_str(), 0644), 0);
    {
        FifoReader reader(dir / "out.csv");
        const SorvelRun run = RunIn(dir, {"in.csv", "--export", "out.csv"});
        EXPECT_EQ(run.nExitCode, 0) << run.strErr;
        EXPECT_EQ(reader.Finish(), kSixSamples);
    }
    {
        FifoReader reader(dir / "out.pdf");
        const SorvelRun run = RunIn(dir, {"--print-to", "in.csv", "out.pdf"});
        EXPECT_EQ(run.nExitCode, 0) << run.strErr;
        const std::string pdf = reader.Finish();
        EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
        EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    }
    EXPECT_EQ(dir.Listing(), "in.csv out.csv out.pdf");
    EXPECT_TRUE(S_ISFIFO(ModeOf(dir / "out.pdf")));
}

TEST(ProgramFileSafetyTest, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirBitsWithoutSetId)
{
    CScratch dir;
    WriteAll(dir / "in.csv", kSixSamples);
    WriteAll(dir / "old.csv", "old\n");
    ASSERT_EQ(::chmod((dir / "old.csv").c_str(), 06755), 0);
    WriteAll(dir / "old.pdf", "old\n");
    ASSERT_EQ(::chmod((dir / "old.pdf").c_str(), 01640), 0);
    struct Case
    {
        std::vector<std::string> args;
        mode_t nUmask;
        const char* pszOutput;
        mode_t nMode;
    };
    const std::vector<Case> cases = {
        {{"in.csv", "--export", "new.csv"}, 027, "new.csv", 0640},
        {{"in.csv", "--export", "new.png"}, 077, "new.png", 0600},
        {{"--print-to", "in.csv", "new.pdf"}, 027, "new.pdf", 0640},
        {{"in.csv", "--export", "old.csv"}, 077, "old.csv", 0755},
        {{"--print-to", "in.csv", "old.pdf"}, 022, "old.pdf", 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        RunOptions options = ProgramOptions(dir.Path());
        options.umask = c.nUmask;
        const SorvelRun run = RunSorvel(c.args, options);
        EXPECT_EQ(run.nExitCode, 0) << run.strErr;
        EXPECT_EQ(ModeOf(dir / c.pszOutput) & 07777, c.nMode);
    }
    EXPECT_EQ(ReadAll(dir / "old.csv"), kSixSamples);
    EXPECT_EQ(ReadAll(dir / "old.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_EQ(dir.Listing(), "in.csv new.csv new.pdf new.png old.csv old.pdf");
}

TEST(ProgramFileSafetyTest, ReadOnlyTargetIsRefusedAndKept)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "a read-only file is writable for root";
    CScratch dir;
    WriteAll(dir / "in.csv", kSixSamples);
    WriteAll(dir / "locked.pdf", "old\n");
    ASSERT_EQ(::chmod((dir / "locked.pdf").c_str(), 0444), 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             {"in.csv", "--export", "locked.pdf"}, {"--print-to", "in.csv", "locked.pdf"}}) {
        const SorvelRun run = RunIn(dir, args);
        EXPECT_EQ(run.nExitCode, 1);
        EXPECT_THAT(run.strErr, HasSubstr(std::strerror(EACCES)));
        EXPECT_EQ(ReadAll(dir / "locked.pdf"), "old\n");
    }
    EXPECT_EQ(dir.Listing(), "in.csv locked.pdf");
}

// A signal, SIGKILL included, once the new file is complete and before it is put in place:
// it has no name yet, so nothing is left whatever ends the program, and the old file stays.
// Where a named temporary is used instead (no O_TMPFILE), INT, TERM and HUP remove it.
TEST(ProgramFileSafetyTest, SignalBeforeTheRenameLeavesNoTemporaryFile)
{
    CScratch dir;
    WriteAll(dir / "in.csv", kSixSamples);
    WriteAll(dir / "out.csv", "old\n");
    struct Case
    {
        int nSignal;
        bool bNamed;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {SIGKILL, false, {"in.csv", "--export", "out.csv"}},
        {SIGKILL, false, {"--dummy", "--export", "new.png"}},
        {SIGKILL, false, {"--print-to", "in.csv", "new.pdf"}},
        {SIGTERM, false, {"in.csv", "--export", "out.csv"}},
        {SIGTERM, true, {"in.csv", "--export", "out.csv"}},
        {SIGINT, true, {"in.csv", "--export", "out.csv"}},
        {SIGHUP, true, {"--print-to", "in.csv", "new.pdf"}},
        {SIGINT, true, {"--dummy", "--export", "new.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + " " + strsignal(c.nSignal)
            + (c.bNamed ? ", named temporary" : ""));
        RunOptions options = ProgramOptions(dir.Path());
        options.environment.push_back(kStopBeforeRename);
        if (c.bNamed)
            options.environment.push_back(kNamedTemporary);
        CSorvelProcess program(c.args, options);
        ASSERT_TRUE(program.WaitUntilStopped()) << program.Finish().strErr;
        const std::string entries = dir.Listing();
        if (c.bNamed) {
            // The complete temporary file is there, hidden beside its target.
            EXPECT_EQ(entries.front(), '.') << entries;
            EXPECT_EQ(std::count(entries.begin(), entries.end(), ' '), 2) << entries;
        } else {
            EXPECT_EQ(entries, "in.csv out.csv");
        }
        ::kill(program.Pid(), c.nSignal);
        ::kill(program.Pid(), SIGCONT);
        const SorvelRun run = program.Finish();
        EXPECT_EQ(run.nSignal, c.nSignal);
        EXPECT_EQ(dir.Listing(), "in.csv out.csv");
        EXPECT_EQ(ReadAll(dir / "out.csv"), "old\n");
    }
}

// The same writes, let finish: a new file appears with the umask's bits, a replaced one keeps
// its own, and nothing else is left, by either way of making the file.
TEST(ProgramFileSafetyTest, CompletedWritesLeaveOnlyTheirTargets)
{
    for (const bool bNamed : {false, true}) {
        SCOPED_TRACE(bNamed ? "named temporary" : "unnamed file");
        CScratch dir;
        WriteAll(dir / "in.csv", kSixSamples);
        WriteAll(dir / "out.csv", "old\n");
        ASSERT_EQ(::chmod((dir / "out.csv").c_str(), 0640), 0);
        for (const std::string target : {"out.csv", "new.csv"}) {
            RunOptions options = ProgramOptions(dir.Path());
            options.umask = 027;
            if (bNamed)
                options.environment.push_back(kNamedTemporary);
            const SorvelRun run = RunSorvel({"in.csv", "--export", target}, options);
            EXPECT_EQ(run.nExitCode, 0) << run.strErr;
            EXPECT_EQ(ReadAll(dir / target), kSixSamples);
        }
        EXPECT_EQ(dir.Listing(), "in.csv new.csv out.csv");
        EXPECT_EQ(ModeOf(dir / "out.csv") & 07777, 0640u);
        EXPECT_EQ(ModeOf(dir / "new.csv") & 07777, 0640u);
    }
}

// A file made at a new target's name while the export was written: a regular file there is
// replaced whole; a link to the input that appeared there is refused, and the input stays.
TEST(ProgramFileSafetyTest, TargetThatAppearsWhileTheFileIsWrittenDecidesAtTheEnd)
{
    CScratch dir;
    WriteAll(dir / "in.csv", kSixSamples);
    struct Case
    {
        const char* pszName;
        bool bLinkToInput;
        int nExitCode;
    };
    for (const Case& c : {Case {"a regular file", false, 0}, Case {"the input", true, 1}}) {
        SCOPED_TRACE(c.pszName);
        RunOptions options = ProgramOptions(dir.Path());
        options.environment.push_back(kStopBeforeRename);
        CSorvelProcess program({"in.csv", "--export", "new.csv"}, options);
        ASSERT_TRUE(program.WaitUntilStopped()) << program.Finish().strErr;
        if (c.bLinkToInput)
            ASSERT_EQ(::link((dir / "in.csv").c_str(), (dir / "new.csv").c_str()), 0);
        else
            WriteAll(dir / "new.csv", "meanwhile\n");
        ::kill(program.Pid(), SIGCONT);
        const SorvelRun run = program.Finish();
        EXPECT_EQ(run.nExitCode, c.nExitCode) << run.strErr;
        EXPECT_EQ(ReadAll(dir / "in.csv"), kSixSamples);
        EXPECT_EQ(ReadAll(dir / "new.csv"), kSixSamples);
        if (c.bLinkToInput) {
            EXPECT_THAT(run.strErr, HasSubstr("it is the input file"));
        }
        EXPECT_EQ(dir.Listing(), "in.csv new.csv");
        ::unlink((dir / "new.csv").c_str());
    }
}

// Ctrl+C and the like end a run at once even when no temporary file exists: here the program
// is stuck writing into a FIFO whose reader takes nothing.
TEST(ProgramFileSafetyTest, SignalEndsARunStuckWritingIntoAStream)
{
    CScratch dir;
    ASSERT_EQ(::mkfifo((dir / "out.png").c_str(), 0644), 0);
    for (int nSignal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(nSignal));
        const int nReader = ::open((dir / "out.png").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(nReader, 0);
        // The FIFO shrunk to one page, which the picture (about 10 KB) is larger than: once the
        // FIFO is full, the program is waiting in its write.
        const int nCapacity = ::fcntl(nReader, F_SETPIPE_SZ, 4096);
        ASSERT_GT(nCapacity, 0);
        ASSERT_LT(nCapacity, 10000);
        RunOptions options = ProgramOptions(dir.Path());
        CSorvelProcess program({SORVEL_EXAMPLES_DIR "/sweep.csv", "--export", "out.png"}, options);
        int nQueued = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((::ioctl(nReader, FIONREAD, &nQueued) != 0 || nQueued < nCapacity)
            && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(nQueued, nCapacity) << "the program never filled the FIFO";
        ::kill(program.Pid(), nSignal);
        const SorvelRun run = program.Finish();
        ::close(nReader);
        EXPECT_EQ(run.nSignal, nSignal);
        EXPECT_EQ(dir.Listing(), "out.png");
        EXPECT_TRUE(S_ISFIFO(ModeOf(dir / "out.png")));
    }
}

TEST(ProgramFileSafetyTest, ReadoutThatCannotBeWrittenFails)
{
    CScratch dir;
    WriteAll(dir / "in.csv", kSixSamples);
    const bool bFull = MakeNode(dir / "full", S_IFCHR, 1, 7);
    const std::vector<std::string> args = {"in.csv", "--single", "2", "--readout"};
    {
        RunOptions options = ProgramOptions(dir.Path());
        options.stdoutMode = Stdout::Closed;
        const SorvelRun run = RunSorvel(args, options);
        EXPECT_EQ(run.nExitCode, 1);
        EXPECT_THAT(run.strErr,
            HasSubstr("--readout: cannot write to standard output: "
                + std::string(std::strerror(EBADF))));
    }
    {
        // With standard output closed, no file the program opens may take its place.
        RunOptions options = ProgramOptions(dir.Path());
        options.stdoutMode = Stdout::Closed;
        const SorvelRun run = RunSorvel({"in.csv", "--readout", "--export", "out.csv"}, options);
        EXPECT_EQ(run.nExitCode, 1);
        EXPECT_EQ(ReadAll(dir / "in.csv"), kSixSamples);
        EXPECT_FALSE(fs::exists(dir / "out.csv"));
    }
    if (!bFull)
        GTEST_SKIP() << "device nodes cannot be made here";
    for (const std::vector<std::string>& fullArgs :
        {args, std::vector<std::string> {"--version"}}) {
        RunOptions options = ProgramOptions(dir.Path());
        const int nFull = ::open((dir / "full").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(nFull, 0);
        options.stdoutMode = Stdout::Descriptor;
        options.nStdout = nFull;
        const SorvelRun run = RunSorvel(fullArgs, options);
        ::close(nFull);
        EXPECT_EQ(run.nExitCode, 1);
        EXPECT_THAT(run.strErr,
            HasSubstr("cannot write to standard output: " + std::string(std::strerror(ENOSPC))));
    }
}

// A relative target that open() takes, below a working folder so deep that its absolute
// name would be longer than a path may be.
TEST(ProgramFileSafetyTest, LongRelativeTargetIsWrittenAsGiven)
{
    CScratch dir;
    WriteAll(dir / "in.csv", kSixSamples);
    const std::string part(200, 'd');
    int fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 12; ++i) { // the working folder, about 2400 bytes deep
        ASSERT_EQ(::mkdirat(fd, part.c_str(), 0755), 0);
        const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
    }
    std::string relative;
    int below = ::dup(fd);
    for (int i = 0; i < 10; ++i) { // the target's folder, about 2000 bytes further
        ASSERT_EQ(::mkdirat(below, part.c_str(), 0755), 0);
        const int next = ::openat(below, part.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(below);
        below = next;
        relative += part + "/";
    }
    ::close(below);
    relative += "out.csv";
    ASSERT_LT(relative.size(), static_cast<std::size_t>(PATH_MAX));
    RunOptions options = ProgramOptions();
    options.nWorkingDirectory = fd;
    const SorvelRun run = RunSorvel({"--dummy", "--export", relative}, options);
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    const int out = ::openat(fd, relative.c_str(), O_RDONLY);
    EXPECT_GE(out, 0);
    char first[4] = {};
    EXPECT_EQ(::read(out, first, 3), 3);
    EXPECT_STREQ(first, "0\n0");
    ::close(out);
    ::close(fd);
}

// A file system that is full: the write fails with the system's reason and the old file
// stays. A small tmpfs is mounted in a mount namespace of its own (unshare), where that is
// permitted; elsewhere the test is skipped.
TEST(ProgramFileSafetyTest, FullFileSystemKeepsTheOldFile)
{
    CScratch dir;
    CScratch scripts;
    WriteAll(dir / "in.csv", kSixSamples);
    ASSERT_EQ(::mkdir((dir / "small").c_str(), 0755), 0);
    WriteAll(scripts / "full.sh",
        "cd \"$1\" || exit 1\n"
        "mount -t tmpfs -o size=64k tmpfs small 2>/dev/null || exit 77\n"
        "printf 'old\\n' > small/out.png\n"
        "head -c 1000000 /dev/zero > small/filler 2>/dev/null\n"
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=\"$1\" "
        "\"$2\" in.csv --dummy --export small/out.png 2>&1\n"
        "echo \"status=$?\"\n"
        "ls -A small | tr '\\n' ' '\n"
        "echo\n"
        "cat small/out.png\n");
    const std::string command = "unshare -m --propagation private sh " + scripts / "full.sh" + " '"
        + dir.Path() + "' '" + SORVEL_BINARY + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int nStatus = ::pclose(pipe);
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) == 77 || output.empty())
        GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_THAT(
        output, HasSubstr("cannot write \"small/out.png\": " + std::string(std::strerror(ENOSPC))));
    EXPECT_THAT(output, HasSubstr("status=1\nfiller out.png \nold\n"));
    EXPECT_EQ(dir.Listing(), "in.csv small");
}

// ---- The profile ----------------------------------------------------------------------------

// The profile as a hostile file: a run that opens windows reads the profile (--version, the print
// switches and batch runs never do), says what it skipped, and leaves a node that is not a
// regular file as it was.
TEST(ProgramProfileTest, ProfileThatIsNotARegularFileIsNeitherReadNorWritten)
{
    CScratch config;
    const std::string folder = config / "Local AppWizard-Generated Applications";
    const std::string profile = folder + "/Sorvel.conf";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    struct Case
    {
        const char* pszKind;
        bool (*make)(const std::string& folder, const std::string& profile);
        bool (*unchanged)(const std::string& profile);
    };
    const Case cases[] = {
        {"a FIFO without a writer",
            [](const std::string&, const std::string& path) {
                return ::mkfifo(path.c_str(), 0644) == 0;
            },
            [](const std::string& path) { return S_ISFIFO(ModeOf(path)); }},
        {"a link to a device node",
            [](const std::string& dir, const std::string& path) {
                return MakeNode(dir + "/zero", S_IFCHR, 1, 5)
                    && ::symlink("zero", path.c_str()) == 0;
            },
            [](const std::string& path) {
                return S_ISLNK(ModeOf(path))
                    && S_ISCHR(ModeOf(path.substr(0, path.rfind('/')) + "/zero"));
            }},
        {"a folder",
            [](const std::string&, const std::string& path) {
                return ::mkdir(path.c_str(), 0755) == 0;
            },
            [](const std::string& path) { return S_ISDIR(ModeOf(path)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszKind);
        std::error_code error;
        fs::remove_all(profile, error);
        fs::remove(folder + "/zero", error);
        if (!c.make(folder, profile)) {
            std::cout << c.pszKind << ": cannot be made here, skipped\n";
            continue;
        }
        const SorvelRun run = RunWindowedWithProfile(config, config / "missing.csv");
        EXPECT_EQ(run.nExitCode, 1) << run.strErr;
        EXPECT_THAT(run.strErr, HasSubstr("Sorvel.conf\" is not used"));
        EXPECT_THAT(run.strErr, HasSubstr("missing.csv"));
        EXPECT_TRUE(c.unchanged(profile));
    }
}

TEST(ProgramProfileTest, CorruptProfileIsReadWithinTheListsBounds)
{
    CScratch config;
    CScratch files;
    const std::string folder = config / "Local AppWizard-Generated Applications";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteAll(files / "a.csv", kSixSamples);
    // A size no list has, four entries of 20 MiB each, then two real ones past them.
    std::string text = "[RecentFiles]\nsize=2147483647\n";
    const std::string huge(20 << 20, 'x');
    for (int i = 1; i <= 2; ++i)
        text += std::to_string(i) + "\\path=/" + huge + "\n";
    text += "3\\path=" + (files / "a.csv") + "\n4\\path=/" + huge + "\n5\\path=/elsewhere.csv\n";
    WriteAll(folder + "/Sorvel.conf", text);
    const SorvelRun run = RunWindowedWithProfile(config, files / "missing.csv");
    EXPECT_EQ(run.nExitCode, 1) << run.strErr;
    EXPECT_THAT(run.strErr, HasSubstr("missing.csv"));
    // Written back as soon as it was read, with what was kept: the one entry of a path's
    // length among the list's four.
    const std::string saved = ReadAll(folder + "/Sorvel.conf");
    EXPECT_LT(saved.size(), 4096u);
    EXPECT_THAT(saved, HasSubstr("size=1\n"));
    EXPECT_THAT(saved, HasSubstr("1\\path=" + (files / "a.csv") + "\n"));
    EXPECT_THAT(saved, Not(HasSubstr("elsewhere")));
}

} // namespace
