// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

class CScrollView;

// Writing a view's picture or a text to a file, through CFileWriter (FileWriter.h): the file
// appears whole or not at all, a document's input is never written, and a FIFO or character
// device is written as a stream; on failure the target keeps what it had and no temporary file
// stays behind.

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
