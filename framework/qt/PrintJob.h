// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

class CScrollView;
class QPageLayout;
class QPagedPaintDevice;
class QPrinter;
struct CPrintInfo;

// Internal to the layer: prints pView on pDevice (a printer, a preview page, a PDF writer) as
// one job. Every page of pInfo runs the view's OnPrepareDC and OnDraw on a printing CDC; the
// view's whole picture (GetPictureSize, whatever its window shows) is scaled to the page's
// printable area with its aspect kept, and images go in lossless. FALSE when the device cannot be
// painted on.
BOOL AfxPrintView(CScrollView* pView, QPagedPaintDevice& device, CPrintInfo* pInfo);

// Internal to the layer: prints pView as AfxPrintView does into a PDF file at strPath, through
// CFileWriter: the target is checked first, the document is made in memory and then put in
// place whole or not at all; the view's own document file is never the target. pLayout, when
// given, is the page (a printer's, chosen in its dialog). FALSE, with pInfo->m_strError telling
// why, when it was not.
BOOL AfxPrintViewToPdfFile(CScrollView* pView, const CString& strPath, CPrintInfo* pInfo,
    const QPageLayout* pLayout = nullptr);

// Internal to the layer: prints pView on printer; a printer that writes a PDF file (Qt's
// "Print to File") writes it through AfxPrintViewToPdfFile, so that file follows the rules of
// every file the program writes.
BOOL AfxPrintViewOnPrinter(CScrollView* pView, QPrinter& printer, CPrintInfo* pInfo);

// Gives device the margins every print starts with, the application's printer and a PDF file
// printed without one alike, so that a page printed from a window and one printed from the
// command line are the same page.
void AfxSetDefaultPageMargins(QPagedPaintDevice& device);

// Whether a printer name is a PDF file's: it ends in .pdf, in any case.
BOOL AfxIsPdfFileName(const CString& strName);
