// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TavinApp.h"
#include "res/SorvelResources.h"

#include <cstdio>
#include <new>

int main(int argc, char** argv)
{
    // Before the application object: it takes its name from the string table.
    AfxSetResources(SorvelResources());
    CTavinApp theApp;
    try {
        return theApp.Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Anywhere outside a FILE's run (which reports it itself): starting, or a window.
        std::fprintf(stderr, "%s: out of memory\n", theApp.GetAppName().c_str());
        return 1;
    }
}
