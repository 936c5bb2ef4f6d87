// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QProxyStyle>

// A run that shows no window (it writes files or prints on the offscreen platform) still makes
// its frames and views, but nothing ever paints their icons: loading them would only cost the
// icon engines, the image plugins and the files.
bool AfxIsWindowlessRun();
// Called once the application object exists. On the minimal platform the default font becomes
// the one the offscreen platform gives, so that a picture names the same font on either.
void AfxSetWindowlessRun(bool bWindowless);

// The window system a windowless run that draws starts (one that draws nothing starts none,
// CWinApp::DrawsPictures). Qt's "minimal" platform has no font database: a run that lays out
// its windows but draws no text through a font engine (an SVG export, --help) then never sets
// up fontconfig, which costs a third of such a run. Text drawn into pixels or onto PDF pages
// needs the fonts of the "offscreen" platform.
const char* AfxWindowlessPlatform(bool bDrawsWithFonts);

// Whether the process has the file descriptors the window system needs (Qt aborts without
// them, blaming its platform plugins): a run with windows needs 12 free, a windowless one 6
// (measured: 10 and 4, with the files the program opens and writes and the pipes of its
// workers; 3 for a run that starts no window system). When it has not, writes
// a message naming the limit (ulimit -n) to standard error and returns false.
bool AfxHasDescriptorsForWindowSystem(bool bWindowless, const char* pszAppName);

// Whether a run with windows on the platform Qt is to start can have the threads that Qt's
// window systems start for themselves (xcb's event reader, the session bus): without them Qt
// waits forever before the first window shows. The offscreen and minimal platforms start none.
// It starts one thread to find out. When no thread can be made (a process limit, ulimit -u),
// writes a message saying so to standard error and returns false.
bool AfxCanStartWindowSystemThreads(const char* pszAppName);

// The style of such a run: the chosen style, with no standard icons.
class CWindowlessStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* pOption = nullptr,
        const QWidget* pWidget = nullptr) const override;
};
