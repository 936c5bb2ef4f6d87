// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/Wnd.h"

#include <functional>
#include <vector>

// A modal dialog built from a dialog resource (caption, size in dialog units, controls).
class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Shows the dialog over its parent (the main window when none is given) until the user
    // closes it; returns IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);

protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
};

// A modal dialog over the main window titled strTitle with one line of text for each label
// (an '&' marks its mnemonic), starting with the texts in *pTexts; TRUE with the texts typed
// there for OK, FALSE with *pTexts as it was for Cancel. With a hook set, the hook answers
// instead: it gets the labels and the texts, and its answer is taken as the dialog's.
BOOL AfxGetTextInputs(
    const CString& strTitle, const std::vector<CString>& labels, std::vector<CString>* pTexts);
using AfxTextInputsHook
    = std::function<BOOL(const std::vector<CString>& labels, std::vector<CString>* pTexts)>;
// Sets (or, with an empty hook, clears) the hook; returns the one it replaces.
AfxTextInputsHook AfxSetTextInputsHook(AfxTextInputsHook hook);
