// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/Readout.h"

#include <charconv>

namespace {

// The C library's "%.2f" follows LC_NUMERIC, which Qt sets from the environment; to_chars
// never does, and rounds the same (correctly, from the exact binary value).
void AppendFixed2(CString& text, double value)
{
    // The largest double has 309 digits before the point, so with a sign, the point and two
    // decimals it still fits.
    char buffer[400];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec == std::errc())
        text.append(buffer, result.ptr);
}

CString Padded(CString text)
{
    // Text already this long is passed on uncut. Without the test the unsigned subtraction below
    // would wrap to a huge count.
    if (text.size() < kReadoutWidth)
        text.append(kReadoutWidth - text.size(), ' ');
    return text;
}

} // namespace

CString DecimalText(int n)
{
    // Room for the longest int, -2147483648, at 11 characters. to_chars writes no terminating
    // null, so the string is built from the end it returns.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return CString(buffer, result.ptr);
}

CString FormatValueReadout(const CString& label, int index, double value)
{
    CString text = label + "[" + DecimalText(index) + "] = ";
    AppendFixed2(text, value);
    return Padded(std::move(text));
}

CString FormatRangeReadout(const CString& label, int first, int last, double value)
{
    CString text = label + "[" + DecimalText(first) + " to " + DecimalText(last) + "] = ";
    AppendFixed2(text, value);
    return Padded(std::move(text));
}

CString FormatPointerValue(int index, int value)
{
    return "Sample " + DecimalText(index) + ": " + DecimalText(value);
}

CString TrimmedReadout(const CString& readout)
{
    const std::size_t nEnd = readout.find_last_not_of(' ');
    // Only blanks, or nothing at all, finds no last character and gives an empty string.
    return nEnd == CString::npos ? CString() : readout.substr(0, nEnd + 1);
}

CString ReadoutNumber(const CString& readout)
{
    const CString text = TrimmedReadout(readout);
    constexpr const char* kEquals = " = ";
    // Searched from the right because the label may hold " = " itself; the number is what follows
    // the last one.
    const std::size_t nAt = text.rfind(kEquals);
    return nAt == CString::npos ? CString() : text.substr(nAt + CString(kEquals).size());
}

CString BlankReadout()
{
    return CString(kReadoutWidth, ' ');
}
