// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/Afx.h"

#include <utility>
#include <vector>

// What the command line asks the application to do at start-up.
class CCommandLineInfo
{
public:
    virtual ~CCommandLineInfo() = default;

    enum {
        FileNew,      // no file: a new empty document
        FileOpen,     // open m_strFileName
        FilePrint,    // print m_strFileName to the default printer, then exit
        FilePrintTo,  // print m_strFileName to m_strPrinterName, then exit
        FileNothing,  // open no document
        AppHelp,      // --help was given: m_strMessage holds the text, exit 0
        AppVersion,   // --version was given: m_strMessage holds the text, exit 0
        AppBadUsage,  // m_strMessage says what was wrong, exit 2
    } m_nShellCommand = FileNew;

    // The file named, as bytes; with FileOpen it may be empty (an empty argument), which
    // opening reports as a missing file name.
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strMessage;

    // Called by CWinApp::ParseCommandLine for every argument after the program name, in order.
    // bFlag is TRUE for a switch (its leading '/' or '-'s removed), bLast for the last argument.
    virtual void ParseParam(const CString& param, BOOL bFlag, BOOL bLast);

    // The argument ParseParam is parsing, exactly as typed (dashes and all), for messages.
    CString m_strArgument;

    // An option a program adds to the layer's own: --help lists it after them. strName is the
    // long name without its dashes; strValueName names the value it takes (empty for a
    // switch).
    struct COption
    {
        CString strName;
        CString strValueName;
        CString strDescription;
    };
    void AddOption(COption option) { m_options.push_back(std::move(option)); }
    const std::vector<COption>& GetOptions() const { return m_options; }

protected:
    // Whether a print switch still waits for its file or printer name.
    bool IsPrintSwitchWaiting() const { return m_pending != Pending::None; }

private:
    std::vector<COption> m_options;
    enum class Pending { None, PrintFile, PrintToFile, PrintToPrinter };
    Pending m_pending = Pending::None;
};

// Parses args (the arguments after the program's name) into rCmdInfo the way
// CWinApp::ParseCommandLine does: ParseParam for each, switches without their dashes,
// "--name=value" as a switch and its value, everything after "--" a file name. Sets
// m_strArgument to each argument as typed before its ParseParam.
void AfxParseCommandLine(const std::vector<CString>& args, CCommandLineInfo& rCmdInfo);
