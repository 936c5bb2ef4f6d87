// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: the application's style, the platform's own with its standard icons
// made when first drawn.

#include <QProxyStyle>

// The style's standard icons (the menu bar's extension arrow, the title-bar and system-menu
// icons of document windows) come from picture files whose format Qt guesses, which loads
// every image plugin the first time. Widgets ask for them when they are made, yet draw most of
// them never or late: this style hands out icons that load the picture on their first paint.
class CLazyIconStyle : public QProxyStyle
{
public:
    CLazyIconStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
};
