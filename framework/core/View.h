// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/CmdTarget.h"

class CDC;
class CDocument;
struct CPrintInfo;

// A view of a document: the document keeps its views and notifies them of every change.
// This base is plain C++; the windowing layer's CScrollView gives it a window.
class CView : public CCmdTarget
{
public:
    CView() = default;
    ~CView() override;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    CDocument* GetDocument() const { return m_pDocument; }

    // Called once, after the document is loaded or initialised; calls OnUpdate.
    virtual void OnInitialUpdate();
    // Called by CDocument::UpdateAllViews for every view but the sender.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // Renders the view on a window, printer or image surface.
    virtual void OnDraw(CDC* pDC) = 0;
    // The document's title has changed: captions that show it follow.
    virtual void OnDocumentTitleChanged() { }
    // This view was made by a command of source, a view of another document (the Fourier
    // command's spectrum, made from source's window): it takes on the way source shows its
    // document where it has the same choices. The base takes nothing.
    virtual void TakeStateFrom(const CView& source) { (void)source; }
    // Closes the window that holds this view; the window's destruction destroys the view.
    // Views without a window (tests) just leave their document.
    virtual void CloseParentFrame();

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
