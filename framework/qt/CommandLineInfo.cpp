// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/CommandLineInfo.h"

#include "framework/AfxRes.h"
#include "framework/Resources.h"
#include "framework/WinApp.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cctype>

namespace {

CString Lower(CString text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

CString AppName()
{
    const CWinApp* pApp = AfxGetApp();
    if (pApp && !pApp->GetAppName().empty())
        return pApp->GetAppName();
    return AfxLoadString(AFX_IDS_APP_TITLE);
}

// The options as QCommandLineParser lays them out; the arguments themselves are read one by
// one through ParseParam, as subclasses that add switches of their own expect.
CString HelpText(const std::vector<CCommandLineInfo::COption>& options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QString::fromStdString(AppName()) + QStringLiteral(" plots sample files."));
    parser.addOption(QCommandLineOption(
        {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")));
    parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Show the version and exit.")));
    parser.addOption(QCommandLineOption({QStringLiteral("p"), QStringLiteral("print")},
        QStringLiteral("Print FILE on the default printer, then exit (also /p FILE)."),
        QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption({QStringLiteral("pt"), QStringLiteral("print-to")},
        QStringLiteral("Print FILE on PRINTER, then exit (also /pt FILE PRINTER). A PRINTER ending "
                       "in .pdf is a PDF "
                       "file to write."),
        QStringLiteral("FILE PRINTER")));
    for (const CCommandLineInfo::COption& option : options)
        parser.addOption(QCommandLineOption(QString::fromStdString(option.strName),
            QString::fromStdString(option.strDescription),
            QString::fromStdString(option.strValueName)));
    parser.addPositionalArgument(
        QStringLiteral("file"), QStringLiteral("A sample file to open."), QStringLiteral("[file]"));
    if (QCoreApplication::instance() && !QCoreApplication::arguments().isEmpty())
        return parser.helpText().toStdString();
    return "Usage: sorvel [options] [file]\n";
}


} // namespace

void CCommandLineInfo::ParseParam(const CString& param, BOOL bFlag, BOOL bLast)
{
    if (m_nShellCommand == AppHelp || m_nShellCommand == AppVersion)
        return;
    const auto badUsage = [this](const CString& message) {
        if (m_nShellCommand == AppBadUsage)
            return;
        m_nShellCommand = AppBadUsage;
        m_strMessage = message;
    };

    if (bFlag) {
        const CString flag = Lower(param);
        if (flag == "h" || flag == "help" || flag == "?") {
            m_nShellCommand = AppHelp;
            m_strMessage = HelpText(m_options);
            return;
        }
        if (flag == "v" || flag == "version") {
            m_nShellCommand = AppVersion;
            m_strMessage = AppName() + " " + AfxGetResources().strVersion + "\n";
            return;
        }
        if (m_pending != Pending::None) {
            badUsage("a file name is missing before " + m_strArgument);
        } else if (flag == "p" || flag == "print") {
            m_pending = Pending::PrintFile;
        } else if (flag == "pt" || flag == "print-to") {
            m_pending = Pending::PrintToFile;
        } else if (flag == "dde" || flag == "automation" || flag == "embedding") {
            // Switches of other systems' shells: nothing to do here.
        } else {
            badUsage("unknown option " + m_strArgument + " (a file whose name starts with '-' "
                      "can be named ./" + m_strArgument + ", or after --)");
        }
    } else {
        switch (m_pending) {
        case Pending::PrintFile:
            m_strFileName = param;
            m_nShellCommand = FilePrint;
            m_pending = Pending::None;
            break;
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
            if (m_nShellCommand == FileNew && m_strFileName.empty()) {
                m_strFileName = param;
                m_nShellCommand = FileOpen;
            } else {
                badUsage("only one file can be named (\"" + param + "\" is one too many)");
            }
            break;
        }
    }
    if (bLast && m_pending != Pending::None) {
        badUsage(m_pending == Pending::PrintFile ? "--print needs a file"
                                                 : "--print-to needs a file and a printer");
        m_pending = Pending::None;
    }
}
