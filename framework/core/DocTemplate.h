// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/CmdTarget.h"

class CDocument;

// Makes documents with their windows and views. The windowing layer's CMultiDocTemplate is
// the real one; tests give their own.
class CDocTemplate : public CCmdTarget
{
public:
    // With a path name, opens that file into a new document; without (nullptr), makes a new,
    // empty, initialised document. Either way the document's window and view exist and have
    // had their initial update, and with bMakeVisible the window is shown and active; a
    // template that makes windowless documents gives the view alone.
    // Returns nullptr, with the document discarded, when anything fails.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;

    // Called by a document as it is destroyed.
    virtual void RemoveDocument(CDocument*) { }
    // A document of this template is done (its last view went, or it closed): the template,
    // its owner, destroys it. A template that keeps its documents in std::unique_ptr releases
    // its own; this default, for templates that keep none, deletes it.
    virtual void DestroyDocument(CDocument* pDoc);
};
