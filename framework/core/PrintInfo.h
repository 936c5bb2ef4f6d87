// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

// What a print job tells the view while it prepares and prints.
struct CPrintInfo
{
    BOOL m_bPreview = FALSE; // print preview rather than a printer
    BOOL m_bDirect = FALSE; // no print dialog (the command line's print switches)
    CString m_strPrinterName; // a printer, or a file ending .pdf; empty for the default
    UINT m_nCurPage = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1; // a single page unless the view says otherwise
    CRect m_rectDraw; // the printable area of the page, in device pixels
    CString m_strError; // why a print without a dialog failed, for the message
};
