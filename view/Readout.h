// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The readout line under the plot: exactly 63 characters, the text left-aligned and padded
// with blanks. Numbers always use a decimal point, whatever the locale.

#include "framework/core/Afx.h"

#include <cstddef>

constexpr std::size_t kReadoutWidth = 63;

// "label[index] = value", the value with two decimals.
CString FormatValueReadout(const CString& label, int index, double value);
// "label[first to last] = value", the value with two decimals.
CString FormatRangeReadout(const CString& label, int first, int last, double value);
// A readout of blanks only: it covers an earlier readout and shows nothing.
CString BlankReadout();
// The value under the pointer: "Sample index: value".
CString FormatPointerValue(int index, int value);
// The readout without the blanks that pad it.
CString TrimmedReadout(const CString& readout);
// The readout's number as it shows it ("123.00" of "Value[99] = 123.00"); empty for a readout
// of blanks or none.
CString ReadoutNumber(const CString& readout);
// n in decimal digits, as the axis labels show it.
CString DecimalText(int n);
