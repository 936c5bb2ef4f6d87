// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScratchFolder.h"
#include "TestStreamBufs.h"
#include "framework/core/AfxRes.h"
#include "framework/core/Archive.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/FileWriter.h"
#include "framework/core/FileWriterSeam.h"
#include "framework/core/Resources.h"
#include "framework/core/View.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---- CArchive ----

std::string Bytes(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 37 + 11) % 256);
    return bytes;
}

// Every byte in order and unsigned, then the end for good, whatever the size against the
// archive's 4096-byte buffer.
TEST(Archive, ReadsEveryByteThenTheEnd)
{
    for (const std::size_t n : {0u, 1u, 4095u, 4096u, 4097u, 8192u, 10000u}) {
        const std::string bytes = Bytes(n);
        std::istringstream in(bytes);
        CArchive ar(in);
        EXPECT_TRUE(ar.IsLoading());
        EXPECT_FALSE(ar.IsStoring());
        std::string read;
        for (int c; (c = ar.ReadByte()) != -1;) {
            ASSERT_GE(c, 0);
            ASSERT_LE(c, 255);
            read += static_cast<char>(c);
        }
        EXPECT_EQ(read, bytes) << n;
        EXPECT_EQ(ar.ReadByte(), -1);
        EXPECT_EQ(ar.ReadByte(), -1);
    }
}

// A byte given back is read again, also when it was the first of a new buffer or the last
// of the old one.
TEST(Archive, UnreadByteAcrossTheBufferBoundary)
{
    const std::string bytes = Bytes(9000);
    for (const std::size_t k : {1u, 4095u, 4096u, 4097u, 8192u, 8193u, 9000u}) {
        std::istringstream in(bytes);
        CArchive ar(in);
        int last = -1;
        for (std::size_t i = 0; i < k; ++i)
            last = ar.ReadByte();
        ar.UnreadByte();
        EXPECT_EQ(ar.ReadByte(), last) << k;
        EXPECT_EQ(ar.ReadByte(), k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : -1) << k;
    }
}

// A stream that fails, at once or part of the way, with or without stream exceptions, makes
// the archive throw before it ever reports the end; it never hands out a byte it was not given.
TEST(Archive, FailingStreamsThrow)
{
    for (const std::uint64_t failAt : {0u, 10u, 4096u, 5000u}) {
        for (const bool bExceptions : {false, true}) {
            ScriptedStreamBuf buf("abc", 10000, "", failAt);
            std::istream in(&buf);
            if (bExceptions)
                in.exceptions(std::ios::badbit);
            CArchive ar(in);
            std::uint64_t taken = 0;
            bool bEnd = false;
            try {
                while (ar.ReadByte() != -1)
                    ++taken;
                bEnd = true;
            } catch (const CArchiveException&) {
            }
            EXPECT_FALSE(bEnd) << failAt;
            EXPECT_LE(taken, failAt);
        }
    }
}

// A stream already failed is a read error, not an empty file.
TEST(Archive, StreamAlreadyFailed)
{
    std::istringstream in("123");
    in.setstate(std::ios::failbit);
    CArchive ar(in);
    EXPECT_THROW(ar.ReadByte(), CArchiveException);
}

TEST(Archive, StoringArchiveHasNothingToRead)
{
    CArchive ar;
    EXPECT_TRUE(ar.IsStoring());
    EXPECT_FALSE(ar.IsLoading());
    EXPECT_EQ(ar.ReadByte(), -1);
}

// ---- CDocument and CView ----

// Appends "name:event" to a shared log.
class LogView : public CView
{
public:
    LogView(std::vector<std::string>& log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    void OnDraw(CDC*) override { }
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        m_log.push_back(m_name + ":update");
        lastSender = pSender;
        lastHint = lHint;
        lastHintObject = pHint;
        if (onUpdate)
            onUpdate();
    }
    void OnDocumentTitleChanged() override { m_log.push_back(m_name + ":title"); }
    void CloseParentFrame() override
    {
        m_log.push_back(m_name + ":close");
        CView::CloseParentFrame();
    }

