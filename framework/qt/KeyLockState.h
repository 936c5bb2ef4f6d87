// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: the keyboard's lock states. Qt has no call for them; on X11 they come
// from the keyboard extension. bKnown is false where they cannot be read (offscreen,
// Wayland, a build without X11).
struct CKeyLockState
{
    bool bKnown = false;
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
};

CKeyLockState AfxGetKeyLockState();
