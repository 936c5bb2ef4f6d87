// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/DocTemplate.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CMDIChildWnd;
class CMenu;
class CView;

// Makes documents, their child frames and their views for a multiple-document program.
// Resource nIDResource gives the shared document menu and the document string
// "\nDocName\nFileNewName\nFilterName\n.ext\nRegId" (new documents are titled DocName1,
// DocName2, ...; the Open dialog filters by FilterName).
class CMultiDocTemplate : public CDocTemplate
{
public:
    using DocumentMaker = std::function<std::unique_ptr<CDocument>()>;
    using FrameMaker = std::function<std::unique_ptr<CMDIChildWnd>()>;
    using ViewMaker = std::function<std::unique_ptr<CView>()>;

    CMultiDocTemplate(
        UINT nIDResource, DocumentMaker makeDocument, FrameMaker makeFrame, ViewMaker makeView);
    ~CMultiDocTemplate() override;

    // A maker for any default-constructible class: CMultiDocTemplate::Maker<CTavinDoc>().
    template <class T> static auto Maker()
    {
        return [] { return std::make_unique<T>(); };
    }

    // See CDocTemplate. A file that cannot be opened gets a message box naming the file
    // (or, with no window system shown, the message goes to the error reporter). While the
    // template is windowless (SetWindowless), the document gets one view and no window.
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // Whether the documents made from now on get their view without any window: the view is
    // made by the template's view maker, added to the document and given its initial update,
    // and no child frame, widget or main frame is needed (a batch run). The template owns such
    // a view and destroys it with its document; closing the document keeps it until then.
    void SetWindowless(bool bWindowless) { m_bWindowless = bWindowless; }
    bool IsWindowless() const { return m_bWindowless; }
    // Whether the last OpenDocumentFile of a file ended because its read was cancelled (Cancel
    // in the progress dialog): nothing was reported, nothing was opened.
    bool WasLastOpenCancelled() const { return m_bLastOpenCancelled; }
    void RemoveDocument(CDocument* pDoc) override;
    // Destroys pDoc, one of this template's documents (its last window went, or it closed).
    void DestroyDocument(CDocument* pDoc) override;

    // Another child window with its own view on pDoc (Window > New Window).
    CMDIChildWnd* CreateNewFrame(CDocument* pDoc);
    void InitialUpdateFrame(CMDIChildWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

    // Field n (0-based) of the document string.
    CString GetDocString(int nField) const;
    // The document menu all child windows share, made from resource nIDResource on first use
    // (nullptr when there is no such menu).
    CMenu* GetSharedMenu() const;
    // The child windows of the main frame that show pDoc, in creation order.
    std::vector<CMDIChildWnd*> FramesOf(const CDocument* pDoc) const;
    const std::vector<CDocument*>& GetDocuments() const { return m_documents; }

    // Where open failures are told; by default a message box. Batch runs redirect it.
    using ErrorReporter = std::function<void(const CString& message)>;
    void SetErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }

private:
    // The windowless counterpart of CreateNewFrame: pDoc's one view; nullptr when none is made.
    CView* CreateWindowlessView(CDocument* pDoc);
    // Destroys the windowless views made for pDoc, which has gone (or is going) already.
    void DestroyWindowlessViews(const CDocument* pDoc);

    UINT m_nIDResource;
    DocumentMaker m_makeDocument;
    FrameMaker m_makeFrame;
    ViewMaker m_makeView;
    ErrorReporter m_reportError;
    mutable std::unique_ptr<CMenu> m_pSharedMenu;
    // The template owns its documents; m_documents lists the same ones, for GetDocuments.
    std::vector<std::unique_ptr<CDocument>> m_owned;
    std::vector<CDocument*> m_documents;
    // The views of windowless documents, each with the document it was made for.
    std::vector<std::pair<const CDocument*, std::unique_ptr<CView>>> m_windowlessViews;
    bool m_bWindowless = false;
    int m_nUntitledCount = 0;
    bool m_bLastOpenCancelled = false;
};
