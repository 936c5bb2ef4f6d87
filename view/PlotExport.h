// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

class CTavinView;

// The file dialog's filter of the formats ExportPlot writes.
extern const char* const kPlotExportFilter;

// The checks every export of pView to strPath makes before it writes: there is a document, and
// strPath is not the document's own file, which is never overwritten. FALSE, with strError
// telling why, when the export must not go on.
BOOL CheckExportTarget(const CTavinView* pView, const CString& strPath, CString& strError);

// The document's samples as text: one decimal number a line.
CString PlotSamplesText(const CTavinView& view);

// Writes what pView shows to strPath, by its extension in any case: .csv the document's
// samples (PlotSamplesText); .png, .svg or .pdf the plot's whole picture (GetPictureSize: one
// pixel per unit, whatever the window's size, scroll position or Fit Height), as vectors in SVG
// and PDF. The file appears whole or not at all, and the
// document's own file is never written. FALSE, with *pstrError telling why, when nothing was
// written.
BOOL ExportPlot(CTavinView* pView, const CString& strPath, CString* pstrError);
