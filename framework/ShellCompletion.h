// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/CommandLineInfo.h"

#include <map>
#include <vector>

// A program's completion script for bash (and zsh), written from the declarations --help is
// written from: every option the command line declares completes, so a new option needs no
// edit here.

// What the shell offers for one value of an option, or for a FILE argument.
struct CValueCompletion
{
    enum Kind {
        Nothing, // a number or a range: nothing to offer
        Files, // folders, and files whose names end in one of strExtensions ("png|svg")
        AnyFile, // every file and folder: a device, a FIFO, a growing log
        Count, // 1 up to the processors available
        Printers, // the printers lpstat lists, and files as Files
        Words, // the words of strWords, separated by spaces ("paper window")
    } kind
        = Nothing;
    CString strExtensions;
    CString strWords = {};
};

struct CCompletion
{
    CString strCommand; // "sorvel"
    CValueCompletion files; // the FILE arguments
    // For an option by its long name, each of its values in turn; an option with values that
    // is not here completes none.
    std::map<CString, std::vector<CValueCompletion>> values;
};

// A script for bash-completion's loader (/usr/share/bash-completion/completions/COMMAND).
CString AfxBashCompletionScript(const CCommandLineInfo& info, const CCompletion& completion);
// A zsh completion function (a file _COMMAND on $fpath).
CString AfxZshCompletionScript(const CCommandLineInfo& info, const CCompletion& completion);
