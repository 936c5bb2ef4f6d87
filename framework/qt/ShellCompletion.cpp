// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ShellCompletion.h"

#include <sstream>

namespace {

using COption = CCommandLineInfo::COption;

// Writes completion scripts for bash and zsh from the program's option declarations and a table of
// completions keyed by long option name. Both writers walk the options in order, take the number
// of values from the words in strValueName, and turn each value's kind into shell code through
// BashValue or ZshValue. The bash script has to work out for itself which value is being typed,
// whereas the zsh one leaves that to _arguments.
std::size_t ValueCount(const COption& option)
{
    // Each blank-separated word stands for one value: "FROM TO" counts 2, and an empty name counts
    // 0, which marks a plain switch.
    std::istringstream stream(option.strValueName);
    std::size_t nCount = 0;
    for (CString word; stream >> word;)
        ++nCount;
    return nCount;
}

// The option's names as a case pattern: "-j | --jobs".
CString BashNames(const COption& option, const CString& suffix = {})
{
    // The suffix goes on both names, so ":1" gives "-j:1 | --jobs:1"; without a short name only
    // "--jobs:1" remains.
    CString names
        = option.strShortName.empty() ? CString() : "-" + option.strShortName + suffix + " | ";
    return names + "--" + option.strName + suffix;
}

CString BashValue(const CValueCompletion& value)
{
    // The result is placed inside a case branch of the script. An empty result means that there is
    // nothing to offer, and callers then leave the branch out.
    switch (value.kind) {
    case CValueCompletion::Nothing:
        break;
    case CValueCompletion::Files:
        // The extensions are alternatives of an extended glob, separated by "|", as in "txt|csv".
        return "_filedir '@(" + value.strExtensions + ")'";
    case CValueCompletion::AnyFile:
        return "_filedir";
    case CValueCompletion::Count:
        // Offers 1 up to the number of processors, or just 1 where nproc fails.
        return "COMPREPLY=($(compgen -W \"$(seq 1 \"$(nproc 2>/dev/null || echo 1)\")\" -- "
               "\"$cur\"))";
    case CValueCompletion::Printers:
        // The first column of lpstat's output is the printer name. _filedir comes second because
        // it adds its files to COMPREPLY, while the assignment would replace them.
        return "COMPREPLY=($(compgen -W \"$(lpstat -a 2>/dev/null | cut -d' ' -f1)\" -- "
               "\"$cur\"))\n"
               "        _filedir '@("
            + value.strExtensions + ")'";
    case CValueCompletion::Words:
        // The words sit in single quotes in the script, so they must not contain one.
        return "COMPREPLY=($(compgen -W '" + value.strWords + "' -- \"$cur\"))";
    }
    return {};
}

// Text for a single-quoted zsh word, with what _arguments reads in a description escaped.
CString ZshDescription(const CString& description)
{
    // The first sentence is enough for the list zsh shows beside the options.
    CString text = description.substr(0, description.find(". "));
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    CString out;
    for (const char c : text) {
        // A quote closes the word, adds an escaped quote and opens it again: "it's" becomes
        // "it'\''s". Brackets would end the description and a colon would start the next field, so
        // these get a backslash.
        if (c == '\'')
            out += "'\\''";
        else if (c == '[' || c == ']' || c == '\\' || c == ':')
            out += CString("\\") + c;
        else
            out += c;
    }
    return out;
}

// One value's part of an _arguments entry: ":NAME:ACTION".
CString ZshValue(const CValueCompletion& value, const CString& name)
{
    CString message;
    for (const char c : name)
        message += c == ':' ? CString("\\:") : CString(1, c);
    // The last group is qualifiers, (-.): files, links followed; a group alone would be taken
    // for qualifiers itself.
    const CString files = "_files -g \"*.(#i)(" + value.strExtensions + ")(-.)\"";
    switch (value.kind) {
    case CValueCompletion::Nothing:
        // A lone space as the action makes zsh show the message and complete nothing.
        return ":" + message + ": ";
    case CValueCompletion::Files:
        return ":" + message + ":" + files;
    case CValueCompletion::AnyFile:
        return ":" + message + ":_files";
    case CValueCompletion::Count:
        return ":" + message + ":{compadd -- {1..$(nproc 2>/dev/null || echo 1)}}";
    case CValueCompletion::Printers:
        // The (f) flag splits the output into lines and "%% *" cuts each at its first space,
        // leaving the printer names; the braces let the files follow as a second command.
        return ":" + message + ":{compadd -- ${${(f)\"$(lpstat -a 2>/dev/null)\"}%% *}; " + files
            + "}";
    case CValueCompletion::Words:
        return ":" + message + ":(" + value.strWords + ")";
    }
    return {};
}

} // namespace

