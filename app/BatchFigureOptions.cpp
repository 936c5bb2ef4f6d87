// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchFigureOptions.h"

#include "framework/core/FileName.h"

#include <cctype>

// Describes the figure options for the help, recognises them on the command line and stores their
// parsed values in a FigureSettings. The parsers judge the value itself, while TakeFigureOption
// adds the check for repeats and puts the option's name in the message. A new option has to be
// added to the declarations, to the list in IsFigureFlag and to the branches of the two functions
// at the end, whose last branch takes whatever flag no other branch names.
void DeclareFigureOptions(CCommandLineInfo& info)
{
    info.AddOption({"size", "WxHUNIT",
        "Make --export's picture a figure of exactly that size, the plot filling it: 89x60mm, "
        "8.9x6cm, 5x3in, 360x216pt, or px for PNG. A figure always has axis numbers.",
        ""});
    info.AddOption({"font-size", "PT",
        "Set every text of the figure at PT points (default 9 with --size, else 12).", ""});
    info.AddOption(
        {"dpi", "N", "Dots per inch of a PNG figure sized in mm, cm, in or pt (default 300).", ""});
    info.AddOption({"xlabel", "TEXT", "Title the figure's x axis (UTF-8).", ""});
    info.AddOption({"ylabel", "TEXT", "Title the figure's value axis (UTF-8).", ""});
    info.AddOption({"title", "TEXT", "Title the figure, above the plot (UTF-8).", ""});
    info.AddOption({"rate", "HZ",
        "Samples per second: the figure's x axis in seconds (s, ms, us), a spectrum's in hertz "
        "(Hz, kHz; bin k at k * HZ / n), titled \"Time (s)\" or \"Frequency (Hz)\" unless "
        "--xlabel says otherwise.",
        ""});
    info.AddOption({"style", "STYLE",
        "paper: draw the figure white, with black axes, numbers and sticks, a --range "
        "selection in one dark accent colour and no readout text (--readout still prints "
        "it); window (the default) keeps the window's colours and readout.",
        ""});
}

bool IsFigureFlag(const CString& flag)
{
    for (const char* name :
        {"size", "font-size", "dpi", "xlabel", "ylabel", "title", "rate", "style"}) {
        if (flag == name)
            return true;
    }
    return false;
}

bool IsOwnFigureOption(const CString& name, const CString& value)
{
    if (name == "title")
        return true;
    // The parser wants a place for its message, but a style it rejects is no error here, only not
    // the program's own.
    std::string ignored;
    return name == "style" && ParseFigureStyle(value, &ignored).has_value();
}

CString FigureOptionNeeds(const CString& flag)
{
    if (flag == "size")
        return "--size needs a size such as 89x60mm";
    if (flag == "font-size")
        return "--font-size needs a size in points";
    if (flag == "dpi")
        return "--dpi needs a number of dots per inch";
    if (flag == "rate")
        return "--rate needs a sample rate in samples per second";
    if (flag == "style")
        return "--style needs a style (paper)";
    // Reached by xlabel, ylabel and title, which share this wording.
    return "--" + flag + " needs a text";
}

CString TakeFigureOption(const CString& flag, const CString& value, FigureSettings& settings)
{
    std::string error;
    bool bRepeated = false;
    bool bTaken = false;
    if (flag == "size") {
        // Each branch looks for an earlier value before it stores the new one; afterwards even a
        // first use would look like a repeat.
        bRepeated = settings.size.has_value();
        if (auto size = ParseFigureSize(value, &error))
            settings.size = size, bTaken = true;
    } else if (flag == "font-size") {
        // For the numbers 0 stands for not given, so this check counts on the parser never
        // yielding 0.
        bRepeated = settings.fontSize != 0;
        if (auto size = ParseFigureFontSize(value, &error))
            settings.fontSize = *size, bTaken = true;
    } else if (flag == "dpi") {
        bRepeated = settings.dpi != 0;
        if (auto dpi = ParseFigureDpi(value, &error))
            settings.dpi = *dpi, bTaken = true;
    } else if (flag == "rate") {
        bRepeated = settings.rate != 0;
        if (auto rate = ParseFigureRate(value, &error))
            settings.rate = *rate, bTaken = true;
    } else if (flag == "style") {
        if (auto style = ParseFigureStyle(value, &error))
            settings.style = *style, bTaken = true;
    } else {
        // One reference picks the field, so the three texts share the code below. Any flag that is
        // not xlabel or ylabel ends up as the title.
        std::optional<std::string>& text = flag == "xlabel" ? settings.xLabel
            : flag == "ylabel"                              ? settings.yLabel
                                                            : settings.title;
        bRepeated = text.has_value();
        if (auto parsed = ParseFigureText(value, &error))
            text = parsed, bTaken = true;
    }
    // A repeat is named before a bad value. By now the settings may already hold the second value,
    // so they are not to be used once a message was returned.
    if (bRepeated)
        return "--" + flag + " can be given only once";
    // The parser's reason follows the quoted value, so it has to read on from it.
    if (!bTaken)
        return "--" + flag + ": \"" + AfxDisplayName(value) + "\" " + error;
    return {};
}
