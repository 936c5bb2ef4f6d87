// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: the application's printer, made on first use (never at start-up,
// since looking printers up can block), and the print-preview state kept in the profile.

class QPrinter;
class QSettings;
class QWidget;

QPrinter& AfxGetPrinter();
// The Print Setup dialog over pParent: the print dialog's own choice of printer (or file) and
// of its page options, without the page range and copies of a print; OK keeps the choice in
// the application's printer. FALSE when the user cancels.
bool AfxDoPrintSetup(QWidget* pParent);
void AfxLoadPrintPreviewState(QSettings& settings);
void AfxSavePrintPreviewState(QSettings& settings);

// The print-preview state: how many pages the preview shows side by side (1 or 2). Loaded
// from and saved to the profile's "Settings/PreviewPages".
int AfxGetPreviewPages();
void AfxSetPreviewPages(int nPages);
