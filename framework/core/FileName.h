// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// File names are bytes, as the command line and the file system give them; they become text
// only to be shown. Plain C++.

#include "framework/core/Afx.h"

// The name that stands for standard input, on the command line and when a document is opened.
constexpr const char* kStandardInputName = "-";

// name as readable text ("stdin" for kStandardInputName): valid UTF-8 stays as it is; every
// byte that is not part of a valid UTF-8 character, or is part of a control character (C0,
// DEL, and C1, U+0080..U+009F, whose two bytes are written apart), is written as \xHH, and a
// backslash as \\. Two names that differ in their bytes therefore never look the same
// ("in\xFF.csv" is not "in\xEF\xBF\xBD.csv", and a name with a line break shows as a\x0Ab
// while the name typed a\x0Ab shows as a\\x0Ab).
CString AfxDisplayName(const CString& name);

// name made absolute against the current folder without asking the file system anything else:
// "." parts and repeated slashes go, ".." stays (it may cross a symbolic link). A name that is
// absolute already, kStandardInputName, or an empty one, or one whose folder cannot be found, comes
// back as it is. Only for showing and remembering a name: files are opened by the name as given,
// which open() accepts even when this one is longer than a path may be.
CString AfxAbsoluteName(const CString& name);

// The last part of name, after its last slash.
CString AfxFileNamePart(const CString& name);

// text with its ASCII capitals made small and every other byte as it is, whatever the locale:
// for switches and extensions, which are ASCII.
CString AfxLowerAscii(CString text);

// The extension of name's last part, from its last dot, in ASCII lower case (".csv" for
// "runs/A.CSV"); empty when that part has no dot.
CString AfxFileExtension(const CString& name);
