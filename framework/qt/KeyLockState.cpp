// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/KeyLockState.h"

#include <QGuiApplication>

#ifdef SORVEL_HAVE_X11
// After Qt: X11's headers define macros (None, KeyPress, Bool) that Qt's would trip over.
#include <X11/XKBlib.h>
#endif

CKeyLockState AfxGetKeyLockState()
{
    CKeyLockState state;
#ifdef SORVEL_HAVE_X11
    auto* pGuiApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!pGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return state;
    auto* pX11 = pGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* pDisplay = pX11 ? pX11->display() : nullptr;
    if (!pDisplay)
        return state;
    unsigned int nIndicators = 0;
    if (XkbGetIndicatorState(pDisplay, XkbUseCoreKbd, &nIndicators) != Success)
        return state;
    // The indicators by name: their bit positions differ between keyboard maps.
    auto isOn = [&](const char* pszName) {
        const Atom atom = XInternAtom(pDisplay, pszName, True);
        if (atom == 0)
            return false;
        int nIndex = -1;
        Bool bOn = False;
        if (!XkbGetNamedIndicator(pDisplay, atom, &nIndex, &bOn, nullptr, nullptr))
            return false;
        return bOn != False;
    };
    state.bKnown = true;
    state.bCaps = isOn("Caps Lock");
    state.bNum = isOn("Num Lock");
    state.bScroll = isOn("Scroll Lock");
#endif
    return state;
}
