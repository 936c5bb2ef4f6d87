// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TavinApp.h"
#include "res/SorvelResources.h"

int main(int argc, char** argv)
{
    // Before the application object: it takes its name from the string table.
    AfxSetResources(SorvelResources());
    CTavinApp theApp;
    return theApp.Run(argc, argv);
}
