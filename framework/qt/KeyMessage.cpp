// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/KeyMessage.h"

#include "framework/Wnd.h"

#include <QGuiApplication>

namespace {

// Key messages nest only when a handler runs an event loop (a dialog), one thread only.
CKeyMessageScope* g_pCurrentKeyMessage = nullptr;

} // namespace

CKeyMessageScope::CKeyMessageScope(Qt::KeyboardModifiers modifiers)
    : m_pOuter(g_pCurrentKeyMessage)
    , m_modifiers(modifiers)
{
    g_pCurrentKeyMessage = this;
}

CKeyMessageScope::~CKeyMessageScope()
{
    g_pCurrentKeyMessage = m_pOuter;
}

SHORT GetKeyState(int nVirtKey)
{
    const Qt::KeyboardModifiers modifiers = g_pCurrentKeyMessage
        ? g_pCurrentKeyMessage->m_modifiers
        : QGuiApplication::keyboardModifiers();
    Qt::KeyboardModifier modifier = Qt::NoModifier;
    switch (static_cast<UINT>(nVirtKey)) {
    case VK_SHIFT:
        modifier = Qt::ShiftModifier;
        break;
    case VK_CONTROL:
        modifier = Qt::ControlModifier;
        break;
    case VK_MENU:
        modifier = Qt::AltModifier;
        break;
    default:
        return 0;
    }
    // The high bit set (a negative value) means down.
    return (modifiers & modifier) ? static_cast<SHORT>(-0x8000) : static_cast<SHORT>(0);
}

UINT AfxVirtualKeyOf(int nQtKey)
{
    switch (nQtKey) {
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    default:
        return 0;
    }
}
