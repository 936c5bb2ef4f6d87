// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/MultiDocTemplate.h"

#include "framework/MDIChildWnd.h"
#include "framework/MDIFrameWnd.h"
#include "framework/WinApp.h"
#include "framework/core/Document.h"
#include "framework/core/FileName.h"
#include "framework/core/Resources.h"
#include "framework/core/View.h"
#include "framework/qt/QtMenu.h"

#include <algorithm>

CMultiDocTemplate::CMultiDocTemplate(
    UINT nIDResource, DocumentMaker makeDocument, FrameMaker makeFrame, ViewMaker makeView)
    : m_nIDResource(nIDResource)
    , m_makeDocument(std::move(makeDocument))
    , m_makeFrame(std::move(makeFrame))
    , m_makeView(std::move(makeView))
    , m_reportError(
          [](const CString& message) { AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION); })
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open go with their windows; a document without one is deleted here.
    const std::vector<CDocument*> documents = m_documents;
    for (CDocument* pDoc : documents) {
        if (std::find(m_documents.begin(), m_documents.end(), pDoc) == m_documents.end())
            continue;
        pDoc->m_bAutoDelete = FALSE;
        for (CMDIChildWnd* pFrame : FramesOf(pDoc))
            pFrame->DestroyWindow();
        DestroyDocument(pDoc);
    }
}

CString CMultiDocTemplate::GetDocString(int nField) const
{
    const CString text = AfxLoadString(m_nIDResource);
    std::size_t nStart = 0;
    for (int i = 0; i < nField; ++i) {
        nStart = text.find('\n', nStart);
        if (nStart == CString::npos)
            return {};
        ++nStart;
    }
    return text.substr(nStart, text.find('\n', nStart) - nStart);
}

CMenu* CMultiDocTemplate::GetSharedMenu() const
{
    if (!m_pSharedMenu) {
        const CResourceSet& resources = AfxGetResources();
        const auto it = resources.menus.find(m_nIDResource);
        if (it == resources.menus.end())
            return nullptr;
        m_pSharedMenu = std::make_unique<CQtMenu>(it->second);
    }
    return m_pSharedMenu.get();
}

std::vector<CMDIChildWnd*> CMultiDocTemplate::FramesOf(const CDocument* pDoc) const
{
    std::vector<CMDIChildWnd*> frames;
    const CWinApp* pApp = AfxGetApp();
    const auto* pMainFrame = pApp ? dynamic_cast<const CMDIFrameWnd*>(pApp->m_pMainWnd) : nullptr;
    if (!pMainFrame)
        return frames;
    for (CMDIChildWnd* pFrame : pMainFrame->GetChildren()) {
        if (pFrame->GetActiveDocument() == pDoc)
            frames.push_back(pFrame);
    }
    return frames;
}

CMDIChildWnd* CMultiDocTemplate::CreateNewFrame(CDocument* pDoc)
{
    CWinApp* pApp = AfxGetApp();
    CWnd* pMainWnd = pApp ? pApp->m_pMainWnd : nullptr;
    if (!pDoc || !pMainWnd || !m_makeFrame)
        return nullptr;
    std::unique_ptr<CMDIChildWnd> pFrame = m_makeFrame();
    if (!pFrame)
        return nullptr;
    pFrame->SetSharedMenu(GetSharedMenu());
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_newView = m_makeView;
    // A failure half-way must not take the document with its view.
    const BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    const BOOL bLoaded = pFrame->LoadFrame(
        m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, pMainWnd, &context);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!bLoaded)
        return nullptr;
    // The window owns the frame from now on.
    return pFrame.release();
}

CView* CMultiDocTemplate::CreateWindowlessView(CDocument* pDoc)
{
    std::unique_ptr<CView> pView = m_makeView ? m_makeView() : nullptr;
    if (!pView)
        return nullptr;
    CView* pMade = pView.get();
    m_windowlessViews.emplace_back(pDoc, std::move(pView));
    pDoc->AddView(pMade);
    return pMade;
}