    CView* lastSender = nullptr;
    LPARAM lastHint = 0;
    CObject* lastHintObject = nullptr;
    std::function<void()> onUpdate;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Tells when it is destroyed and what Serialize saw.
class LogDocument : public CDocument
{
public:
    explicit LogDocument(bool* pDestroyed = nullptr)
        : m_pDestroyed(pDestroyed)
    {
    }
    ~LogDocument() override
    {
        if (m_pDestroyed)
            *m_pDestroyed = true;
    }
    void Serialize(CArchive& ar) override
    {
        ++serializeCalls;
        loading = ar.IsLoading() != FALSE;
        for (int c; (c = ar.ReadByte()) != -1;)
            content += static_cast<char>(c);
    }
    int serializeCalls = 0;
    bool loading = false;
    std::string content;

private:
    bool* m_pDestroyed;
};

class CountingTemplate : public CDocTemplate
{
public:
    CDocument* OpenDocumentFile(LPCTSTR, BOOL) override { return nullptr; }
    void RemoveDocument(CDocument* pDoc) override { removed.push_back(pDoc); }
    std::vector<CDocument*> removed;
};

TEST(Document, ViewsInOrderOnceEach)
{
    std::vector<std::string> log;
    LogView a(log, "a"), b(log, "b"), c(log, "c");
    {
        LogDocument doc;
        doc.m_bAutoDelete = FALSE;
        doc.AddView(&a);
        doc.AddView(&b);
        doc.AddView(&a);
        doc.AddView(nullptr);
        doc.AddView(&c);
        EXPECT_EQ(doc.GetViews(), (std::vector<CView*> {&a, &b, &c}));
        EXPECT_EQ(a.GetDocument(), &doc);

        // A view moves: it leaves its old document.
        LogDocument other;
        other.m_bAutoDelete = FALSE;
        other.AddView(&b);
        EXPECT_EQ(doc.GetViews(), (std::vector<CView*> {&a, &c}));
        EXPECT_EQ(b.GetDocument(), &other);
        other.RemoveView(&b);
        EXPECT_EQ(b.GetDocument(), nullptr);
    }
    // A destroyed document leaves no dangling pointer in its views.
    EXPECT_EQ(a.GetDocument(), nullptr);
    EXPECT_EQ(c.GetDocument(), nullptr);
}

TEST(Document, UpdateAllViewsRunsEveryViewButTheSenderInOrder)
{
    std::vector<std::string> log;
    LogView a(log, "a"), b(log, "b"), c(log, "c");
    LogDocument doc;
    doc.m_bAutoDelete = FALSE;
    for (LogView* v : {&a, &b, &c})
        doc.AddView(v);
    CObject hint;
    doc.UpdateAllViews(&b, 42, &hint);
    EXPECT_EQ(log, (std::vector<std::string> {"a:update", "c:update"}));
    EXPECT_EQ(a.lastSender, &b);
    EXPECT_EQ(c.lastHint, 42);
    EXPECT_EQ(c.lastHintObject, &hint);

    log.clear();
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(log, (std::vector<std::string> {"a:update", "b:update", "c:update"}));
    EXPECT_EQ(b.lastHint, 0);
    EXPECT_EQ(b.lastHintObject, nullptr);
    for (LogView* v : {&a, &b, &c})
        doc.RemoveView(v);
}

// A view that closes a later view during its update: the closed one is not called.
TEST(Document, UpdateSkipsViewsClosedOnTheWay)
{
    std::vector<std::string> log;
    LogView a(log, "a"), c(log, "c");
    auto pB = std::make_unique<LogView>(log, "b");
    LogDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.AddView(&a);
    doc.AddView(pB.get());
    doc.AddView(&c);
    a.onUpdate = [&] { pB.reset(); };
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(log, (std::vector<std::string> {"a:update", "c:update"}));
    EXPECT_EQ(doc.GetViews(), (std::vector<CView*> {&a, &c}));
    doc.RemoveView(&a);
    doc.RemoveView(&c);
}

TEST(Document, InitialUpdateIsAnUpdateWithoutSender)
{
    std::vector<std::string> log;
    LogView a(log, "a");
    a.OnInitialUpdate();
    EXPECT_EQ(log, (std::vector<std::string> {"a:update"}));
    EXPECT_EQ(a.lastSender, nullptr);
}

TEST(Document, TitleAndPath)
{
    std::vector<std::string> log;
    LogView a(log, "a"), b(log, "b");
    LogDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.SetTitle("Tavin1");
    EXPECT_EQ(doc.GetTitle(), "Tavin1");
    EXPECT_EQ(log, (std::vector<std::string> {"a:title", "b:title"}));

    const std::pair<const char*, const char*> paths[] = {
        {"/home/lab/run1.csv", "run1.csv"},
        {"run2.csv", "run2.csv"},
        {"/data.old/x", "x"},
    };
    for (const auto& [path, title] : paths) {
        doc.SetPathName(path);
        EXPECT_EQ(doc.GetPathName(), path);
        EXPECT_EQ(doc.GetTitle(), title);
    }
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_FALSE(doc.IsModified());
    doc.RemoveView(&a);
    doc.RemoveView(&b);
}

TEST(Document, LastViewRemovedDestroysAnAutoDeletingDocument)
{
    std::vector<std::string> log;
    bool bDestroyed = false;
    CountingTemplate docTemplate;
    auto* pDoc = new LogDocument(&bDestroyed);
    pDoc->SetDocTemplate(&docTemplate);
    LogView a(log, "a");
    auto pB = std::make_unique<LogView>(log, "b");
    pDoc->AddView(&a);
    pDoc->AddView(pB.get());
    pDoc->RemoveView(&a);
    EXPECT_FALSE(bDestroyed);
    pB.reset(); // a view's destruction removes it
    EXPECT_TRUE(bDestroyed);
    EXPECT_EQ(docTemplate.removed, (std::vector<CDocument*> {pDoc}));

    bool bKept = false;
    LogDocument kept(&bKept);
    kept.m_bAutoDelete = FALSE;
    kept.SetDocTemplate(&docTemplate);
    kept.AddView(&a);
    kept.RemoveView(&a);
    EXPECT_FALSE(bKept);

    // Without a template the document belongs to whoever made it: it never destroys itself.
    bool bOrphanGone = false;
    LogDocument orphan(&bOrphanGone);
    ASSERT_TRUE(orphan.m_bAutoDelete);
    orphan.AddView(&a);
    orphan.RemoveView(&a);
    EXPECT_FALSE(bOrphanGone);
    orphan.OnCloseDocument();
    EXPECT_FALSE(bOrphanGone);
}

// Closing a document closes every view's frame once, in order, then destroys it once.
TEST(Document, CloseDocumentClosesEveryViewThenDestroysIt)
{
    std::vector<std::string> log;
    bool bDestroyed = false;
    CountingTemplate docTemplate;
    auto* pDoc = new LogDocument(&bDestroyed);
    pDoc->SetDocTemplate(&docTemplate);
    LogView a(log, "a"), b(log, "b"), c(log, "c");
    for (LogView* v : {&a, &b, &c})
        pDoc->AddView(v);
    // The File Close command reaches CDocument's own table.
    CCmdUI ui(ID_FILE_CLOSE);
    EXPECT_TRUE(pDoc->OnCmdMsg(ID_FILE_CLOSE, &ui));
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_TRUE(pDoc->OnCmdMsg(ID_FILE_CLOSE, nullptr));
    EXPECT_TRUE(bDestroyed);
    EXPECT_EQ(log, (std::vector<std::string> {"a:close", "b:close", "c:close"}));
    EXPECT_EQ(docTemplate.removed.size(), 1u);
    for (LogView* v : {&a, &b, &c})
        EXPECT_EQ(v->GetDocument(), nullptr);
}

// A view whose frame closing destroys the view (as real frames do).
class SelfDestroyingView : public CView
{
public:
    void OnDraw(CDC*) override { }
    void CloseParentFrame() override { delete this; }
};

TEST(Document, CloseDocumentWhenFramesDestroyTheirViews)
{
    bool bDestroyed = false;
    CountingTemplate docTemplate;
    auto* pDoc = new LogDocument(&bDestroyed);
    pDoc->SetDocTemplate(&docTemplate);
    pDoc->AddView(new SelfDestroyingView);
    pDoc->AddView(new SelfDestroyingView);
    pDoc->OnCloseDocument();
    EXPECT_TRUE(bDestroyed);
}

// A file of the given bytes in a folder of its own.
class TempFile
{
public:
    explicit TempFile(const std::string& bytes) { m_scratch.Write("in.csv", bytes); }
    std::string Path() const { return m_scratch / "in.csv"; }

private:
    CScratch m_scratch;
};

TEST(Document, OpenDocumentHandsTheFileToSerialize)
{
    const TempFile file(Bytes(5000));
    LogDocument doc;
    EXPECT_TRUE(doc.OnOpenDocument(file.Path().c_str())) << doc.GetOpenError();
    EXPECT_EQ(doc.serializeCalls, 1);
    EXPECT_TRUE(doc.loading);
    EXPECT_EQ(doc.content, Bytes(5000));
    EXPECT_EQ(doc.GetOpenError(), "");
}

// A document's file is never written while a document holds it, by whichever of its names;
// once the last document of it is gone, it is a file like any other again (and its inode, were
// the file removed, could be a new file's).
TEST(Document, ItsFileIsProtectedFromWritingWhileADocumentHoldsIt)
{
    const TempFile file("1\n2\n");
    const auto writable = [&file] {
        CFileWriter writer;
        CString error;
        return writer.Open(file.Path(), &error) != FALSE;
    };
    ASSERT_TRUE(writable());
    auto first = std::make_unique<LogDocument>();
    ASSERT_TRUE(first->OnOpenDocument(file.Path().c_str()));
    first->SetPathName(file.Path());
    auto second = std::make_unique<LogDocument>();
    ASSERT_TRUE(second->OnOpenDocument(file.Path().c_str()));
    EXPECT_FALSE(writable());
    first.reset();
    EXPECT_FALSE(writable()) << "the second document still holds the file";
    second.reset();
    EXPECT_TRUE(writable());
}

TEST(Document, EmptyFileIsNotSerialized)
{
    const TempFile file("");
    LogDocument doc;
    EXPECT_TRUE(doc.OnOpenDocument(file.Path().c_str()));
    EXPECT_EQ(doc.serializeCalls, 0);
}

TEST(Document, OpenFailuresNameTheFile)
{
    const CScratch scratch;
    for (const std::string& path : {scratch / "missing.csv", scratch.Path()}) {
        LogDocument doc;
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str())) << path;
        EXPECT_EQ(doc.serializeCalls, 0);
        EXPECT_NE(doc.GetOpenError().find("\"" + path + "\""), std::string::npos)
            << doc.GetOpenError();
    }
    LogDocument doc;
    EXPECT_FALSE(doc.OnOpenDocument(nullptr));
}

