// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/Afx.h"

class CScrollView;

// Writing a view's picture or a text to a file. The file appears whole or not at all: the
// data goes to a temporary file beside it, which replaces the target only once everything is
// written; on failure the target keeps what it had and no temporary file stays behind. The
// file is not synced to disk (a system crash may lose the new file, never the old one).

// Draws pView's OnDraw onto a picture of size logical units (one unit one pixel, one point in
// a PDF), with the view prepared as for its window at scroll position (0, 0), and writes it to
// strPath. The format follows strPath's extension, in any case: .png, .svg or .pdf. FALSE,
// with *pstrError telling why (an unknown extension, a size that is empty or too large, or the
// file system's reason), when nothing was written.
BOOL AfxExportViewPicture(
    CScrollView* pView, CSize size, const CString& strPath, CString* pstrError);

// Writes strText as the whole content of strPath. FALSE, with *pstrError giving the file
// system's reason, when it could not.
BOOL AfxWriteTextFile(const CString& strPath, const CString& strText, CString* pstrError);
