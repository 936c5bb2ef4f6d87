// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/WinAppPrivate.h"

#include "framework/BusyWork.h"
#include "framework/MultiDocTemplate.h"
#include "framework/ScrollView.h"
#include "framework/Wnd.h"
#include "framework/core/AfxRes.h"
#include "framework/core/Document.h"
#include "framework/core/File.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriter.h"
#include "framework/core/PrintInfo.h"
#include "framework/qt/PrintJob.h"
#include "framework/qt/PrinterState.h"
#include "framework/qt/WndPrivate.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// For the length of a print-switch run: messages to standard error, reads on this thread.
class CShellRunScope
{
public:
    CShellRunScope()
        : m_bWasToStandardError(AfxSetMessagesToStandardError(true))
        , m_previousRunner(AfxSetBusyRunner({}))
    {
    }
    ~CShellRunScope()
    {
        AfxSetBusyRunner(std::move(m_previousRunner));
        AfxSetMessagesToStandardError(m_bWasToStandardError);
    }
    CShellRunScope(const CShellRunScope&) = delete;
    CShellRunScope& operator=(const CShellRunScope&) = delete;

private:
    bool m_bWasToStandardError;
    AfxBusyRunner m_previousRunner;
};

} // namespace

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The program's own table may map ID_FILE_NEW; the base handler otherwise.
        if (!OnCmdMsg(ID_FILE_NEW, nullptr))
            OnFileNew();
        return m_pMainWnd ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        // Several files each open in a window of their own; start-up fails only if none did.
        if (rCmdInfo.m_files.size() > 1)
            return OpenDocumentFiles(rCmdInfo.m_files) > 0 ? TRUE : FALSE;
        return OpenDocumentFile(rCmdInfo.m_strFileName.c_str()) ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        // A command for a shell or a file manager: whatever it says goes to standard error,
        // and its file is read as a filter reads, with no window to wait on.
        const CShellRunScope shellRun;
        if (AfxIsPdfFileName(rCmdInfo.m_strPrinterName)
            && AfxIsSameFile(rCmdInfo.m_strPrinterName, rCmdInfo.m_strFileName)) {
            AfxMessageBox("Cannot print \"" + AfxDisplayName(rCmdInfo.m_strFileName) + "\" on \""
                    + AfxDisplayName(rCmdInfo.m_strPrinterName)
                    + "\": it is the input file; it is never overwritten.",
                MB_OK | MB_ICONEXCLAMATION);
            SetExitCode(2);
            return FALSE;
        }
        // Recorded before the read, so that no later name of the file can be printed onto.
        AfxProtectFromWriting(rCmdInfo.m_strFileName);
        auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(GetFirstDocTemplate());
        CDocument* pDoc = pTemplate
            ? pTemplate->OpenDocumentFile(rCmdInfo.m_strFileName.c_str(), FALSE)
            : nullptr;
        if (!pDoc) {
            SetExitCode(1);
            return FALSE;
        }
        BOOL bPrinted = FALSE;
        CPrintInfo info;
        for (CView* pView : pDoc->GetViews()) {
            if (auto* pScrollView = dynamic_cast<CScrollView*>(pView)) {
                info.m_bDirect = TRUE;
                info.m_strPrinterName = rCmdInfo.m_strPrinterName;
                bPrinted = pScrollView->PrintDirect(&info);
                break;
            }
        }
        pDoc->OnCloseDocument();
        if (!bPrinted) {
            CString message = "Cannot print \"" + AfxDisplayName(rCmdInfo.m_strFileName) + "\"";
            if (!rCmdInfo.m_strPrinterName.empty())
                message += " on \"" + AfxDisplayName(rCmdInfo.m_strPrinterName) + "\"";
            if (!info.m_strError.empty())
                message += ": " + info.m_strError;
            AfxMessageBox(message + ".", MB_OK | MB_ICONEXCLAMATION);
        }
        SetExitCode(bPrinted ? 0 : 1);
        return FALSE;
    }
    case CCommandLineInfo::FileNothing:
        return TRUE;
    case CCommandLineInfo::AppHelp:
    case CCommandLineInfo::AppVersion:
        if (std::fputs(rCmdInfo.m_strMessage.c_str(), stdout) == EOF
            || std::fflush(stdout) == EOF) {
            std::fprintf(stderr, "%s: cannot write to standard output: %s\n", m_strAppName.c_str(),
                std::strerror(errno));
            SetExitCode(1);
            return FALSE;
        }
        SetExitCode(0);
        return FALSE;
    case CCommandLineInfo::AppBadUsage:
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n",
            m_strAppName.c_str(), rCmdInfo.m_strMessage.c_str(),
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString().c_str());
        SetExitCode(2);
        return FALSE;
    }
    return FALSE;
}

void CWinApp::OnFilePrintSetup()
{
    AfxDoPrintSetup(AfxWidgetOf(m_pMainWnd));
}
