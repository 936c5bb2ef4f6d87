// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/CommandLineInfo.h"

#include "framework/WinApp.h"
#include "framework/core/AfxRes.h"
#include "framework/core/FileName.h"
#include "framework/core/Resources.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Turns the program's arguments into one shell command with its file names and printer, or into
// help, version or error text. AfxSplitWindowSystemArguments sorts Qt's options from the rest;
// AfxParseCommandLine has SplitArguments mark each argument as switch or file, then feeds the
// entries in order to ParseParam. The CCommandLineInfo carries state from call to call: m_pending
// remembers a print switch still waiting for its values, and m_nShellCommand what has been decided
// so far.
CString AppName()
{
    const CWinApp* pApp = AfxGetApp();
    if (pApp && !pApp->GetAppName().empty())
        return pApp->GetAppName();
    return AfxLoadString(AFX_IDS_APP_TITLE);
}

bool IsOneOf(const CString& arg, std::initializer_list<const char*> names)
{
    return std::any_of(
        names.begin(), names.end(), [&arg](const char* name) { return arg == name; });
}

// One entry for ParseParam: the text without its switch prefix, whether it is a switch, and the
// form the user typed, which error messages quote.
struct CParam
{
    CString strParam;
    BOOL bFlag;
    CString strTyped;
};

// The arguments as ParseParam takes them: switches start with '-' or '--' (removed), and of
// the '/' forms only the known ones, since a path starts with '/' too; "--name=value" is a
// switch and its value; after "--" everything is a file name.
std::vector<CParam> SplitArguments(const std::vector<CString>& args)
{
    std::vector<CParam> params;
    bool bOptionsEnded = false;
    for (const CString& arg : args) {
        // The length test also guards arg[1] below; an empty argument and a lone "-" count as file
        // names.
        if (bOptionsEnded || arg.size() < 2) {
            params.push_back({arg, FALSE, arg});
        } else if (arg == "--") {
            bOptionsEnded = true;
        } else if (arg[0] == '-') {
            const CString flag = arg.substr(arg[1] == '-' ? 2 : 1);
            const std::size_t nEquals = flag.find('=');
            if (arg[1] == '-' && nEquals != CString::npos) {
                // "--print=a.txt" has its '=' at 5 in flag, so the typed form is the first 7
                // characters, "--print", and "a.txt" follows as an entry of its own. With a single
                // dash the '=' stays part of the switch name.
                params.push_back({flag.substr(0, nEquals), TRUE, arg.substr(0, nEquals + 2)});
                params.push_back({flag.substr(nEquals + 1), FALSE, flag.substr(nEquals + 1)});
            } else {
                params.push_back({flag, TRUE, arg});
            }
        } else if (arg[0] == '/'
            && IsOneOf(
                AfxLowerAscii(arg), {"/p", "/pt", "/?", "/dde", "/automation", "/embedding"})) {
            params.push_back({arg.substr(1), TRUE, arg});
        } else {
            params.push_back({arg, FALSE, arg});
        }
    }
    return params;
}

// text broken into lines of at most nWidth characters, every line after the first indented.
CString Wrapped(const CString& text, std::size_t nIndent, std::size_t nWidth)
{
    CString out;
    // The caller has already filled the first line up to the indent, so counting starts there and
    // not at 0.
    std::size_t nColumn = nIndent;
    std::size_t nStart = 0;
    while (nStart < text.size()) {
        std::size_t nEnd = text.find(' ', nStart);
        if (nEnd == CString::npos)
            nEnd = text.size();
        const CString word = text.substr(nStart, nEnd - nStart);
        // nColumn above nIndent means the line already holds a word. A word too long for any line
        // therefore goes on one unbroken, instead of leaving an empty line before it.
        if (nColumn > nIndent && nColumn + 1 + word.size() > nWidth) {
            out += '\n';
            out.append(nIndent, ' ');
            nColumn = nIndent;
        } else if (nColumn > nIndent) {
            out += ' ';
            ++nColumn;
        }
        out += word;
        nColumn += word.size();
        nStart = nEnd + 1;
    }
    return out;
}

} // namespace

