// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/Wnd.h"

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
