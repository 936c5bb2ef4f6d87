// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <functional>
#include <utility>
#include <vector>

// What the command line asks the application to do at start-up. The one parser of the
// program: CWinApp fills one (CWinApp::CreateCommandLineInfo makes it, so a program's own
// subclass with its own options) once, before the window system exists, and start-up and the
// window system's choice both read that one. --help is written from the same declarations.
class CCommandLineInfo
{
public:
    CCommandLineInfo();
    virtual ~CCommandLineInfo() = default;

    enum {
        FileNew, // no file: a new empty document
        FileOpen, // open m_strFileName (m_files holds every FILE named)
        FilePrint, // print m_strFileName to the default printer, then exit
        FilePrintTo, // print m_strFileName to m_strPrinterName, then exit
        FileNothing, // open no document
        AppHelp, // --help was given: m_strMessage holds the text, exit 0
        AppVersion, // --version was given: m_strMessage holds the text, exit 0
        AppBadUsage, // m_strMessage says what was wrong, exit 2
    } m_nShellCommand
        = FileNew;

    // The first file named, as bytes; with FileOpen it may be empty (an empty argument),
    // which opening reports as a missing file name.
    CString m_strFileName;
    // Every file named outside the print switches, as bytes, in order; "-" is standard input.
    std::vector<CString> m_files;
    CString m_strPrinterName;
    CString m_strMessage;

    // Whether the run only writes a text and ends, with no document: --help, --version or a
    // usage error. Start-up, the window system's choice and its fonts all ask this.
    bool WritesOnlyText() const;
    // Whether a print switch was given (FilePrint or FilePrintTo).
    bool IsPrintSwitch() const;

    // Called by AfxParseCommandLine for every argument after the program name, in order.
    // bFlag is TRUE for a switch (its leading '/' or '-'s removed), bLast for the last argument.
    virtual void ParseParam(const CString& param, BOOL bFlag, BOOL bLast);

    // The argument ParseParam is parsing, exactly as typed (dashes and all), for messages.
    CString m_strArgument;

    // An option of the command line: --help lists every one, the layer's and the program's,
    // in the order declared. strName is the long name without its dashes, strShortName a
    // one-letter form (empty for none); strValueName names the value it takes (empty for a
    // switch).
    struct COption
    {
        CString strName;
        CString strValueName;
        CString strDescription;
        CString strShortName;
    };
    void AddOption(COption option) { m_options.push_back(std::move(option)); }
    const std::vector<COption>& GetOptions() const { return m_options; }

    // What --help shows after "Usage: NAME [options]" (the files), under the options (what the
    // files are) and at its end (examples); a program sets them in its constructor.
    CString m_strHelpFiles = "[FILE]";
    CString m_strHelpFilesText = "FILE  A sample file to open.";
    CString m_strHelpEpilogue;
    // The whole text of --help.
    CString HelpText() const;

protected:
    // Whether a print switch still waits for its file or printer name.
    bool IsPrintSwitchWaiting() const { return m_pending != Pending::None; }
    // Makes the command line a usage error with message, unless it is one already or asks for
    // --help or --version.
    void BadUsage(const CString& message);

private:
    std::vector<COption> m_options;
    enum class Pending { None, PrintFile, PrintToFile, PrintToPrinter };
    Pending m_pending = Pending::None;
};

// Parses args (the arguments after the program's name) into rCmdInfo: ParseParam for each,
// switches without their dashes, "--name=value" as a switch and its value, everything after
// "--" a file name. Sets m_strArgument to each argument as typed before its ParseParam.
void AfxParseCommandLine(const std::vector<CString>& args, CCommandLineInfo& rCmdInfo);

// Splits the arguments after the program's name into the window system's own (-platform NAME,
// -style NAME, -reverse, ...; none after "--"), which go to it untouched, and the program's.
// An option written with two dashes whose name and value isProgramOption claims (the value is
// the next argument, or what follows '=') stays the program's, with its value.
std::pair<std::vector<CString>, std::vector<CString>> AfxSplitWindowSystemArguments(
    const std::vector<CString>& args,
    const std::function<bool(const CString& name, const CString& value)>& isProgramOption = {});
