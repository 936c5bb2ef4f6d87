// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Resources.h"

// The program's resources: the main and document menus, the tool bar, the accelerators, the
// string table, the About dialog, the application and document icons and the version. Built
// once on first use; main() hands it to AfxSetResources before the application object exists.
const CResourceSet& SorvelResources();