// ParseParam does not read these entries, it compares with names of its own, so a new switch needs
// both an entry here for the help and a branch there.
CCommandLineInfo::CCommandLineInfo()
{
    AddOption({"help", "", "Show this help and exit.", "h"});
    AddOption({"version", "", "Show the version and exit.", "v"});
    AddOption(
        {"print", "FILE", "Print FILE on the default printer, then exit (also /p FILE).", "p"});
    AddOption({"print-to", "FILE PRINTER",
        "Print FILE on PRINTER, then exit (also /pt FILE PRINTER). A PRINTER ending in .pdf is a "
        "PDF file to write.",
        "pt"});
}

CString CCommandLineInfo::HelpText() const
{
    constexpr std::size_t kIndent = 30;
    constexpr std::size_t kWidth = 100;
    CString text = "Usage: " + AfxLowerAscii(AppName()) + " [options] " + m_strHelpFiles + "\n\n"
        + AppName() + " plots sample files.\n\nOptions:\n";
    for (const COption& option : m_options) {
        CString names = "  ";
        if (!option.strShortName.empty())
            names += "-" + option.strShortName + ", ";
        names += "--" + option.strName;
        if (!option.strValueName.empty())
            names += " <" + option.strValueName + ">";
        // At least two blanks must separate names and description. "  -h, --help" has 12
        // characters and gets 18 blanks; the names of print-to take 32, so its description starts
        // on the next line at the same column.
        names += names.size() + 2 <= kIndent ? CString(kIndent - names.size(), ' ')
                                             : "\n" + CString(kIndent, ' ');
        text += names + Wrapped(option.strDescription, kIndent, kWidth) + "\n";
    }
    // The first line starts after two blanks but is counted from column 8, so it breaks up to six
    // columns early.
    text += "\nArguments:\n  " + Wrapped(m_strHelpFilesText, 8, kWidth) + "\n";
    if (!m_strHelpEpilogue.empty())
        text += "\n" + m_strHelpEpilogue;
    return text;
}

bool CCommandLineInfo::WritesOnlyText() const
{
    return m_nShellCommand == AppHelp || m_nShellCommand == AppVersion
        || m_nShellCommand == AppBadUsage;
}

bool CCommandLineInfo::IsPrintSwitch() const
{
    return m_nShellCommand == FilePrint || m_nShellCommand == FilePrintTo;
}

// Does nothing once the command is help, version or bad usage, so a follow-up complaint does not
// replace the message that explains the first mistake.
void CCommandLineInfo::BadUsage(const CString& message)
{
    if (WritesOnlyText())
        return;
    m_nShellCommand = AppBadUsage;
    m_strMessage = message;
}

void CCommandLineInfo::ParseParam(const CString& param, BOOL bFlag, BOOL bLast)
{
    // Help and version are final, but bad usage is not in this test: a later --help still gets its
    // text shown.
    if (m_nShellCommand == AppHelp || m_nShellCommand == AppVersion)
        return;

    if (bFlag) {
        const CString flag = AfxLowerAscii(param);
        if (flag == "h" || flag == "help" || flag == "?") {
            m_nShellCommand = AppHelp;
            m_strMessage = HelpText();
            return;
        }
        if (flag == "v" || flag == "version") {
            m_nShellCommand = AppVersion;
            m_strMessage = AppName() + " " + AfxGetResources().strVersion + "\n";
            return;
        }
        if (m_pending != Pending::None) {
            BadUsage("a file name is missing before " + AfxDisplayName(m_strArgument));
        } else if (flag == "p" || flag == "print") {
            m_pending = Pending::PrintFile;
        } else if (flag == "pt" || flag == "print-to") {
            m_pending = Pending::PrintToFile;
        } else if (flag == "dde" || flag == "automation" || flag == "embedding") {
            // Switches of other systems' shells: nothing to do here.
        } else {
            BadUsage("unknown option " + AfxDisplayName(m_strArgument)
                + " (a file whose name starts with '-' "
                  "can be named ./"
                + AfxDisplayName(m_strArgument) + ", or after --)");
        }
    } else {
        switch (m_pending) {
        case Pending::PrintFile:
            m_strFileName = param;
            m_nShellCommand = FilePrint;
            m_pending = Pending::None;
            break;
        // "--print-to a.dat lp" passes through PrintToFile and PrintToPrinter back to None; the
        // command becomes FilePrintTo when the printer arrives, not before.
        case Pending::PrintToFile:
            m_strFileName = param;
            m_pending = Pending::PrintToPrinter;
            break;
        case Pending::PrintToPrinter:
            m_strPrinterName = param;
            m_nShellCommand = FilePrintTo;
            m_pending = Pending::None;
            break;
        case Pending::None:
            // Plain files add up: for "a.dat b.dat" m_strFileName stays "a.dat" while m_files
            // holds both.
            if (m_nShellCommand == FileNew || m_nShellCommand == FileOpen) {
                if (m_files.empty())
                    m_strFileName = param;
                m_files.push_back(param);
                m_nShellCommand = FileOpen;
            } else {
                BadUsage("only one file can be printed (\"" + AfxDisplayName(param)
                    + "\" is one too many)");
            }
            break;
        }
    }
    // After the last entry no value can follow, so a switch still waiting is an error.
    if (bLast && m_pending != Pending::None) {
        BadUsage(m_pending == Pending::PrintFile ? "--print needs a file"
                                                 : "--print-to needs a file and a printer");
        m_pending = Pending::None;
    }
}

