// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QProxyStyle>

// A run that shows no window (it writes files or prints on the offscreen platform) still makes
// its frames and views, but nothing ever paints their icons: loading them would only cost the
// icon engines, the image plugins and the files.
bool AfxIsWindowlessRun();
void AfxSetWindowlessRun(bool bWindowless);

// The style of such a run: the chosen style, with no standard icons.
class CWindowlessStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* pOption = nullptr,
        const QWidget* pWidget = nullptr) const override;
};
