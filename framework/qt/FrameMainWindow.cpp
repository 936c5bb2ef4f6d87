// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/FrameMainWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

// Turns a main window's close, drop and destruction events into calls to functions its owner sets;
// one that is not set is skipped. Drag enter and drop use the same file filter, so a drag without
// a single usable file is not accepted in the first place.
CFrameMainWindow::CFrameMainWindow()
{
    setAcceptDrops(true);
}

CFrameMainWindow::~CFrameMainWindow()
{
    if (onDestroying)
        onDestroying();
}

QStringList CFrameMainWindow::DroppableFiles(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()
            && url.toLocalFile().endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            paths << url.toLocalFile();
    }
    return paths;
}

void CFrameMainWindow::closeEvent(QCloseEvent* pEvent)
{
    // A false answer keeps the window open; with no callback set the close goes ahead.
    if (onCloseRequested && !onCloseRequested()) {
        pEvent->ignore();
        return;
    }
    QMainWindow::closeEvent(pEvent);
}

void CFrameMainWindow::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (pEvent->mimeData()->hasUrls() && !DroppableFiles(pEvent->mimeData()->urls()).isEmpty())
        pEvent->acceptProposedAction();
}

void CFrameMainWindow::dropEvent(QDropEvent* pEvent)
{
    // Files of other kinds in a mixed drop are left out and the rest are delivered.
    const QStringList paths = DroppableFiles(pEvent->mimeData()->urls());
    if (paths.isEmpty())
        return;
    pEvent->acceptProposedAction();
    if (onFilesDropped)
        onFilesDropped(paths);
}
