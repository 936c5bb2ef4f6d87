// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/WinAppPrivate.h"

#include "framework/FileDialog.h"
#include "framework/MDIChildWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/Wnd.h"
#include "framework/core/AfxRes.h"
#include "framework/core/Document.h"
#include "framework/core/File.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriter.h"
#include "framework/core/Resources.h"
#include "framework/qt/WndPrivate.h"

#include <QFile>
#include <QFileDialog>
#include <QWidget>

// Keeps the application object and opens its documents: commands, the file dialog and lists of
// paths all lead to OpenDocumentFile, which activates a document already open or passes the name
// to the first template. The constructor makes the object the current application, which AfxGetApp
// hands out until the destructor withdraws it. Templates have to be added before anything can be
// opened.
BEGIN_COMMAND_TABLE(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND_AND_UPDATE(ID_FILE_MRU_FILE1, OnRecentFile1, OnUpdateRecentFile)
ON_COMMAND_AND_UPDATE(ID_FILE_MRU_FILE2, OnRecentFile2, OnUpdateRecentFile)
ON_COMMAND_AND_UPDATE(ID_FILE_MRU_FILE3, OnRecentFile3, OnUpdateRecentFile)
ON_COMMAND_AND_UPDATE(ID_FILE_MRU_FILE4, OnRecentFile4, OnUpdateRecentFile)
END_COMMAND_TABLE()

namespace {

CWinApp* g_pCurrentApp = nullptr;

AfxOpenFileHook& OpenFileHook()
{
    static AfxOpenFileHook hook;
    return hook;
}

} // namespace

CWinApp* AfxGetApp()
{
    return g_pCurrentApp;
}

void AfxSetCurrentApp(CWinApp* pApp)
{
    g_pCurrentApp = pApp;
}

AfxOpenFileHook AfxSetOpenFileHook(AfxOpenFileHook hook)
{
    // The caller gets the previous hook back; setting an empty one brings the file dialog back.
    std::swap(OpenFileHook(), hook);
    return hook;
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : d(std::make_unique<Private>())
    , m_strAppName(lpszAppName ? lpszAppName : "")
{
    AfxSetCurrentApp(this);
}

CWinApp::~CWinApp()
{
    // The member is cleared before the delete, so code that runs during the window's destruction
    // finds no main window rather than a dying one. The templates and settings still exist at that
    // point.
    CWnd* pMainWnd = m_pMainWnd;
    m_pMainWnd = nullptr;
    delete pMainWnd;
    d->templates.clear();
    d->pSettings.reset();
    // The inputs this run kept from being written are its own.
    AfxForgetProtectedFiles();
    // If another application object has become current since, it stays so.
    if (AfxGetApp() == this)
        AfxSetCurrentApp(nullptr);
}

// The name comes from the constructor, else from the string resource, else from the fixed
// fallback; a name once set is kept by later calls.
void CWinApp::ResolveAppName()
{
    if (m_strAppName.empty())
        m_strAppName = AfxLoadString(AFX_IDS_APP_TITLE);
    if (m_strAppName.empty())
        m_strAppName = "Sorvel";
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The list takes ownership, and the first template added serves every opening here.
    if (pTemplate)
        d->templates.emplace_back(pTemplate);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const
{
    return d->templates.empty() ? nullptr : d->templates.front().get();
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    CDocTemplate* pFirst = GetFirstDocTemplate();
    if (!pFirst || !lpszFileName)
        return nullptr;
    // Only this kind of template can list its documents, so any other opens the file without a
    // search for duplicates.
    auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(pFirst);
    if (!pTemplate)
        return pFirst->OpenDocumentFile(lpszFileName);
    // The same regular file, by whatever name, is not opened twice; a FIFO or a device is read
    // again, since it gives new bytes each time.
    const CFileIdentity identity = CString(lpszFileName) == kStandardInputName
        ? CFileIdentity {}
        : AfxFileIdentityOf(lpszFileName);
    // Standard input and anything else that is not a regular file get an empty list, and so go
    // straight to the opening below.
    for (CDocument* pDoc :
        identity.bRegular ? pTemplate->GetDocuments() : std::vector<CDocument*>()) {
        if (pDoc->GetFileIdentity() != identity)
            continue;
        const std::vector<CMDIChildWnd*> frames = pTemplate->FramesOf(pDoc);
        // Without a frame there is nothing to activate, so the file is opened anew.
        if (frames.empty())
            break;
        frames.front()->MDIActivate();
        AddToRecentFileList(pDoc->GetPathName().c_str());
        return pDoc;
    }
    // The name as given: a relative name that open() accepts may be too long made absolute.
    return pTemplate->OpenDocumentFile(lpszFileName);
}

void CWinApp::OnFileNew()
{
    // A null name asks the template for a new document; this class's own OpenDocumentFile would
    // return null for it.
    if (CDocTemplate* pTemplate = GetFirstDocTemplate())
        pTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    QString filter;
    if (const auto* pTemplate = dynamic_cast<const CMultiDocTemplate*>(GetFirstDocTemplate())) {
        // A name "Plots" with extension ".txt" gives "Plots (*.txt);;All files (*)"; a name that
        // already has a bracket is used as it stands.
        const CString name = pTemplate->GetDocString(3);
        const CString extension = pTemplate->GetDocString(4);
        if (!name.empty())
            filter = QString::fromStdString(
                         name.find('(') != CString::npos ? name : name + " (*" + extension + ")")
                + QStringLiteral(";;");
    }
    filter += QStringLiteral("All files (*)");
    CString path;
    if (const AfxOpenFileHook& hook = OpenFileHook()) {
        path = hook(filter.toStdString());
    } else {
        QWidget* pParent = AfxWidgetOf(m_pMainWnd);
        // The path goes back to the file system's own encoding, the form in which the rest of the
        // class passes names.
        path = QFile::encodeName(QFileDialog::getOpenFileName(pParent, QStringLiteral("Open"),
                                     QFile::decodeName(AfxGetLastFolder().c_str()), filter))
                   .toStdString();
    }
    AfxRememberFolderOf(path);
    if (!path.empty())
        OpenDocumentFile(path.c_str());
}

void CWinApp::OnAppExit()
{
    // close() is a request: the window may refuse it, and the application then goes on running.
    if (QWidget* pWindow = AfxWidgetOf(m_pMainWnd))
        pWindow->close();
}

int CWinApp::OpenDocumentFiles(const std::vector<CString>& paths)
{
    int nOpened = 0;
    for (const CString& path : paths) {
        // A failure does not stop the rest. A file that is already open counts as opened, so
        // naming it twice counts two.
        if (OpenDocumentFile(path.c_str()))
            ++nOpened;
    }
    return nOpened;
}
