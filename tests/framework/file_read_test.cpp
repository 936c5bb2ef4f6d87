// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading files by their names as bytes, without the window system: the names shown, the
// identity kept, and reads that wait or never end, ended through the cancel flag.
#include "ScratchFolder.h"
#include "framework/core/Archive.h"
#include "framework/core/BusyWork.h"
#include "framework/core/Document.h"
#include "framework/core/File.h"
#include "framework/core/FileName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(FileName, DisplayNamesKeepUtf8AndEscapeEveryOtherByte)
{
    const struct
    {
        std::string name;
        std::string shown;
    } cases[] = {
        {"run1.csv", "run1.csv"},
        {"caf\xC3\xA9.csv", "caf\xC3\xA9.csv"}, // é
        {"\xF0\x9F\x93\x88.csv", "\xF0\x9F\x93\x88.csv"}, // a four-byte character
        {"in\xFF.csv", "in\\xFF.csv"},
        {"in\xEF\xBF\xBD.csv", "in\xEF\xBF\xBD.csv"}, // U+FFFD itself is valid
        {"\xC3", "\\xC3"}, // cut short
        {"\xC0\xAF", "\\xC0\\xAF"}, // overlong '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"}, // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // past U+10FFFF
        {"a\nb\x7F", "a\\x0Ab\\x7F"},
        // C1 controls are valid UTF-8 but act as controls: NEL breaks lines, CSI drives a
        // terminal. U+00A0, the first character after them, stays.
        {"a\xC2\x85"
         "b",
            "a\\xC2\\x85b"},
        {"\xC2\x80\xC2\x9B"
         "2J",
            "\\xC2\\x80\\xC2\\x9B2J"},
        {"\xC2\xA0\xC2\x9F", "\xC2\xA0\\xC2\\x9F"},
        // The backslash is escaped, so no name shows as another's escape.
        {"new\\x0Aline.csv", "new\\\\x0Aline.csv"},
        {"new\nline.csv", "new\\x0Aline.csv"},
        {"\\", "\\\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfxDisplayName(c.name), c.shown) << c.shown;
}

TEST(FileName, AbsoluteNamesJoinTheCurrentFolderWithoutResolvingLinks)
{
    const std::string folder = std::filesystem::current_path().string();
    EXPECT_EQ(AfxAbsoluteName("/a/b.csv"), "/a/b.csv");
    EXPECT_EQ(AfxAbsoluteName(""), "");
    EXPECT_EQ(AfxAbsoluteName("b.csv"), folder + "/b.csv");
    EXPECT_EQ(AfxAbsoluteName("./x//../b\xFF.csv"), folder + "/x/../b\xFF.csv");
    EXPECT_EQ(AfxFileNamePart("/a/b.csv"), "b.csv");
    EXPECT_EQ(AfxFileNamePart("b.csv"), "b.csv");
}

// Names and switches are lower-cased in ASCII only: other bytes never change, whatever the
// locale. The extension is the last part's last dot on, lower-cased so.
TEST(FileName, ExtensionIsTheLastPartsLastDotInAsciiLowerCase)
{
    struct Case
    {
        const char* name;
        const char* lower;
        const char* extension;
    };
    const Case cases[] = {
        {"runs/A.CSV", "runs/a.csv", ".csv"},
        {"a.tar.Gz", "a.tar.gz", ".gz"},
        {".csv", ".csv", ".csv"},
        {"dir.d/plot", "dir.d/plot", ""},
        {"plot", "plot", ""},
        {"/PT", "/pt", ""},
        {"az@[`{09", "az@[`{09", ""},
        {"", "", ""},
        {"x.\xFF", "x.\xff", ".\xff"},
        {"\xC4\xD6.CSV", "\xC4\xD6.csv", ".csv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AfxLowerAscii(c.name), c.lower) << c.name;
        EXPECT_EQ(AfxFileExtension(c.name), c.extension) << c.name;
    }
}

// Keeps every byte Serialize is given.
class ByteDocument : public CDocument
{
public:
    void Serialize(CArchive& ar) override
    {
        for (int c; (c = ar.ReadByte()) >= 0;)
            bytes += static_cast<char>(c);
    }
    std::string bytes;
};

class FileReadTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.IsValid()); }
    void TearDown() override { AfxSetBusyRunner({}); }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
        return (m_folder / name).string();
    }

    CScratch m_scratch;
    std::filesystem::path m_folder = m_scratch.Path();
};

