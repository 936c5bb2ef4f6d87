// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The manual page and the bash completion, written from the command line's declarations: as
// man and bash read them, for a made-up command line with awkward texts, and the build's own
// files against what the built program's --help says.

#include "framework/CommandLineInfo.h"
#include "framework/ManPage.h"
#include "framework/ShellCompletion.h"
#include "tests/support/RunSorvel.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

struct ShellRun
{
    std::string strOut;
    std::string strErr;
    int nStatus = -1;
};

// command run by sh in folder, its standard error kept apart.
ShellRun Shell(const CScratch& folder, const std::string& command)
{
    const std::string errors = folder / ".stderr";
    ShellRun run;
    FILE* pipe = ::popen(
        ("cd '" + folder.Path() + "' && { " + command + "; } 2>'" + errors + "'").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.strOut.append(buffer, n);
    run.nStatus = ::pclose(pipe);
    run.strErr = folder.Read(".stderr");
    return run;
}

// The page as man shows it, in plain ASCII on one long line per paragraph; groff's warnings
// (man --warnings) go to strErr.
ShellRun RenderedManPage(const CScratch& folder, const std::string& page)
{
    return Shell(folder,
        "MANWIDTH=250 MAN_KEEP_FORMATTING= man --warnings -E ascii -l '" + page + "' | col -b");
}

// The words bash-completion's loader would offer for words (the last one being typed), with
// script as the command's completion, in folder; sorted, one a line.
std::set<std::string> Completions(
    const CScratch& folder, const std::string& script, const std::vector<std::string>& words)
{
    std::string array;
    for (const std::string& word : words)
        array += " '" + word + "'";
    const ShellRun run = Shell(folder,
        "bash -c 'source /usr/share/bash-completion/bash_completion && source \"$1\" && "
        "COMP_WORDS=(\"${@:2}\") && COMP_CWORD=$(($# - 2)) && COMP_LINE=\"${*:2}\" && "
        "COMP_POINT=${#COMP_LINE} && _${2} \"$2\" \"${COMP_WORDS[COMP_CWORD]}\" "
        "\"${COMP_WORDS[COMP_CWORD-1]}\" && printf \"%s\\n\" \"${COMPREPLY[@]}\"' bash '"
            + script + "'" + array);
    EXPECT_EQ(run.strErr, "");
    std::set<std::string> offered;
    std::istringstream lines(run.strOut);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            offered.insert(line);
    }
    return offered;
}

// A command line whose texts hold what roff takes as its own: a leading dot, a backslash,
// quotes, minus signs; and an option whose value the completion does not know.
CCommandLineInfo AwkwardCommandLine()
{
    CCommandLineInfo info;
    info.m_strHelpFiles = "[FILE...]";
    info.m_strHelpFilesText = "FILE  A file; - is standard input.";
    info.AddOption({"out", "OUT", ".out names the file; C:\\out is 'kept' as typed.", "o"});
    info.AddOption({"baud", "RATE", "The line's speed.", ""});
    info.m_strHelpEpilogue = "Prose that says what\n"
                             "several FILEs do, on two lines.\n\n"
                             "Examples:\n"
                             "  # copy one file, then another\n"
                             "  prog --out 'out/{stem}.png' a.csv\n"
                             "  prog -o b.svg \\\n"
                             "  .hidden.csv\n";
    return info;
}

const char* const kSections = "[NAME]\nprog \\- does things\n[DESCRIPTION]\nIt does.\n"
                              "[EXIT STATUS]\n0 on success.\n[SEE ALSO]\n.BR other (1)\n";

TEST(ManPage, ShowsEveryTextAsTypedWithoutWarnings)
{
    CScratch folder;
    folder.Write(
        "prog.1", AfxManPageText(AwkwardCommandLine(), {"prog", "2.0", "2026-01-02", kSections}));
    const ShellRun run = RenderedManPage(folder, folder / "prog.1");
    EXPECT_EQ(run.strErr, "");
    for (const char* text : {"prog [options] [FILE...]", "-o, --out OUT",
             ".out names the file; C:\\out is 'kept' as typed.", "--print-to FILE PRINTER",
             "A file; - is standard input.", "Prose that says what several FILEs do, on two lines.",
             "Copy one file, then another:", "prog --out 'out/{stem}.png' a.csv",
             "prog -o b.svg \\", ".hidden.csv", "prog 2.0", "2026-01-02"}) {
        EXPECT_THAT(run.strOut, HasSubstr(text));
    }
}

// The sections' headings in the order the page has them.
std::vector<std::string> Headings(const std::string& page)
{
    std::vector<std::string> headings;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH ", 0) == 0)
            headings.push_back(line.substr(4));
    }
    return headings;
}

