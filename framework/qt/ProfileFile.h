// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <QString>

// Internal to the layer: the profile's file, checked before QSettings touches it.

// The file the profile of organisation and application lives in: the user's configuration
// folder (XDG_CONFIG_HOME, else ~/.config), then organisation/application.conf, as QSettings
// places it.
QString AfxProfilePath(const QString& organisation, const QString& application);

// Whether the profile at path may be read and written: it is missing (it will be made) or a
// regular file, links followed. A FIFO would block the read, a device would be read without
// end or replaced by a text file, a folder cannot be one; then FALSE with *pstrWhy saying so.
BOOL AfxIsUsableProfile(const QString& path, CString* pstrWhy);
