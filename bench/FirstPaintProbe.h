// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Linked into a start-up benchmark program: ends the process right after the first paint of a
// scroll area's viewport (the plot) has reached the window system, so that the process's run
// time is the time from launch to the plot's pixels on screen. An MDI area is a scroll area
// too, but its viewport is only the backdrop of the windows: it does not count.

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

class FirstPaintProbe : public QObject
{
protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint && pWatched->isWidgetType()) {
            auto* pWidget = static_cast<QWidget*>(pWatched);
            auto* pArea = qobject_cast<QAbstractScrollArea*>(pWidget->parentWidget());
            if (pArea && !qobject_cast<QMdiArea*>(pArea) && pArea->viewport() == pWidget
                && !m_bSeen) {
                m_bSeen = true;
                // After this paint and the flush that follows it in the same pass.
                QTimer::singleShot(0, [] { std::_Exit(0); });
            }
        }
        return false;
    }

private:
    bool m_bSeen = false;
};

inline void InstallFirstPaintProbe()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaintProbe);
}

// Installed as soon as the application object exists.
Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintProbe)
