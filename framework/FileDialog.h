// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <functional>

// The file dialogs' shared folder: Open and Save dialogs start in the folder of the file last
// chosen in either, for the rest of the run (the working folder before the first choice).
CString AfxGetLastFolder();
// Remembers the folder of strPath (a file's path) for the next dialog.
void AfxRememberFolderOf(const CString& strPath);

// Shows a modal Save dialog over the main window with strTitle and strFilter ("PNG image
// (*.png);;CSV samples (*.csv)"), starting in the last folder; it asks before replacing a
// file. A name typed without an extension gets the first pattern of the chosen filter. Returns
// the path, or an empty string for Cancel. With a hook set, the hook gets the filter instead
// and its answer is taken as the chosen path.
CString AfxGetSaveFileName(const CString& strTitle, const CString& strFilter);
using AfxSaveFileHook = std::function<CString(const CString& filter)>;
// Sets (or, with an empty hook, clears) the hook; returns the one it replaces.
AfxSaveFileHook AfxSetSaveFileHook(AfxSaveFileHook hook);
