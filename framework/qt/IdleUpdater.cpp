// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/IdleUpdater.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

// Filters the application's events and lets those that may change command state arm a timer, whose
// timeout runs the task. The filter sees an event before its receiver does, so the task must wait
// for the timer to find the state the event leaves behind.
CIdleUpdater::CIdleUpdater(std::function<void()> task)
    : m_task(std::move(task))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_task)
            m_task();
    });
    if (QCoreApplication* pApp = QCoreApplication::instance())
        pApp->installEventFilter(this);
}

CIdleUpdater::~CIdleUpdater()
{
    // The application object may already be gone when this one is destroyed.
    if (QCoreApplication* pApp = QCoreApplication::instance())
        pApp->removeEventFilter(this);
}

void CIdleUpdater::Arm()
{
    // A burst of events leads to one run, as an armed timer is left alone.
    if (!m_timer.isActive())
        m_timer.start();
}

bool CIdleUpdater::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::WindowStateChange:
        Arm();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // Only windows: a pane that the update itself shows or hides must not re-arm it.
        if (pWatched->isWidgetType() && static_cast<QWidget*>(pWatched)->isWindow())
            Arm();
        break;
    default:
        break;
    }
    // False lets the event go on to its receiver; the filter only watches.
    return false;
}