TEST(Document, LoadFromAFailingStream)
{
    for (const std::uint64_t failAt : {0u, 100u, 6000u}) {
        ScriptedStreamBuf buf("x", 10000, "", failAt);
        std::istream in(&buf);
        LogDocument doc;
        EXPECT_FALSE(doc.LoadFromStream(in, "/lab/broken.csv")) << failAt;
        EXPECT_NE(doc.GetOpenError().find("/lab/broken.csv"), std::string::npos);
    }
    std::istringstream failed("abc");
    failed.setstate(std::ios::failbit);
    LogDocument doc;
    EXPECT_FALSE(doc.LoadFromStream(failed, "x"));
    EXPECT_EQ(doc.serializeCalls, 0);
}

// ---- Command tables ----

class BaseTarget : public CCmdTarget
{
public:
    std::string log;
    void OnA() { log += "base-a "; }
    void OnB() { log += "base-b "; }
    void OnUpdateB(CCmdUI* pCmdUI)
    {
        log += "base-update-b ";
        pCmdUI->Enable(FALSE);
    }
    void OnC() { log += "base-c "; }

    DECLARE_COMMAND_TABLE()
};

BEGIN_COMMAND_TABLE(BaseTarget, CCmdTarget)
ON_COMMAND(1, OnA)
ON_COMMAND_AND_UPDATE(2, OnB, OnUpdateB)
ON_COMMAND(3, OnC)
END_COMMAND_TABLE()

