// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/FigureDialog.h"
#include "view/FigureSettings.h"

// The Export Figure dialog's settings as the command line's figure options would give them:
// the size in its unit, the font size, the dots per inch for a PNG in physical units, the
// titles that are not empty, the rate when above 0, the style. Written by this rule, a
// dialog's file and the command line's are the same bytes.
FigureSettings FigureSettingsOf(const CFigureDialogSettings& dialog);

// The profile's section of the dialog's last settings.
constexpr const char* kFigureSection = "Figure";
