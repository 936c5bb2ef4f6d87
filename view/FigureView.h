// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/FigureScene.h"
#include "view/FigureSettings.h"

#include <vector>

class CTavinView;

// The figure of what a plot view shows (FigureLayout.h): its document's samples, its
// selection and readout, laid out with the figure font's widths. bRaster for a PNG.
FigureScene BuildViewFigure(const CTavinView& view, const FigureSettings& settings, bool bRaster);

// Writes the figure of pView to strPath (.png, .svg or .pdf), under the rules of every export
// (ExportPlot): whole or not at all, never the document's own file. FALSE, with *pstrError
// telling why, when nothing was written. *pNotes (when given) gets what the layout had to
// change (FigureScene::notes), for a warning.
BOOL ExportFigure(CTavinView* pView, const FigureSettings& settings, const CString& strPath,
    CString* pstrError, std::vector<CString>* pNotes = nullptr);