class DerivedTarget : public BaseTarget
{
public:
    void OnDerivedA() { log += "derived-a "; }
    void OnUpdateDerivedC(CCmdUI* pCmdUI)
    {
        log += "derived-update-c ";
        pCmdUI->SetRadio(TRUE);
    }
    void OnUpdateD(CCmdUI*) { log += "derived-update-d "; }

    DECLARE_COMMAND_TABLE()
};

BEGIN_COMMAND_TABLE(DerivedTarget, BaseTarget)
ON_COMMAND(1, OnDerivedA)
ON_UPDATE_COMMAND_UI(3, OnUpdateDerivedC)
ON_UPDATE_COMMAND_UI(4, OnUpdateD)
END_COMMAND_TABLE()

struct DispatchCase
{
    UINT nID;
    bool update;
    bool handled;
    const char* log;
    bool enabled; // for updates: what the element shows afterwards
};

TEST(CommandTable, DispatchThroughTheBaseChain)
{
    const DispatchCase cases[] = {
        {1, false, true, "derived-a ", false}, // the derived entry hides the base's
        {1, true, true, "", true}, // a command without update enables
        {2, false, true, "base-b ", false}, // reached through the base
        {2, true, true, "base-update-b ", false},
        {3, false, true, "base-c ", false}, // an update-only entry does not take the command
        {3, true, true, "derived-update-c ", false},
        {4, false, false, "", false}, // update only: nothing executes
        {4, true, true, "derived-update-d ", false},
        {5, false, false, "", false},
        {5, true, false, "", false},
        {0, false, false, "", false}, // the table's terminator matches nothing
        {0, true, false, "", false},
    };
    for (const DispatchCase& c : cases) {
        DerivedTarget target;
        CCmdUI ui(c.nID);
        const BOOL handled = target.OnCmdMsg(c.nID, c.update ? &ui : nullptr);
        EXPECT_EQ(handled != FALSE, c.handled) << c.nID << (c.update ? " update" : "");
        EXPECT_EQ(target.log, c.log) << c.nID << (c.update ? " update" : "");
        if (c.update) {
            EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.nID;
        }
    }
    CCmdTarget plain;
    EXPECT_FALSE(plain.OnCmdMsg(1, nullptr));
}

