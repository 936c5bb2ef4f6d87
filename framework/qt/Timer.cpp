// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Timer.h"

#include <QSocketNotifier>
#include <QTimer>

// Runs callbacks on a Qt timer's timeouts and on a descriptor becoming readable, keeping the Qt
// objects inside each class's Impl, whose destruction ends the connections.
struct CTimer::Impl
{
    QTimer timer;
};

CTimer::CTimer(std::function<void()> onTimeout)
    : m_pImpl(std::make_unique<Impl>())
{
    QObject::connect(&m_pImpl->timer, &QTimer::timeout, [onTimeout = std::move(onTimeout)] {
        if (onTimeout)
            onTimeout();
    });
}

CTimer::~CTimer() = default;

void CTimer::Start(int nIntervalMs)
{
    // An earlier StartOnce may have left the timer single-shot.
    m_pImpl->timer.setSingleShot(false);
    m_pImpl->timer.start(nIntervalMs);
}

void CTimer::StartOnce(int nDelayMs)
{
    // A pending single shot keeps its deadline: a second StartOnce(100) after 60 ms still fires 40
    // ms later. A repeating timer is turned into a single shot instead.
    if (m_pImpl->timer.isActive() && m_pImpl->timer.isSingleShot())
        return;
    m_pImpl->timer.setSingleShot(true);
    m_pImpl->timer.start(nDelayMs);
}

void CTimer::Stop()
{
    m_pImpl->timer.stop();
}

struct CFdWatch::Impl
{
    explicit Impl(int nFd)
        : notifier(nFd, QSocketNotifier::Read)
    {
    }
    QSocketNotifier notifier;
};

CFdWatch::CFdWatch(int nFd, std::function<void()> onReadable)
    : m_pImpl(std::make_unique<Impl>(nFd))
{
    QObject::connect(
        &m_pImpl->notifier, &QSocketNotifier::activated, [onReadable = std::move(onReadable)] {
            if (onReadable)
                onReadable();
        });
}

CFdWatch::~CFdWatch() = default;

void CFdWatch::SetEnabled(bool bEnabled)
{
    m_pImpl->notifier.setEnabled(bEnabled);
}
