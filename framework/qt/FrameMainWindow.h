// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>

// The main window of a CMDIFrameWnd. It tells its owner when it is asked to close (the owner
// closes the document windows and says whether the window may close), when sample files are
// dropped on it, and when it is being destroyed, before any of its children go.
class CFrameMainWindow : public QMainWindow
{
public:
    CFrameMainWindow();
    ~CFrameMainWindow() override;

    std::function<bool()> onCloseRequested;
    std::function<void(const QStringList& paths)> onFilesDropped;
    std::function<void()> onDestroying;

    // The local files among urls whose names end in ".csv" (any case).
    static QStringList DroppableFiles(const QList<QUrl>& urls);

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
};
