// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Nothing of its own: the program that the tests' precompiled headers are made for
// (cmake/SorvelPrecompiledHeaders.cmake), with the flags the tests have.
int main()
{
    return 0;
}
