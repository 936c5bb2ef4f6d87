// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/LazyIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace {

// An icon engine that asks the style for the real icon only when it is first drawn or measured.
class CLazyIconEngine : public QIconEngine
{
public:
    CLazyIconEngine(const QStyle* pStyle, QStyle::StandardPixmap which)
        : m_pStyle(pStyle)
        , m_which(which)
    {
    }

    void paint(QPainter* pPainter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Real().paint(pPainter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Real().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new CLazyIconEngine(*this); }

private:
    QIcon& Real()
    {
        if (!m_bLoaded) {
            m_bLoaded = true;
            if (m_pStyle)
                m_real = m_pStyle->standardIcon(m_which);
        }
        return m_real;
    }

    QPointer<const QStyle> m_pStyle;
    QStyle::StandardPixmap m_which;
    QIcon m_real;
    bool m_bLoaded = false;
};

} // namespace

CLazyIconStyle::CLazyIconStyle() = default;

QIcon CLazyIconStyle::standardIcon(
    StandardPixmap standardIcon, const QStyleOption*, const QWidget*) const
{
    // The base style makes the real icon, without the option and widget of the first request:
    // they do not outlive it.
    return QIcon(new CLazyIconEngine(baseStyle(), standardIcon));
}
