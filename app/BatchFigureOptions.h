// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/CommandLineInfo.h"
#include "view/FigureSettings.h"

// The figure options of the command line (--size, --font-size, --dpi, --xlabel, --ylabel,
// --title, --rate, --style), which make --export's picture a figure (FigureSettings.h).

// Declares them, so that --help, the manual page and the completions list them.
void DeclareFigureOptions(CCommandLineInfo& info);
// Whether flag (lower case, no dashes) is one of them.
bool IsFigureFlag(const CString& flag);
// Whether --name VALUE is a figure option the window system must leave to the program: --title
// always, --style with one of the figure styles (--style fusion stays the window system's).
bool IsOwnFigureOption(const CString& name, const CString& value);
// Takes value for --flag into settings: empty on success, else the message of the usage
// error, naming the option.
CString TakeFigureOption(const CString& flag, const CString& value, FigureSettings& settings);
// What --flag lacks when no value follows it.
CString FigureOptionNeeds(const CString& flag);
