// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/Document.h"

#include "framework/core/AfxRes.h"
#include "framework/core/Archive.h"
#include "framework/core/BusyWork.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriter.h"
#include "framework/core/View.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <new>

BEGIN_COMMAND_TABLE(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_COMMAND_TABLE()

CDocument::~CDocument()
{
    for (const auto& [nDevice, nInode] : m_protected)
        AfxReleaseWriteProtection(nDevice, nInode);
    for (CView* pView : m_views)
        pView->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const CString& title)
{
    m_strTitle = title;
    for (CView* pView : m_views)
        pView->OnDocumentTitleChanged();
}

void CDocument::SetPathName(const CString& path)
{
    m_strPathName = path;
    // A document's file is only ever read: no export or print may land on it.
    std::uint64_t nDevice = 0;
    std::uint64_t nInode = 0;
    if (path != kStandardInputName && AfxProtectFromWriting(path, &nDevice, &nInode))
        m_protected.emplace_back(nDevice, nInode);
    SetTitle(AfxDisplayName(path == kStandardInputName ? path : AfxFileNamePart(path)));
}

void CDocument::AddView(CView* pView)
{
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
        return;
    if (pView->m_pDocument && pView->m_pDocument != this)
        pView->m_pDocument->RemoveView(pView);
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    const auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
    if (m_views.empty() && m_bAutoDelete && !m_bClosing && m_pDocTemplate)
        m_pDocTemplate->DestroyDocument(this); // the last statement: this object is gone
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // Iterate over a copy and skip views that an earlier view's update removed, so that a
    // view closed on the way is never called.
    const std::vector<CView*> views = m_views;
    for (CView* pView : views) {
        if (pView == pSender || std::find(m_views.begin(), m_views.end(), pView) == m_views.end())
            continue;
        pView->OnUpdate(pSender, lHint, pHint);
    }
}

BOOL CDocument::OnNewDocument()
{
    m_strPathName.clear();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    m_strOpenError.clear();
    m_bOpenCancelled = false;
    m_fileIdentity = {};
    const CString name = lpszPathName ? lpszPathName : "";
    if (name.empty()) {
        m_strOpenError = "Cannot open a file: there is no file name (the name given is empty).";
        return FALSE;
    }
    const CString shown = AfxDisplayName(name);
    CFile file;
    CString reason;
    const bool bOpened
        = name == kStandardInputName ? file.OpenStandardInput(&reason) : file.Open(name, &reason);
    if (!bOpened) {
        m_strOpenError = "Cannot open \"" + shown + "\": " + reason + ".";
        return FALSE;
    }
    if (file.IsFolder()) {
        m_strOpenError = "Cannot open \"" + shown + "\": it is a folder, not a file.";
        return FALSE;
    }
    m_fileIdentity = file.GetIdentity();
    // By the file itself: its name may be too long made absolute, or be standard input.
    AfxProtectFromWriting(m_fileIdentity.nDevice, m_fileIdentity.nInode);
    m_protected.emplace_back(m_fileIdentity.nDevice, m_fileIdentity.nInode);
    return LoadFromFile(file, shown);
}

BOOL CDocument::LoadFromFile(CFile& file, const CString& shown)
{
    BOOL bLoaded = FALSE;
    std::atomic<bool> cancel {false};
    // Runs on the runner's thread, which touches nothing else of the document meanwhile.
    const auto work = [&] {
        const auto fail = [&](const CString& reason) {
            m_strOpenError = "Cannot read \"" + shown + "\": " + reason;
            bLoaded = FALSE;
        };
        try {
            CArchive ar(file);
            if (ar.ReadByte() < 0) {
                bLoaded = TRUE; // an empty file is not handed to Serialize
                return;
            }
            ar.UnreadByte();
            Serialize(ar);
            bLoaded = TRUE;
        } catch (const CArchiveCancelled&) {
            m_bOpenCancelled = true;
        } catch (const CArchiveException& e) {
            fail(CString(e.what()) + ".");
        } catch (const std::bad_alloc&) {
            m_strOpenError = "Cannot open \"" + shown + "\": out of memory.";
        } catch (const std::exception& e) {
            fail(CString(e.what()) + ".");
        }
    };
    // Only a runner can cancel: without one the read waits as a filter does (CFile::Read).
    if (AfxHasBusyRunner())
        file.SetCancelFlag(&cancel);
    AfxRunBusyWork(work, cancel, AfxBusyKind::Reading, shown);
    file.SetCancelFlag(nullptr);
    return bLoaded;
}

BOOL CDocument::LoadFromStream(std::istream& stream, LPCTSTR lpszName)
{
    m_strOpenError.clear();
    const auto fail = [this, lpszName](const char* prefix, const char* reason) {
        m_strOpenError
            = CString(prefix) + " \"" + AfxDisplayName(lpszName ? lpszName : "") + "\": " + reason;
        return FALSE;
    };
    const char* const notToItsEnd = "the file could not be read to its end.";
    if (!stream)
        return fail("Cannot read", notToItsEnd);
    try {
        if (stream.peek() == std::istream::traits_type::eof()) {
            if (stream.bad())
                return fail("Cannot read", notToItsEnd);
            return TRUE; // an empty file is not handed to Serialize
        }
        CArchive ar(stream);
        Serialize(ar);
    } catch (const CArchiveException&) {
        return fail("Cannot read", notToItsEnd);
    } catch (const std::ios_base::failure&) {
        // Only a stream with exceptions enabled throws this, from its first peek.
        return fail("Cannot read", notToItsEnd);
    } catch (const std::bad_alloc&) {
        return fail("Cannot open", "out of memory.");
    }
    return TRUE;
}

void CDocument::Serialize(CArchive&) { }

void CDocument::OnCloseDocument()
{
    m_bClosing = true;
    // Closing a frame removes its view from m_views.
    while (!m_views.empty()) {
        CView* pView = m_views.front();
        pView->CloseParentFrame();
        if (!m_views.empty() && m_views.front() == pView)
            RemoveView(pView);
    }
    m_bClosing = false;
    if (m_bAutoDelete && m_pDocTemplate)
        m_pDocTemplate->DestroyDocument(this); // the last statement: this object is gone
}

void CDocument::OnFileClose()
{
    OnCloseDocument();
}

void CDocTemplate::DestroyDocument(CDocument* pDoc)
{
    delete pDoc;
}