CString AfxBashCompletionScript(const CCommandLineInfo& info, const CCompletion& completion)
{
    const CString function = "_" + completion.strCommand;
    CString counts;
    CString values;
    CString words;
    for (const COption& option : info.GetOptions()) {
        if (!option.strShortName.empty())
            words += (words.empty() ? "-" : " -") + option.strShortName;
        words += (words.empty() ? "--" : " --") + option.strName;
        const std::size_t nValues = ValueCount(option);
        // Switches need no branch, as the script's "*)" branch already sets their count to 0.
        if (nValues == 0)
            continue;
        counts += "        " + BashNames(option) + ") count=" + std::to_string(nValues) + " ;;\n";
        const auto found = completion.values.find(option.strName);
        if (found == completion.values.end())
            continue;
        for (std::size_t i = 0; i < found->second.size() && i < nValues; ++i) {
            // Branches are keyed by option and value number, counted from 1. A value without an
            // action gets none and meets the script's "*) return", so neither options nor files
            // are offered in its place.
            const CString action = BashValue(found->second[i]);
            if (!action.empty())
                values += "    " + BashNames(option, ":" + std::to_string(i + 1)) + ")\n        "
                    + action + "\n        return\n        ;;\n";
        }
    }
    CString files = BashValue(completion.files);
    // The script's loop steps over each option with its values until one reaches the cursor. For
    // "tool -s a b" with the cursor on b and -s taking two values, i is 1, count 2 and cword 3; 1
    // + 2 reaches 3, so option is "-s", nth is 2 and the branch "-s:2" runs. With the cursor one
    // word further the sum falls short, option stays empty, and ":0" lets the script go on to
    // option names or files.
    return "# bash completion for " + completion.strCommand
        + "\n"
          "# The build writes this script from the program's option declarations, as it writes\n"
          "# --help: edit those, not this file.\n"
        + function
        + "()\n"
          "{\n"
          "    local cur prev words cword split\n"
          "    _init_completion -s || return\n"
          "\n"
          "    # The option whose value is being typed, and which of its values; after \"--\" no\n"
          "    # more options.\n"
          "    local i=1 count option=\"\" nth=0 ended=\"\"\n"
          "    if [[ $split == true ]]; then\n"
          "        option=$prev nth=1\n"
          "    fi\n"
          "    while [[ ! $option ]] && ((i < cword)); do\n"
          "        case ${words[i]} in\n"
          "        --)\n"
          "            ended=1\n"
          "            break\n"
          "            ;;\n"
        + counts
        + "        *) count=0 ;;\n"
          "        esac\n"
          "        if ((count > 0 && i + count >= cword)); then\n"
          "            option=${words[i]} nth=$((cword - i))\n"
          "        fi\n"
          "        ((i += count + 1))\n"
          "    done\n"
          "\n"
          "    case $option:$nth in\n"
        + values
        + "    :0) ;;\n"
          "    *) return ;;\n"
          "    esac\n"
          "\n"
          "    if [[ ! $ended && $cur == -* ]]; then\n"
          "        COMPREPLY=($(compgen -W '"
        + words
        + "' -- \"$cur\"))\n"
          "        return\n"
          "    fi\n"
        + (files.empty() ? CString() : "    " + files + "\n")
        + "} &&\n"
          "    complete -F "
        + function + " " + completion.strCommand + "\n";
}

CString AfxZshCompletionScript(const CCommandLineInfo& info, const CCompletion& completion)
{
    CString entries;
    for (const COption& option : info.GetOptions()) {
        const std::size_t nValues = ValueCount(option);
        const CString description = "[" + ZshDescription(option.strDescription) + "]";
        CString entry;
        if (option.strShortName.empty()) {
            entry = "'--" + option.strName + (nValues ? "=" : "") + description;
        } else {
            // Gives '(-j --jobs)'{-j,--jobs=}'[...]. The braces lie outside the quotes so that zsh
            // expands them into one entry per name, and the list in parentheses stops either name
            // being offered once one is used. The "=" accepts a value after the sign or as the
            // next word.
            entry = "'(-" + option.strShortName + " --" + option.strName + ")'{-"
                + option.strShortName + ",--" + option.strName + (nValues ? "=" : "") + "}'"
                + description;
        }
        const auto found = completion.values.find(option.strName);
        std::istringstream names(option.strValueName);
        std::size_t i = 0;
        for (CString name; names >> name; ++i) {
            // A value with no listed completion still gets its part, from a default
            // CValueCompletion, so that _arguments knows how many values the option takes.
            const bool bKnown = found != completion.values.end() && i < found->second.size();
            entry += ZshValue(bKnown ? found->second[i] : CValueCompletion {}, name);
        }
        // The quote closes the one opened with the entry, after the value parts have been added
        // inside it.
        entries += "    " + entry + "' \\\n";
    }
    return "#compdef " + completion.strCommand + "\n# zsh completion for " + completion.strCommand
        + ". The build writes it from the program's option declarations, as it writes --help:\n"
          "# edit those, not this file.\n"
          "_arguments \\\n"
        + entries + "    '*" + ZshValue(completion.files, "sample file") + "'\n";
}
