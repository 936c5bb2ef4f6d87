// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/FileDialog.h"

#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "framework/qt/WndPrivate.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace {

// Asks for a path to save to and remembers its folder, where the next dialog opens. The folder and
// an optional hook are function-local statics shared by these functions. A hook that is set
// answers in place of the dialog, and both answers go through the same remembering step.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

AfxSaveFileHook& SaveFileHook()
{
    static AfxSaveFileHook hook;
    return hook;
}

// "PNG image (*.png)" gives ".png"; a filter without a pattern of that form gives "".
QString FirstExtension(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

CString AfxGetLastFolder()
{
    return LastFolder().toStdString();
}

void AfxRememberFolderOf(const CString& strPath)
{
    // A cancelled dialog gives an empty path, which must leave the remembered folder as it was.
    if (!strPath.empty())
        LastFolder() = QFileInfo(QString::fromStdString(strPath)).absolutePath();
}

CString AfxGetSaveFileName(const CString& strTitle, const CString& strFilter)
{
    CString path;
    if (const AfxSaveFileHook& hook = SaveFileHook()) {
        path = hook(strFilter);
    } else {
        CWinApp* pApp = AfxGetApp();
        QWidget* pParent = pApp ? AfxWidgetOf(pApp->m_pMainWnd) : nullptr;
        QString chosenFilter;
        QString name = QFileDialog::getSaveFileName(pParent, QString::fromStdString(strTitle),
            LastFolder(), QString::fromStdString(strFilter), &chosenFilter);
        // A name without a suffix takes the chosen filter's: "plot" with "PNG image (*.png)"
        // becomes "plot.png". A cancelled dialog's empty name must stay empty, or it would look
        // like a path.
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += FirstExtension(chosenFilter);
        path = name.toStdString();
    }
    AfxRememberFolderOf(path);
    return path;
}

AfxSaveFileHook AfxSetSaveFileHook(AfxSaveFileHook hook)
{
    // After the swap the parameter holds the former hook, so the caller can put it back later.
    std::swap(SaveFileHook(), hook);
    return hook;
}
