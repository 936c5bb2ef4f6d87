// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Runs a task once the event queue has drained after something that may change command
// state: user input, window activation, showing, closing, maximising or restoring a window,
// or an explicit Arm()
// (after every command). A single-shot 0 ms timer, re-armed by an event filter on the
// application, so nothing runs while the program is at rest.
class CIdleUpdater : public QObject
{
public:
    explicit CIdleUpdater(std::function<void()> task);
    ~CIdleUpdater() override;

    void Arm();
    // Whether an update is asked for and has not run yet.
    bool IsArmed() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    std::function<void()> m_task;
    QTimer m_timer;
};