TEST_F(FileReadTest, IdentityNamesTheFileThroughAnyPath)
{
    const std::string path = Write("in.csv", "5\n");
    std::filesystem::create_symlink(path, m_folder / "link.csv");
    ByteDocument doc;
    EXPECT_FALSE(doc.GetFileIdentity().bKnown);
    ASSERT_TRUE(doc.OnOpenDocument((m_folder / "link.csv").c_str())) << doc.GetOpenError();
    EXPECT_EQ(doc.bytes, "5\n");
    const CFileIdentity identity = doc.GetFileIdentity();
    EXPECT_TRUE(identity.bKnown);
    EXPECT_TRUE(identity.bRegular);
    EXPECT_EQ(identity, AfxFileIdentityOf(path));
    EXPECT_EQ(identity, AfxFileIdentityOf((m_folder / "." / "in.csv").string()));
    EXPECT_NE(identity, AfxFileIdentityOf(Write("other.csv", "5\n")));
    EXPECT_FALSE(AfxFileIdentityOf((m_folder / "missing").string()).bKnown);
}

TEST_F(FileReadTest, AnEmptyNameSaysThereIsNoFileName)
{
    ByteDocument doc;
    EXPECT_FALSE(doc.OnOpenDocument(""));
    EXPECT_NE(doc.GetOpenError().find("there is no file name"), std::string::npos)
        << doc.GetOpenError();
    EXPECT_FALSE(doc.WasOpenCancelled());
}

// A runner that lets the read start on a thread of its own and then cancels it, as the
// window's Cancel button does.
void CancelWhileReading(
    const std::function<void()>& work, std::atomic<bool>& cancel, AfxBusyKind, const CString&)
{
    std::thread worker(work);
    cancel = true;
    worker.join();
}

TEST_F(FileReadTest, CancelEndsAReadThatWaitsForAWriterOrNeverEnds)
{
    const std::string fifo = (m_folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    AfxSetBusyRunner(CancelWhileReading);
    // No writer: opening does not wait, and the wait for bytes ends at the cancel.
    ByteDocument waiting;
    EXPECT_FALSE(waiting.OnOpenDocument(fifo.c_str()));
    EXPECT_TRUE(waiting.WasOpenCancelled());
    EXPECT_EQ(waiting.GetOpenError(), "");
    EXPECT_FALSE(waiting.GetFileIdentity().bRegular);

    // /dev/zero never ends; reading it is only reading, so the real device is safe to use.
    ByteDocument endless;
    EXPECT_FALSE(endless.OnOpenDocument("/dev/zero"));
    EXPECT_TRUE(endless.WasOpenCancelled());

    // A read that is over before the cancel is not cancelled.
    AfxSetBusyRunner([](const std::function<void()>& work, std::atomic<bool>&, AfxBusyKind,
                         const CString&) { work(); });
    ByteDocument whole;
    EXPECT_TRUE(whole.OnOpenDocument(Write("in.csv", "1\n2\n").c_str()));
    EXPECT_FALSE(whole.WasOpenCancelled());
    EXPECT_EQ(whole.bytes, "1\n2\n");
}

TEST_F(FileReadTest, ReadErrorsGiveTheSystemsReason)
{
    // A folder opens but cannot be read: the document says so rather than reading nothing.
    ByteDocument doc;
    EXPECT_FALSE(doc.OnOpenDocument(m_folder.c_str()));
    EXPECT_NE(doc.GetOpenError().find("it is a folder"), std::string::npos) << doc.GetOpenError();
    CFile file;
    CString reason;
    EXPECT_FALSE(file.Open((m_folder / "missing").string(), &reason));
    EXPECT_EQ(reason, "No such file or directory");
}

} // namespace
