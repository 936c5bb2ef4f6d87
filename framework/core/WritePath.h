// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

// Internal to the layer: how the file writer reads a target's path. Paths are bytes, used as
// given; nothing here makes them absolute.

// The folder part of path as written, with its last slash ("" for a bare name).
CString AfxWriteFolderOf(const CString& path);
// The part of path after its last slash.
CString AfxWriteNameOf(const CString& path);

// Follows symbolic links by their text, so that a relative path stays relative; a dangling
// link gives the name it would create. Only for targets that are regular files or missing:
// the kernel's own links (/proc/self/fd/1 to a pipe) have no usable text. FALSE, with the
// reason in *pnError, when a link cannot be read or they loop.
bool AfxResolveWriteLinks(CString& path, int* pnError);

// A fresh hidden name beside target, ".NAME.XXXXXXXX" with eight random letters and digits,
// NAME cut so that the whole fits in a file name. Nothing is made.
CString AfxHiddenNameBeside(const CString& target);
