// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "framework/core/AfxRes.h"
#include "framework/core/Resources.h"
#include "framework/qt/WndPrivate.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <utility>

namespace {

// Delivers a message to the user through an installed hook, standard error or a modal Qt box, and
// returns the answer. The hook and the standard error switch live in function-local statics for
// the whole process; their setters return the previous value so that a caller can put it back.
// Standard error, when switched on, takes precedence over the hook. The overload for a resource
// number loads its string and then takes the same path.
AfxMessageBoxHook& MessageBoxHook()
{
    static AfxMessageBoxHook hook;
    return hook;
}

bool& MessagesToStandardError()
{
    static bool bToStandardError = false;
    return bToStandardError;
}

QMessageBox::Icon IconOf(UINT nType)
{
    // The mask keeps the icon bits, so button flags combined with them do not disturb the choice.
    switch (nType & 0xF0) {
    case 0x10:
        return QMessageBox::Critical;
    case 0x20:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

AfxMessageBoxHook AfxSetMessageBoxHook(AfxMessageBoxHook hook)
{
    // After the swap the parameter holds the previous hook, which is returned. Setting an empty
    // hook turns hooking off, as AfxMessageBox tests it before the call.
    std::swap(MessageBoxHook(), hook);
    return hook;
}

bool AfxSetMessagesToStandardError(bool bToStandardError)
{
    return std::exchange(MessagesToStandardError(), bToStandardError);
}

int AfxMessageBox(const CString& text, UINT nType)
{
    const CWinApp* pApp = AfxGetApp();
    CString caption = pApp ? pApp->GetAppName() : CString();
    if (caption.empty())
        caption = AfxLoadString(AFX_IDS_APP_TITLE);
    // Ahead of the hook: a test's hook then sees only the messages that would show as a box.
    const bool bToStandardError = MessagesToStandardError();
    if (const AfxMessageBoxHook& hook = MessageBoxHook(); hook && !bToStandardError)
        return hook(text, nType);
    // Nobody could see or close a box on the offscreen platform: say it where it is seen.
    if (bToStandardError || !qobject_cast<QApplication*>(QCoreApplication::instance())
        || QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal")) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return IDOK;
    }
    QWidget* pParent = pApp ? AfxWidgetOf(pApp->m_pMainWnd) : nullptr;
    QMessageBox box(IconOf(nType), QString::fromStdString(caption), QString::fromStdString(text),
        QMessageBox::Ok, pParent);
    // Blocks until the box is closed. Its result is not used: without a hook the answer is IDOK.
    box.exec();
    return IDOK;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType)
{
    return AfxMessageBox(AfxLoadString(nIDPrompt), nType);
}
