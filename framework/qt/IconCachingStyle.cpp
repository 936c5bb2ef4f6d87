// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/IconCachingStyle.h"

#include <optional>

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

namespace {

// An icon engine that asks the style for the real icon only when it is first drawn or measured.
class CLazyIconEngine : public QIconEngine
{
public:
    CLazyIconEngine(const QStyle* pStyle, QStyle::StandardPixmap which,
        std::optional<QStyleOption> option = std::nullopt)
        : m_pStyle(pStyle)
        , m_which(which)
        , m_option(std::move(option))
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
    QPixmap scaledPixmap(
        const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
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
                m_real = m_pStyle->standardIcon(m_which, m_option ? &*m_option : nullptr);
        }
        return m_real;
    }

    QPointer<const QStyle> m_pStyle;
    QStyle::StandardPixmap m_which;
    std::optional<QStyleOption> m_option; // what of the request's option may change the picture
    QIcon m_real;
    bool m_bLoaded = false;
};

} // namespace

QIcon CIconCachingStyle::standardIcon(
    StandardPixmap standardIcon, const QStyleOption* pOption, const QWidget* pWidget) const
{
    // An option or a right-to-left widget may change the picture: those are not kept.
    // Those are made when first drawn too, with what of the option the style looks at (its
    // common part, the direction); the widget may be gone by then.
    if (pOption || (pWidget && pWidget->layoutDirection() != Qt::LeftToRight)) {
        QStyleOption option = pOption ? QStyleOption(*pOption) : QStyleOption();
        if (!pOption)
            option.direction = pWidget->layoutDirection();
        return QIcon(new CLazyIconEngine(baseStyle(), standardIcon, option));
    }
    const auto it = m_icons.constFind(standardIcon);
    if (it != m_icons.constEnd())
        return *it;
    // Made when first drawn: widgets ask for icons they seldom show (a document window's
    // maximised controls, the menu bar's extension arrow), and the pictures' files are read in
    // a format Qt guesses, which loads every image plugin.
    const QIcon icon(new CLazyIconEngine(baseStyle(), standardIcon));
    m_icons.insert(standardIcon, icon);
    return icon;
}
