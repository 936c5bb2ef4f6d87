// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/CommandLineInfo.h"

// A program's manual page in man(7) source, written from the declarations --help is written
// from, so that the two say the same. The declarations give the synopsis, the options, what
// the FILE arguments are, the prose of --help's epilogue and its examples; strSections gives
// the rest as roff, in blocks that each start with a line "[SECTION NAME]" (NAME, DESCRIPTION,
// EXIT STATUS, FILES, SEE ALSO, ...), kept in their order. SYNOPSIS comes after NAME, OPTIONS
// after DESCRIPTION (whose end also takes the FILE text and the epilogue's prose), EXAMPLES
// before SEE ALSO (or last). In the epilogue, "Examples:" starts the examples: "  # what"
// lines say what the next "  command" lines do.
struct CManPage
{
    CString strCommand; // "sorvel"
    CString strVersion; // "1.0.0.1"
    CString strDate; // "2026-12-18"
    CString strSections;
};
CString AfxManPageText(const CCommandLineInfo& info, const CManPage& page);

// text with what roff would take as its own escaped: backslashes, minus signs (so that options
// and commands copy as typed), quotes, and a '.' or '\'' opening a line.
CString AfxRoffEscaped(const CString& text);
