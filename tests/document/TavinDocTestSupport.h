// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Stand-ins for the window layer in the document tests: a command-state object that records
// its calls, a view that records its updates, and a template that makes sample documents
// with such a view, as the program's template does with its windows.

#include "document/TavinDoc.h"
#include "framework/core/CmdUI.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/View.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Records SetRadio and Enable as "R1", "E0" ... in call order, separated by blanks.
class RecordingCmdUI : public CCmdUI
{
public:
    using CCmdUI::CCmdUI;
    void Enable(BOOL bOn) override
    {
        Add(bOn ? "E1" : "E0");
        CCmdUI::Enable(bOn);
    }
    void SetRadio(BOOL bOn) override
    {
        Add(bOn ? "R1" : "R0");
        CCmdUI::SetRadio(bOn);
    }
    void SetCheck(int nCheck) override
    {
        Add(nCheck ? "C1" : "C0");
        CCmdUI::SetCheck(nCheck);
    }
    std::string calls;

private:
    void Add(const char* call)
    {
        if (!calls.empty())
            calls += ' ';
        calls += call;
    }
};

// Keeps what its document showed at the last update. Allocates nothing while it is updated,
// so that allocation-failure tests fail only the code under test.
class RecordingView : public CView
{
public:
    void OnDraw(CDC*) override { }
    void OnUpdate(CView*, LPARAM, CObject*) override
    {
        ++updates;
        if (const auto* pDoc = dynamic_cast<const CTavinDoc*>(GetDocument())) {
            count = pDoc->GetCount();
            samples = pDoc->GetSamples();
            max = pDoc->GetMax();
            isSource = pDoc->IsSourceData() != FALSE;
        }
    }
    // A command of source made this view's document (CView::TakeStateFrom).
    void TakeStateFrom(const CView& source) override { takenFrom = &source; }
    int updates = 0;
    const CView* takenFrom = nullptr;
    std::uint16_t count = 0;
    const std::uint16_t* samples = nullptr;
    std::uint16_t max = 0;
    bool isSource = true;
};

// Makes documents (CTavinDoc unless told otherwise) with one RecordingView each, runs their
// new-document initialisation and the view's initial update. It owns the views; a document
// goes when its view does.
class FakeDocTemplate : public CDocTemplate
{
public:
    ~FakeDocTemplate() override
    {
        // Destroying the views destroys their documents, which tell RemoveDocument.
        m_views.clear();
    }

    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL = TRUE) override
    {
        ++openCalls;
        if (failOpen)
            return nullptr;
        std::unique_ptr<CDocument> pDoc
            = makeDocument ? makeDocument() : std::make_unique<CTavinDoc>();
        pDoc->SetDocTemplate(this);
        if (lpszPathName ? !pDoc->OnOpenDocument(lpszPathName) : !pDoc->OnNewDocument())
            return nullptr;
        if (lpszPathName)
            pDoc->SetPathName(lpszPathName);
        auto pView = std::make_unique<RecordingView>();
        m_views.reserve(m_views.size() + 1);
        documents.reserve(documents.size() + 1);
        pDoc->AddView(pView.get());
        CDocument* pOpened = pDoc.release();
        documents.push_back(pOpened);
        RecordingView* pShown = pView.get();
        m_views.push_back(std::move(pView));
        pShown->OnInitialUpdate();
        return pOpened;
    }

    void RemoveDocument(CDocument* pDoc) override
    {
        documents.erase(std::remove(documents.begin(), documents.end(), pDoc), documents.end());
    }

    // The view of a document this template made, or nullptr.
    RecordingView* ViewOf(const CDocument* pDoc) const
    {
        for (const auto& pView : m_views) {
            if (pView->GetDocument() == pDoc)
                return pView.get();
        }
        return nullptr;
    }

    // Documents made and not yet destroyed, in order.
    std::vector<CDocument*> documents;
    int openCalls = 0;
    bool failOpen = false;
    std::function<std::unique_ptr<CDocument>()> makeDocument;

private:
    std::vector<std::unique_ptr<RecordingView>> m_views;
};
