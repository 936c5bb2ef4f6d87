// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/IconCachingStyle.h"

#include <QWidget>

QIcon CIconCachingStyle::standardIcon(
    StandardPixmap standardIcon, const QStyleOption* pOption, const QWidget* pWidget) const
{
    // An option or a right-to-left widget may change the picture: those are not kept.
    if (pOption || (pWidget && pWidget->layoutDirection() != Qt::LeftToRight))
        return QProxyStyle::standardIcon(standardIcon, pOption, pWidget);
    const auto it = m_icons.constFind(standardIcon);
    if (it != m_icons.constEnd())
        return *it;
    const QIcon icon = QProxyStyle::standardIcon(standardIcon, pOption, pWidget);
    m_icons.insert(standardIcon, icon);
    return icon;
}
