// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/SpectrumTitle.h"

std::string MakeSpectrumTitle(std::string_view pathName)
{
    const std::string_view drive
        = pathName.size() >= 2 && pathName[1] == ':' ? pathName.substr(0, 2) : std::string_view();
    std::string_view rest = pathName.substr(drive.size());

    const std::size_t separator = rest.find_last_of("\\/");
    const std::string_view directory
        = separator == std::string_view::npos ? std::string_view() : rest.substr(0, separator + 1);
    rest.remove_prefix(directory.size());

    // Searching the file name alone keeps a dot in the drive or the directory out of it.
    const std::size_t dot = rest.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? rest : rest.substr(0, dot);
    const std::string_view extension = rest.substr(base.size());

    constexpr std::string_view suffix = " - FFT";
    std::string title;
    title.reserve(pathName.size() + suffix.size());
    title.append(drive).append(directory).append(base).append(suffix).append(extension);
    return title;
}