// ---- Resources and the application registry ----

TEST(Resources, ProgramStringsFirstThenTheLayersOwn)
{
    CResourceSet resources;
    resources.strings[ID_FILE_NEW] = "Make a sample document\nNew";
    resources.strings[32771] = "Cursor selects single graph value.";
    AfxSetResources(resources);
    EXPECT_EQ(AfxLoadString(ID_FILE_NEW), "Make a sample document\nNew");
    EXPECT_EQ(AfxLoadString(32771), "Cursor selects single graph value.");
    EXPECT_EQ(AfxLoadString(AFX_IDS_IDLEMESSAGE), "Ready");
    EXPECT_EQ(AfxLoadString(ID_FILE_OPEN), "Open an existing document\nOpen");
    EXPECT_EQ(AfxLoadString(12345), "");
    resources.strings.clear(); // the layer keeps its own copy
    EXPECT_EQ(AfxGetResources().strings.size(), 2u);
    AfxSetResources({});
    EXPECT_EQ(AfxLoadString(ID_FILE_NEW), "Create a new document\nNew");
}

// ---- The file writer's seam ----

// A seam that looks at the target's folder at the moment before the rename.
class CLookingSeam : public CFileWriterSeam
{
public:
    CLookingSeam(const CScratch& scratch, bool bNamed)
        : m_scratch(scratch)
        , m_bNamed(bNamed)
    {
    }
    void BeforeRename() override { seen.push_back(m_scratch.Listing()); }
    bool UseNamedTemporary() override { return m_bNamed; }
    std::vector<std::string> seen;

private:
    const CScratch& m_scratch;
    bool m_bNamed;
};

// The writer asks the seam a test sets, once a commit, at the moment before the rename: the
// unnamed file has no name there yet, the named temporary one has its hidden name; afterwards
// the target alone is left. Without a seam it writes as the program does.
TEST(FileWriterSeam, IsAskedOnceACommitJustBeforeTheRename)
{
    CScratch scratch;
    ASSERT_TRUE(scratch.IsValid());
    const CString target = scratch / "out.csv";
    for (const bool bNamed : {false, true}) {
        SCOPED_TRACE(bNamed ? "named temporary" : "unnamed file");
        CLookingSeam seam(scratch, bNamed);
        CFileWriterSeam* pPrevious = AfxSetFileWriterSeam(&seam);
        CString error;
        EXPECT_TRUE(AfxWriteWholeFile(target, "1\n", 2, &error)) << error;
        EXPECT_TRUE(AfxWriteWholeFile(target, "2\n", 2, &error)) << error;
        EXPECT_EQ(AfxSetFileWriterSeam(pPrevious), &seam);
        ASSERT_EQ(seam.seen.size(), 2u);
        for (const std::string& listing : seam.seen) {
            if (bNamed)
                EXPECT_TRUE(listing.rfind(".out.csv.", 0) == 0) << listing;
            else
                EXPECT_TRUE(listing == "" || listing == "out.csv") << listing;
        }
        EXPECT_EQ(scratch.Listing(), "out.csv");
        EXPECT_EQ(scratch.Read("out.csv"), "2\n");
        ASSERT_EQ(::unlink(target.c_str()), 0);
    }
    CString error;
    EXPECT_TRUE(AfxWriteWholeFile(target, "3\n", 2, &error)) << error;
    EXPECT_EQ(scratch.Listing(), "out.csv");
}

} // namespace
