// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The title of a spectrum made from the document at pathName: the path with " - FFT" put in
// front of the file name's extension, or at its end when it has none.
//
// The path splits into a drive (the first two characters when the second is a colon), a
// directory (up to and including the last '\' or '/'), and the file name; the file name's
// extension runs from its last dot to the end. A dot in the directory never starts an
// extension. "dir/run1.csv" gives "dir/run1 - FFT.csv", "C:\data\run1" gives
// "C:\data\run1 - FFT" and "" gives " - FFT". Any length; throws only std::bad_alloc.
std::string MakeSpectrumTitle(std::string_view pathName);
