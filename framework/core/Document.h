// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/CmdTarget.h"
#include "framework/core/File.h"

#include <cstdint>
#include <iosfwd>
#include <utility>
#include <vector>

class CArchive;
class CDocTemplate;
class CView;

// A document: data shown by one or more views. Plain C++. It is never marked modified, so
// nothing asks to save it; closing its last view destroys it.
class CDocument : public CCmdTarget
{
public:
    CDocument() = default;
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const CString& GetTitle() const { return m_strTitle; }
    // Stores the title and tells every view, so that window captions show it.
    virtual void SetTitle(const CString& title);
    // The full path of the file the document was opened from, as bytes; empty for a new
    // document. For showing and remembering: the file was opened by the name as given.
    const CString& GetPathName() const { return m_strPathName; }
    // Stores the path, sets the title to its file-name part, shown readably
    // (AfxDisplayName), and protects the file from every write of the program
    // (AfxProtectFromWriting) while the document lives.
    virtual void SetPathName(const CString& path);
    // The device and inode of the file the document was read from (bKnown false for a new
    // document), so that nothing writes over its own input, whatever name it uses.
    const CFileIdentity& GetFileIdentity() const { return m_fileIdentity; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void SetDocTemplate(CDocTemplate* pTemplate) { m_pDocTemplate = pTemplate; }

    // Views in the order they were added.
    const std::vector<CView*>& GetViews() const { return m_views; }
    void AddView(CView* pView);
    // Removes a view; removing the last one has the template destroy an auto-deleting
    // document (nothing of it may be touched afterwards).
    void RemoveView(CView* pView);
    // Runs OnUpdate of every view but pSender, in order, before returning.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // Initialises a new document; FALSE aborts its creation.
    virtual BOOL OnNewDocument();
    // Opens the file by its name exactly as given (bytes; a relative name stays relative;
    // kStandardInputName, "-", is standard input) and
    // loads it through Serialize with a loading archive; a file of zero bytes is not handed to
    // Serialize. The read goes through the busy runner (AfxRunBusyWork), which may offer to
    // cancel it. FALSE, with GetOpenError() telling why, when the name is empty or the file
    // cannot be opened or read, and with WasOpenCancelled() and no message when the read was
    // cancelled; the document's contents are then undefined and the caller discards it.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Whether the last OnOpenDocument ended because its read was cancelled.
    BOOL WasOpenCancelled() const { return m_bOpenCancelled ? TRUE : FALSE; }
    // Loads the document from an open stream as OnOpenDocument does once it has opened the
    // file: an empty stream is not handed to Serialize. FALSE, with GetOpenError() naming
    // lpszName, when the stream cannot be read to its end or memory runs out.
    BOOL LoadFromStream(std::istream& stream, LPCTSTR lpszName);
    // Why the last OnOpenDocument or LoadFromStream failed, as a sentence naming the file.
    const CString& GetOpenError() const { return m_strOpenError; }
    // Loads or stores the document's contents.
    virtual void Serialize(CArchive& ar);
    // Closes every window of the document, then destroys it.
    virtual void OnCloseDocument();
    BOOL IsModified() const { return FALSE; }

    // Whether the document goes when its last view goes (TRUE by default): its template, which
    // owns it, destroys it. A document without a template belongs to whoever made it and is
    // never destroyed by itself.
    BOOL m_bAutoDelete = TRUE;

    DECLARE_COMMAND_TABLE()
protected:
    // ID_FILE_CLOSE.
    void OnFileClose();

private:
    CString m_strTitle;
    CString m_strPathName;
    BOOL LoadFromFile(CFile& file, const CString& shown);

    CString m_strOpenError;
    bool m_bOpenCancelled = false;
    CFileIdentity m_fileIdentity;
    // The files this document keeps from being written, released with it.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_protected;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
    bool m_bClosing = false;
};