TEST(ManPage, PutsTheDeclaredSectionsAmongTheWrittenOnes)
{
    using Headings_t = std::vector<std::string>;
    CCommandLineInfo noExamples = AwkwardCommandLine();
    noExamples.m_strHelpEpilogue = "Only prose.\n";
    EXPECT_EQ(Headings(AfxManPageText(AwkwardCommandLine(), {"prog", "2.0", "today", kSections})),
        (Headings_t {
            "NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"}));
    // Without SEE ALSO the examples come last; an epilogue without "Examples:" has none.
    EXPECT_EQ(Headings(AfxManPageText(AwkwardCommandLine(),
                  {"prog", "2.0", "today", "[NAME]\nprog\n[DESCRIPTION]\nIt does.\n[FILES]\n"})),
        (Headings_t {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXAMPLES"}));
    EXPECT_EQ(Headings(AfxManPageText(noExamples, {"prog", "2.0", "today", kSections})),
        (Headings_t {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "SEE ALSO"}));
}

// The options --help lists, as "-j, --jobs N", and its example commands.
struct HelpDeclarations
{
    std::vector<std::string> options;
    std::vector<std::string> optionNames;
    std::vector<std::string> examples;
};

HelpDeclarations DeclarationsOfHelp(const std::string& help)
{
    HelpDeclarations declared;
    std::istringstream lines(help);
    bool bInExamples = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Examples:") {
            bInExamples = true;
        } else if (bInExamples && line.rfind("  ", 0) == 0 && line.find("  #") != 0) {
            declared.examples.push_back(line.substr(2));
        } else if (!bInExamples && line.rfind("  -", 0) == 0) {
            std::string option = line.substr(2, line.find("  ", 2) - 2);
            for (const char bracket : {'<', '>'})
                option.erase(std::remove(option.begin(), option.end(), bracket), option.end());
            declared.options.push_back(option);
            std::istringstream names(option);
            for (std::string name; names >> name;) {
                if (name[0] == '-')
                    declared.optionNames.push_back(name.substr(0, name.find(',')));
            }
        }
    }
    return declared;
}

HelpDeclarations BuiltProgramsHelp()
{
    const SorvelRun run = RunSorvel({"--help"});
    EXPECT_EQ(run.nExitCode, 0);
    HelpDeclarations declared = DeclarationsOfHelp(run.strOut);
    EXPECT_GE(declared.options.size(), 2U) << run.strOut;
    EXPECT_FALSE(declared.examples.empty()) << run.strOut;
    return declared;
}

TEST(BuiltManPage, HasTheSectionsAndEveryOptionAndExampleOfHelp)
{
    CScratch folder;
    const ShellRun run = RenderedManPage(folder, SORVEL_MAN_PAGE);
    EXPECT_EQ(run.strErr, "");
    const std::string& page = run.strOut;
    for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "SAMPLE FILE FORMAT",
             "EXIT STATUS", "FILES", "EXAMPLES", "SEE ALSO"}) {
        EXPECT_THAT(page, HasSubstr("\n" + std::string(heading) + "\n"));
    }
    const HelpDeclarations help = BuiltProgramsHelp();
    // Each option heads its paragraph, on a line of its own or before its text.
    for (const std::string& option : help.options) {
        const std::size_t nAt = page.find("\n       " + option);
        ASSERT_NE(nAt, std::string::npos) << option;
        const char after = page[nAt + 8 + option.size()];
        EXPECT_TRUE(after == '\n' || after == ' ') << option;
    }
    for (const std::string& example : help.examples)
        EXPECT_THAT(page, HasSubstr(example));
}

TEST(BuiltCompletion, OffersEveryOptionOfHelpAndNoOther)
{
    CScratch folder;
    const HelpDeclarations help = BuiltProgramsHelp();
    EXPECT_EQ(Completions(folder, SORVEL_BASH_COMPLETION, {"sorvel", "-"}),
        std::set<std::string>(help.optionNames.begin(), help.optionNames.end()));
}

