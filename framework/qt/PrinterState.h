// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: the application's printer, made on first use (never at start-up,
// since looking printers up can block), and the print-preview state kept in the profile.

class QPrinter;
class QSettings;

QPrinter& AfxGetPrinter();
void AfxLoadPrintPreviewState(QSettings& settings);
void AfxSavePrintPreviewState(QSettings& settings);
