// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as a user starts it, ending once the plot is on screen (see FirstPaintProbe.h).
#include "FirstPaintProbe.h"
#include "app/TavinApp.h"
#include "res/SorvelResources.h"

int main(int argc, char** argv)
{
    AfxSetResources(SorvelResources());
    CTavinApp theApp;
    return theApp.Run(argc, argv);
}