void CMultiDocTemplate::InitialUpdateFrame(CMDIChildWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    if (pFrame)
        pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    std::unique_ptr<CDocument> pOwned = m_makeDocument ? m_makeDocument() : nullptr;
    if (!pOwned)
        return nullptr;
    CDocument* pDoc = pOwned.get();
    pDoc->SetDocTemplate(this);
    m_documents.push_back(pDoc);
    m_owned.push_back(std::move(pOwned));

    // The file is read before any window exists, so that a failed or cancelled read leaves
    // nothing behind: the document is destroyed, which takes it out of m_documents.
    if (lpszPathName != nullptr) {
        m_bLastOpenCancelled = false;
        if (!pDoc->OnOpenDocument(lpszPathName)) {
            m_bLastOpenCancelled = pDoc->WasOpenCancelled() != FALSE;
            const bool bReport = !m_bLastOpenCancelled && m_reportError;
            CString message = pDoc->GetOpenError();
            if (message.empty())
                message = "Cannot open \"" + AfxDisplayName(lpszPathName) + "\".";
            DestroyDocument(pDoc);
            if (bReport)
                m_reportError(message);
            return nullptr;
        }
        pDoc->SetPathName(AfxAbsoluteName(lpszPathName));
    }

    CMDIChildWnd* pFrame = nullptr;
    CView* pWindowlessView = nullptr;
    if (m_bWindowless)
        pWindowlessView = CreateWindowlessView(pDoc);
    else
        pFrame = CreateNewFrame(pDoc);
    if (!pFrame && !pWindowlessView) {
        DestroyDocument(pDoc);
        return nullptr;
    }

    if (lpszPathName == nullptr) {
        pDoc->SetTitle(GetDocString(1) + std::to_string(m_nUntitledCount + 1));
        if (!pDoc->OnNewDocument()) {
            // The document stays alive while its windows go, then goes itself.
            pDoc->m_bAutoDelete = FALSE;
            for (CMDIChildWnd* pOther : FramesOf(pDoc))
                pOther->DestroyWindow();
            DestroyDocument(pDoc);
            return nullptr;
        }
        ++m_nUntitledCount;
    } else if (CWinApp* pApp = AfxGetApp(); pApp && CString(lpszPathName) != kStandardInputName) {
        pApp->AddToRecentFileList(pDoc->GetPathName().c_str());
    }
    if (pWindowlessView)
        pWindowlessView->OnInitialUpdate();
    else
        InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}

void CMultiDocTemplate::DestroyDocument(CDocument* pDoc)
{
    const auto it = std::find_if(m_owned.begin(), m_owned.end(),
        [pDoc](const std::unique_ptr<CDocument>& p) { return p.get() == pDoc; });
    if (it == m_owned.end())
        return; // not one of ours, or gone already
    // Out of the lists first: the document's destructor may reach this template again.
    std::unique_ptr<CDocument> pGoing = std::move(*it);
    m_owned.erase(it);
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), pDoc), m_documents.end());
    pGoing.reset();
    DestroyWindowlessViews(pDoc);
}

void CMultiDocTemplate::DestroyWindowlessViews(const CDocument* pDoc)
{
    // Only once the document has gone: it let go of them then, whereas a view that went first
    // would have the document destroyed once more as its last view left.
    std::vector<std::unique_ptr<CView>> views;
    for (auto& entry : m_windowlessViews) {
        if (entry.first == pDoc)
            views.push_back(std::move(entry.second));
    }
    m_windowlessViews.erase(std::remove_if(m_windowlessViews.begin(), m_windowlessViews.end(),
                                [](const auto& entry) { return !entry.second; }),
        m_windowlessViews.end());
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // Destroyed by someone else after all: let go of it without destroying it again.
    for (std::unique_ptr<CDocument>& p : m_owned) {
        if (p.get() == pDoc)
            (void)p.release();
    }
    m_owned.erase(std::remove(m_owned.begin(), m_owned.end(), nullptr), m_owned.end());
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), pDoc), m_documents.end());
    DestroyWindowlessViews(pDoc);
}
