// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

class CDocTemplate;
class CTavinDoc;

// Why a live window could not be opened.
struct LiveWindowError
{
    CString strMessage;
    // --baud on a source that is not a terminal: the command line was wrong.
    bool bBadUsage = false;
};

// Opens SOURCE (a growing file, a FIFO, "-" for standard input, a device or, with nBaud, a
// serial port set to raw 8N1) in a new document window of the template that follows it: its
// input is read as it comes, the window shows the newest samples at most once per displayed
// frame, and the status bar its rate and state. nullptr, with *pError, when the source cannot
// be opened or the window cannot be made.
CTavinDoc* OpenLiveWindow(CDocTemplate& docTemplate, const CString& strSource, unsigned long nBaud,
    LiveWindowError* pError);
