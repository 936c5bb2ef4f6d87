// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/FileName.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// The length of the valid UTF-8 character at text[i], or 0 when none starts there (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a cut sequence).
std::size_t Utf8Length(const CString& text, std::size_t i)
{
    const auto byte = [&text](std::size_t n) { return static_cast<unsigned char>(text[n]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t nLength = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        nLength = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        nLength = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        nLength = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + nLength > text.size())
        return 0;
    for (std::size_t n = 1; n < nLength; ++n) {
        const unsigned char c = byte(i + n);
        if (c < (n == 1 ? low : 0x80) || c > (n == 1 ? high : 0xBF))
            return 0;
    }
    return nLength;
}

CString CurrentFolder()
{
    // glibc sizes the buffer itself, so a folder deeper than PATH_MAX is no limit here.
    const std::unique_ptr<char, decltype(&std::free)> pFolder(::getcwd(nullptr, 0), &std::free);
    return pFolder ? CString(pFolder.get()) : CString();
}

} // namespace

CString AfxDisplayName(const CString& name)
{
    if (name == kStandardInputName)
        return "stdin";
    CString shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const std::size_t nLength = Utf8Length(name, i);
        // U+0080..U+009F are C2 80..C2 9F: NEL breaks lines for many readers, CSI drives
        // terminals. The backslash that starts every escape is itself escaped.
        const bool bC1
            = nLength == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0;
        if (c == '\\') {
            shown += "\\\\";
            ++i;
        } else if (bC1) {
            char escaped[9];
            std::snprintf(escaped, sizeof escaped, "\\x%02X\\x%02X", c,
                static_cast<unsigned char>(name[i + 1]));
            shown += escaped;
            i += 2;
        } else if (nLength == 0 || c < 0x20 || c == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
            ++i;
        } else {
            shown.append(name, i, nLength);
            i += nLength;
        }
    }
    return shown;
}

CString AfxAbsoluteName(const CString& name)
{
    if (name.empty() || name.front() == '/' || name == kStandardInputName)
        return name;
    const CString folder = CurrentFolder();
    if (folder.empty())
        return name;
    CString absolute = folder;
    std::size_t nStart = 0;
    while (nStart <= name.size()) {
        std::size_t nEnd = name.find('/', nStart);
        if (nEnd == CString::npos)
            nEnd = name.size();
        const CString part = name.substr(nStart, nEnd - nStart);
        if (!part.empty() && part != ".") {
            if (absolute.back() != '/')
                absolute += '/';
            absolute += part;
        }
        nStart = nEnd + 1;
    }
    return absolute;
}

CString AfxFileNamePart(const CString& name)
{
    const std::size_t nSlash = name.find_last_of('/');
    return nSlash == CString::npos ? name : name.substr(nSlash + 1);
}

CString AfxLowerAscii(CString text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

CString AfxFileExtension(const CString& name)
{
    const std::size_t nMark = name.find_last_of("./");
    if (nMark == CString::npos || name[nMark] != '.')
        return {};
    return AfxLowerAscii(name.substr(nMark));
}