TEST(BuiltCompletion, OffersTheFilesAndValuesEachPlaceTakes)
{
    CScratch folder;
    for (const char* name :
        {"run.csv", "RUN2.CSV", "plot.png", "plot.svg", "page.pdf", "notes.txt"})
        folder.Write(name, "");
    ASSERT_EQ(::mkdir((folder / "runs").c_str(), 0755), 0);
    std::set<std::string> processors;
    for (int i = 1; i <= static_cast<int>(std::stoi(Shell(folder, "nproc").strOut)); ++i)
        processors.insert(std::to_string(i));

    using Words = std::set<std::string>;
    const struct
    {
        std::vector<std::string> words;
        Words offered;
    } cases[] = {
        {{"sorvel", "--ex"}, {"--export"}},
        {{"sorvel", ""}, {"run.csv", "RUN2.CSV", "runs"}},
        {{"sorvel", "run.csv", "--export", ""},
            {"run.csv", "RUN2.CSV", "plot.png", "plot.svg", "page.pdf", "runs"}},
        {{"sorvel", "--export=p"}, {"plot.png", "plot.svg", "page.pdf"}},
        {{"sorvel", "-j", ""}, processors},
        {{"sorvel", "--single", ""}, {}},
        {{"sorvel", "--range", "1:2", ""}, {"run.csv", "RUN2.CSV", "runs"}},
        {{"sorvel", "--print-to", ""}, {"run.csv", "RUN2.CSV", "runs"}},
        {{"sorvel", "--print-to", "run.csv", "p"}, {"page.pdf"}},
        {{"sorvel", "--", "-"}, {}},
        {{"sorvel", "--style", ""}, {"paper", "window"}},
        {{"sorvel", "--style=p"}, {"paper"}},
        {{"sorvel", "--style", "paper", ""}, {"run.csv", "RUN2.CSV", "runs"}},
        {{"sorvel", "--baud", "11"}, {"110", "115200", "1152000"}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& word : c.words)
            line += word + " ";
        EXPECT_EQ(Completions(folder, SORVEL_BASH_COMPLETION, c.words), c.offered) << line;
    }
}

// What an interactive zsh, with the build's completion first on its fpath and sorvel a function
// that prints its arguments, runs for line and a Tab typed in folder: the completed line.
std::string ZshCompleted(const CScratch& folder, const std::string& line)
{
    folder.Write(".drive.zsh",
        "zmodload zsh/zpty\n"
        "zpty -b z 'zsh -f -i'\n"
        "zpty -w z \"PS1='> '; fpath=($1 \\$fpath); autoload -U compinit; compinit -u -D; "
        "sorvel() { print -r -- \\\"=\\$((6 * 7))=\\$*=\\$((6 * 7))=\\\" }\"\n"
        "zpty -w -n z \"$2\"$'\\t\\n'\n"
        "zpty -r z out '*=42=*=42=*' && out=${out#*=42=} && print -r -- \"${out%%=42=*}\"\n");
    const std::string completions = SORVEL_ZSH_COMPLETION;
    const ShellRun run = Shell(folder,
        "timeout 20 zsh -f .drive.zsh '" + completions.substr(0, completions.rfind('/')) + "' '"
            + line + "'");
    EXPECT_EQ(run.strErr, "") << line;
    return "sorvel " + run.strOut.substr(0, run.strOut.find_last_not_of("\r\n") + 1);
}

TEST(BuiltCompletion, CompletesInZshAsInBash)
{
    if (std::system("command -v zsh >/dev/null") != 0)
        GTEST_SKIP() << "zsh is not installed (scripts/install-deps.sh installs it)";
    CScratch folder;
    for (const char* name : {"run.csv", "run.txt", "plot.png", "plot.txt"})
        folder.Write(name, "");
    const struct
    {
        const char* typed;
        const char* completed;
    } cases[] = {
        {"sorvel --ex", "sorvel --export"},
        {"sorvel ru", "sorvel run.csv"},
        {"sorvel --export=pl", "sorvel --export=plot.png"},
        {"sorvel --export pl", "sorvel --export plot.png"},
        {"sorvel --print ru", "sorvel --print run.csv"},
        {"sorvel --style pa", "sorvel --style paper"},
        {"sorvel --baud 460", "sorvel --baud 460800"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZshCompleted(folder, c.typed), c.completed) << c.typed;
}

// An option the program declares later completes at once; a value the completion knows
// nothing about is not taken for a file.
TEST(BashCompletion, CompletesADeclaredOptionItKnowsNothingElseAbout)
{
    CScratch folder;
    folder.Write("run.csv", "");
    folder.Write("prog",
        AfxBashCompletionScript(AwkwardCommandLine(),
            {"prog", {CValueCompletion::Files, "csv"},
                {{"out", {{CValueCompletion::Files, "png|svg"}}}}}));
    EXPECT_EQ(
        Completions(folder, folder / "prog", {"prog", "--b"}), std::set<std::string> {"--baud"});
    EXPECT_EQ(
        Completions(folder, folder / "prog", {"prog", "--baud", ""}), std::set<std::string> {});
    EXPECT_EQ(Completions(folder, folder / "prog", {"prog", "--baud", "9600", ""}),
        std::set<std::string> {"run.csv"});
}

} // namespace
