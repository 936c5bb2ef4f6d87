// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/FigureScene.h"

#include <functional>

// The Export Figure dialog: a figure's settings with a preview of the figure as it will be
// written, and printing a figure at its size.

// What the dialog sets, as plain values: the program turns them into its figure settings.
struct CFigureDialogSettings
{
    double width = 89;
    double height = 60;
    CString strUnit = "mm"; // mm, cm, in, pt or px (px for PNG)
    double fontSize = 9; // points
    int dpi = 300; // for PNG in mm, cm, in or pt
    CString strXLabel; // empty: none (with a rate, the time or frequency title)
    CString strYLabel;
    CString strTitle;
    double rate = 0; // samples per second, 0: none
    CString strStyle = "paper"; // paper or window
    CString strFormat = "pdf"; // png, svg or pdf
    bool operator==(const CFigureDialogSettings&) const = default;
};

enum class FigureDialogAction { Cancel, Export, Print };

// The scene the settings give, for the preview: the program lays it out as it will write it.
using AfxFigurePreview = std::function<FigureScene(const CFigureDialogSettings&)>;

// Shows the dialog over the main window, starting with *pSettings: Export... or Print... end
// it with *pSettings as set there, Cancel with *pSettings as it was. With a hook set, the hook
// answers instead: it gets *pSettings to change and gives the action.
FigureDialogAction AfxFigureDialog(
    CFigureDialogSettings* pSettings, const AfxFigurePreview& preview);
using AfxFigureDialogHook = std::function<FigureDialogAction(CFigureDialogSettings* pSettings)>;
// Sets (or, with an empty hook, clears) the hook; returns the one it replaces.
AfxFigureDialogHook AfxSetFigureDialogHook(AfxFigureDialogHook hook);

// Prints scene at its size in points, centred on the page, through the print dialog (the
// printer and the page chosen there). FALSE when it was cancelled or could not print, with
// *pstrError saying why (empty for Cancel). With strPdfPath given, prints to that PDF file with
// the page size the printer settings have, asking nothing.
BOOL AfxPrintFigure(const FigureScene& scene, CString* pstrError, const CString& strPdfPath = {});
