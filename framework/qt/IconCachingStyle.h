// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The application's style, with its standard icons made once and loaded when first drawn: a
// document window's title bar asks for six of them each time one is made, and the style would load
// each from its files again (a batch run makes a window per file).
class CIconCachingStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* pOption = nullptr,
        const QWidget* pWidget = nullptr) const override;

private:
    mutable QHash<int, QIcon> m_icons;
};
