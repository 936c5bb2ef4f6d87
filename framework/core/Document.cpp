// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Document.h"

#include "framework/AfxRes.h"
#include "framework/Archive.h"
#include "framework/DocTemplate.h"
#include "framework/FileWriter.h"
#include "framework/View.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <new>
#include <sys/stat.h>

BEGIN_COMMAND_TABLE(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_COMMAND_TABLE()

CDocument::~CDocument()
{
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
    AfxProtectFromWriting(path);
    const std::size_t slash = path.find_last_of('/');
    SetTitle(slash == CString::npos ? path : path.substr(slash + 1));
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
    if (m_views.empty() && m_bAutoDelete && !m_bClosing)
        delete this;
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
    const CString path = lpszPathName ? lpszPathName : "";
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0) {
        m_strOpenError = "Cannot open \"" + path + "\": " + std::strerror(errno) + ".";
        return FALSE;
    }
    if (S_ISDIR(info.st_mode)) {
        m_strOpenError = "Cannot open \"" + path + "\": it is a folder, not a file.";
        return FALSE;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        m_strOpenError = "Cannot open \"" + path + "\": " + std::strerror(errno) + ".";
        return FALSE;
    }
    return LoadFromStream(file, path.c_str());
}

BOOL CDocument::LoadFromStream(std::istream& stream, LPCTSTR lpszName)
{
    m_strOpenError.clear();
    const auto fail = [this, lpszName](const char* prefix, const char* reason) {
        m_strOpenError = CString(prefix) + " \"" + (lpszName ? lpszName : "") + "\": " + reason;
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
    if (m_bAutoDelete)
        delete this;
}

void CDocument::OnFileClose()
{
    OnCloseDocument();
}
