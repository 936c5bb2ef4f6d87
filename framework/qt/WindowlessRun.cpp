// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/WindowlessRun.h"

namespace {
bool g_bWindowless = false;
} // namespace

bool AfxIsWindowlessRun()
{
    return g_bWindowless;
}

void AfxSetWindowlessRun(bool bWindowless)
{
    g_bWindowless = bWindowless;
}

QIcon CWindowlessStyle::standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const
{
    return {};
}
