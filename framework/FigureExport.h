// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/FigureScene.h"

// Writing and printing a figure (FigureScene.h), and measuring its texts.

// The figure's font family, the same on every platform the program runs on, so that a
// figure made in the window and one made by a batch run are the same file.
CString AfxFigureFontFamily();
// The width of strUtf8 in the figure's font at size units, in those units.
double AfxFigureTextWidth(const CString& strUtf8, double size);

// Writes scene to strPath by its extension, in any case: .png (the scene in pixels, with its
// dots per inch), .svg (AfxFigureSvg) or .pdf (a page of the scene's size in points). Written
// through CFileWriter as every export is: whole or not at all, never a document's input.
// A scene with an error (FigureScene::strError) is not written. FALSE, with *pstrError telling
// why, when nothing was written.
BOOL AfxWriteFigure(const FigureScene& scene, const CString& strPath, CString* pstrError);