void AfxParseCommandLine(const std::vector<CString>& args, CCommandLineInfo& rCmdInfo)
{
    const std::vector<CParam> params = SplitArguments(args);
    for (std::size_t i = 0; i < params.size(); ++i) {
        rCmdInfo.m_strArgument = params[i].strTyped;
        // The last entry is judged after splitting: in "--print --" the "--" yields no entry, so
        // --print is the last one and its missing file is noticed.
        rCmdInfo.ParseParam(
            params[i].strParam, params[i].bFlag, i + 1 == params.size() ? TRUE : FALSE);
    }
    rCmdInfo.m_strArgument.clear();
}

std::pair<std::vector<CString>, std::vector<CString>> AfxSplitWindowSystemArguments(
    const std::vector<CString>& args,
    const std::function<bool(const CString& name, const CString& value)>& isProgramOption)
{
    // QGuiApplication's and QApplication's own options, with a value or without.
    static const std::initializer_list<const char*> withValue = {"platform", "platformpluginpath",
        "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
        "geometry", "style", "stylesheet", "session", "title", "name", "visual", "ncols", "cmap"};
    static const std::initializer_list<const char*> withoutValue
        = {"reverse", "nograb", "dograb", "sync", "widgetcount"};
    std::vector<CString> windowSystem;
    std::vector<CString> program;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const CString& arg = args[i];
        if (arg == "--") {
            // The "--" itself is passed on too, because SplitArguments needs it to take what
            // follows as file names.
            program.insert(
                program.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        const std::size_t nDashes = arg.rfind("--", 0) == 0 ? 2 : arg.rfind('-', 0) == 0 ? 1 : 0;
        // Without '=' find returns npos, which less one or two is still beyond the argument's end,
        // so substr takes the whole rest.
        const CString name = arg.substr(nDashes, arg.find('=') - nDashes);
        const bool bJoined = arg.find('=') != CString::npos;
        const bool bHasValue = bJoined || i + 1 < args.size();
        // The program's own options are tried before Qt's, so a name both know, such as "--title",
        // goes to the program if isProgramOption accepts it with its value, whether joined by '='
        // or taken from the next argument.
        if (nDashes == 2 && isProgramOption && bHasValue
            && isProgramOption(name, bJoined ? arg.substr(arg.find('=') + 1) : args[i + 1])) {
            program.push_back(arg);
            // Stepping i here keeps the value beside its option and stops the loop from reading it
            // as an argument of its own.
            if (!bJoined)
                program.push_back(args[++i]);
        } else if (nDashes > 0 && IsOneOf(name, withValue) && bHasValue) {
            windowSystem.push_back(arg);
            if (!bJoined)
                windowSystem.push_back(args[++i]);
        } else if (nDashes > 0 && !bJoined && IsOneOf(name, withoutValue)) {
            windowSystem.push_back(arg);
        } else {
            program.push_back(arg);
        }
    }
    return {windowSystem, program};
}
