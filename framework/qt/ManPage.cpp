// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ManPage.h"

#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Builds a manual page in roff from a program's command-line declarations and a text of bracketed
// sections. AfxManPageText drives it: it splits the help epilogue into prose and examples, parses
// the sections and copies them in their given order, adding the synopsis after NAME and the
// arguments, prose and options after DESCRIPTION. The helpers share no state and return finished
// pieces of roff. Text from the declarations goes through AfxRoffEscaped before macros and font
// changes are put around it, whereas section bodies are copied as they are and so must already be
// roff.
std::vector<CString> Lines(const CString& text)
{
    std::vector<CString> lines;
    std::istringstream stream(text);
    for (CString line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

CString TrimmedLeft(const CString& text)
{
    // Just blanks are skipped, not tabs. A line of blanks alone comes back empty, which the
    // callers treat as a blank line.
    const std::size_t nStart = text.find_first_not_of(' ');
    return nStart == CString::npos ? CString() : text.substr(nStart);
}

CString UpperAscii(CString text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Lines of running text; a blank line starts a new paragraph. Leading blanks would break the
// filled line there, so they go.
CString Paragraphs(const std::vector<CString>& lines)
{
    CString out;
    bool bPendingBreak = false;
    for (const CString& line : lines) {
        const CString text = TrimmedLeft(line);
        if (text.empty()) {
            // Blank lines before the first text ask for no break, several in a row give one, and
            // trailing ones give none, because the break is written when the next text arrives.
            bPendingBreak = !out.empty();
            continue;
        }
        if (bPendingBreak)
            out += ".PP\n";
        bPendingBreak = false;
        out += AfxRoffEscaped(text) + "\n";
    }
    return out;
}

// A value name in italics, word by word ("FILE PRINTER").
CString Italic(const CString& words)
{
    CString out;
    std::istringstream stream(words);
    // Reading by word folds runs of white space into one blank: "FILE PRINTER" becomes "\fIFILE\fR
    // \fIPRINTER\fR".
    for (CString word; stream >> word;)
        out += (out.empty() ? "" : " ") + ("\\fI" + AfxRoffEscaped(word) + "\\fR");
    return out;
}

// text with its capitalised names ("[FILE...]") in italics.
CString ItalicNames(const CString& text)
{
    CString out;
    bool bInName = false;
    for (const char c : text) {
        const bool bCapital = c >= 'A' && c <= 'Z';
        // The font changes only where a run of capitals starts or ends; a digit or an underscore
        // ends the run too.
        if (bCapital != bInName)
            out += bCapital ? "\\fI" : "\\fR";
        bInName = bCapital;
        // Each character is escaped as a text of its own, so every dot counts as starting a line
        // and gets the zero-width "\&", which does not show in print.
        out += AfxRoffEscaped(CString(1, c));
    }
    return bInName ? out + "\\fR" : out;
}

CString OptionsSection(const CCommandLineInfo& info)
{
    CString out = ".SH OPTIONS\n";
    for (const CCommandLineInfo::COption& option : info.GetOptions()) {
        // .TP takes the next output line as the tag and what follows as its indented text, so
        // names and value must stay on one line: "-o, --output FILE", then the description.
        out += ".TP\n";
        if (!option.strShortName.empty())
            out += "\\fB" + AfxRoffEscaped("-" + option.strShortName) + "\\fR, ";
        out += "\\fB" + AfxRoffEscaped("--" + option.strName) + "\\fR";
        if (!option.strValueName.empty())
            out += " " + Italic(option.strValueName);
        out += "\n" + AfxRoffEscaped(option.strDescription) + "\n";
    }
    return out;
}

// "FILE  What it is." as a tagged paragraph; text without the two blanks as a plain one.
CString ArgumentsText(const CString& text)
{
    const std::size_t nGap = text.find("  ");
    if (nGap == CString::npos)
        return ".PP\n" + AfxRoffEscaped(text) + "\n";
    return ".TP\n" + Italic(text.substr(0, nGap)) + "\n"
        + AfxRoffEscaped(TrimmedLeft(text.substr(nGap))) + "\n";
}

// The epilogue split at its "Examples:" line: the prose before, the examples after.
std::pair<std::vector<CString>, std::vector<CString>> SplitEpilogue(const CString& epilogue)
{
    std::vector<CString> prose;
    std::vector<CString> examples;
    bool bInExamples = false;
    for (const CString& line : Lines(epilogue)) {
        // The heading must match exactly and is itself dropped. Without it everything is prose,
        // and the page gets no examples section.
        if (!bInExamples && line == "Examples:")
            bInExamples = true;
        else
            (bInExamples ? examples : prose).push_back(line);
    }
    return {prose, examples};
}

CString ExamplesSection(const std::vector<CString>& lines)
{
    CString out;
    bool bInCommands = false;
    for (const CString& line : lines) {
        const CString text = TrimmedLeft(line);
        if (text.empty())
            continue;
        if (text.rfind("# ", 0) == 0) {
            // The unfilled, indented block must be closed before a description, or the description
            // would be set like a command.
            if (bInCommands)
                out += ".fi\n.RE\n";
            bInCommands = false;
            // "# print a file" becomes "Print a file:". For a bare "# " the string is empty, and
            // index 0 is its terminator, which toupper leaves as it is.
            CString what = text.substr(2);
            what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
            out += ".PP\n" + AfxRoffEscaped(what) + ":\n";
            continue;
        }
        // The block opens at the first command after a description, so commands in a row share one
        // block.
        if (!bInCommands)
            out += ".PP\n.RS 4\n.nf\n";
        bInCommands = true;
        out += "\\fB" + AfxRoffEscaped(text) + "\\fR\n";
    }
    if (bInCommands)
        out += ".fi\n.RE\n";
    return out.empty() ? out : ".SH EXAMPLES\n" + out;
}

struct CSection
{
    CString strName;
    CString strBody;
};

std::vector<CSection> ParseSections(const CString& text)
{
    std::vector<CSection> sections;
    for (const CString& line : Lines(text)) {
        // "[NAME]" starts a section called NAME, while "[]" is too short to count. Any body line
        // wholly in brackets would start a section as well. Text before the first heading and
        // empty lines are dropped.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            sections.push_back({line.substr(1, line.size() - 2), {}});
        else if (!sections.empty() && !line.empty())
            sections.back().strBody += line + "\n";
    }
    return sections;
}

} // namespace

CString AfxRoffEscaped(const CString& text)
{
    CString out;
    bool bLineStart = true;
    for (const char c : text) {
        // A dot that starts a line would be read as a roff request; "\&" ahead of it makes it
        // plain text. The start of the text counts as a line start, since callers often put it
        // there.
        if (bLineStart && c == '.')
            out += "\\&";
        bLineStart = c == '\n';
        switch (c) {
        case '\\':
            out += "\\e";
            break;
        case '-':
            out += "\\-";
            break;
        // An apostrophe at a line start also introduces a request. Replacing it everywhere covers
        // that case and keeps it a straight quote in print.
        case '\'':
            out += "\\(aq";
            break;
        case '`':
            out += "\\(ga";
            break;
        default:
            out += c;
        }
    }
    return out;
}

CString AfxManPageText(const CCommandLineInfo& info, const CManPage& page)
{
    const auto [prose, examples] = SplitEpilogue(info.m_strHelpEpilogue);
    const CString synopsis = ".SH SYNOPSIS\n\\fB" + AfxRoffEscaped(page.strCommand) + "\\fR ["
        + Italic("options") + "] " + ItalicNames(info.m_strHelpFiles) + "\n";
    const CString examplesSection = ExamplesSection(examples);

    CString out = ".\\\" The build writes this page from the program's option declarations, as it\n"
                  ".\\\" writes --help: edit those, or the sections it takes in, not this file.\n";
    out += ".TH " + UpperAscii(AfxRoffEscaped(page.strCommand)) + " 1 \"" + page.strDate + "\" \""
        + AfxRoffEscaped(page.strCommand + " " + page.strVersion) + "\" \"User Commands\"\n";
    // The examples go ahead of the first SEE ALSO section, or at the end of the page when there is
    // none; this flag keeps them from being written twice.
    bool bExamplesWritten = false;
    for (const CSection& section : ParseSections(page.strSections)) {
        if (section.strName == "SEE ALSO" && !bExamplesWritten) {
            out += examplesSection;
            bExamplesWritten = true;
        }
        out += ".SH " + section.strName + "\n" + section.strBody;
        // Section names are compared exactly: a page without NAME gets no synopsis, and one
        // without DESCRIPTION gets no arguments, prose or options.
        if (section.strName == "NAME") {
            out += synopsis;
        } else if (section.strName == "DESCRIPTION") {
            const CString paragraphs = Paragraphs(prose);
            out += ArgumentsText(info.m_strHelpFilesText)
                + (paragraphs.empty() ? paragraphs : ".PP\n" + paragraphs);
            out += OptionsSection(info);
        }
    }
    if (!bExamplesWritten)
        out += examplesSection;
    return out;
}
