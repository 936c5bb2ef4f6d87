// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/StatusBar.h"

#include "framework/FrameWnd.h"
#include "framework/core/Resources.h"
#include "framework/qt/KeyLockState.h"
#include "framework/qt/WndPrivate.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <algorithm>

namespace {

// Shows the prompts meant for the window's status bar in the message pane itself, so that a
// prompt starts exactly where the idle text does; the bar's own temporary message would be
// drawn at another offset and would hide the pane meanwhile.
class CPromptToPane : public QObject
{
public:
    CPromptToPane(QLabel* pPane, QString idle, QObject* pParent)
        : QObject(pParent)
        , m_pPane(pPane)
        , m_idle(std::move(idle))
    {
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::StatusTip || !m_pPane)
            return QObject::eventFilter(pWatched, pEvent);
        const QString tip = static_cast<QStatusTipEvent*>(pEvent)->tip();
        m_pPane->setText(tip.isEmpty() ? m_idle : tip);
        return true;
    }

private:
    QPointer<QLabel> m_pPane;
    QString m_idle;
};

// A pane of fixed content (an indicator, a readout): it asks for the width its longest text
// needs, but gives it up, text cut off, where the window is too narrow for every pane, so that
// the bar never makes the window wider than the screen.
class CPaneLabel : public QLabel
{
public:
    CPaneLabel(int nWidth, QWidget* pParent)
        : QLabel(pParent)
        , m_nWidth(nWidth)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setMinimumWidth(0);
    }

    QSize sizeHint() const override
    {
        return {std::max(m_nWidth, QLabel::sizeHint().width()), QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int m_nWidth;
};

// The message pane is never narrower than this many average characters (or its idle text):
// a prompt or "Sample 1022: 2000" stays readable while the other panes give way.
constexpr int kReadableChars = 20;

} // namespace

struct CStatusBar::Private
{
    struct Pane
    {
        UINT nID = ID_SEPARATOR;
        QLabel* pLabel = nullptr;
        CString strText; // an indicator's text while its lock is on
    };

    QPointer<QStatusBar> pBar;
    std::vector<Pane> panes;
    QPointer<QObject> pPrompts; // the filter that puts prompts into the message pane
};

namespace {

bool IsKeyIndicator(UINT nID)
{
    return nID == ID_INDICATOR_CAPS || nID == ID_INDICATOR_NUM || nID == ID_INDICATOR_SCRL;
}

} // namespace

CStatusBar::CStatusBar()
    : d(std::make_unique<Private>())
{
}

CStatusBar::~CStatusBar()
{
    if (d->pBar)
        delete d->pBar;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    auto* pWindow = pParentWnd ? qobject_cast<QMainWindow*>(AfxWidgetOf(pParentWnd)) : nullptr;
    if (!pWindow || d->pBar)
        return FALSE;
    auto* pBar = new QStatusBar(pWindow);
    // Prompts go to the message pane itself (CPromptToPane), never to the bar's temporary
    // message.
    pWindow->setStatusBar(pBar);
    pBar->setVisible((dwStyle & WS_VISIBLE) != 0);
    d->pBar = pBar;
    AfxAttachWidget(*this, pBar);
    SetOwner(dynamic_cast<CFrameWnd*>(pParentWnd), nID);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (!d->pBar || nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    for (const Private::Pane& pane : d->panes)
        delete pane.pLabel;
    d->panes.clear();
    bool bHaveMessagePane = false;
    for (int i = 0; i < nIDCount; ++i) {
        Private::Pane pane;
        pane.nID = lpIDArray[i];
        if (pane.nID == ID_SEPARATOR && !bHaveMessagePane) {
            bHaveMessagePane = true;
            pane.pLabel = new QLabel(d->pBar);
            pane.strText = AfxLoadString(AFX_IDS_IDLEMESSAGE);
            pane.pLabel->setText(QString::fromStdString(pane.strText));
            // A prompt longer than the pane is cut off at its right edge: the pane's text must
            // never make the window wider.
            pane.pLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            const QFontMetrics metrics(pane.pLabel->font());
            pane.pLabel->setMinimumWidth(std::max(kReadableChars * metrics.averageCharWidth(),
                metrics.horizontalAdvance(pane.pLabel->text()) + pane.pLabel->margin() * 2));
            d->pBar->addWidget(pane.pLabel, 1);
            if (QWidget* pWindow = d->pBar->window()) {
                delete d->pPrompts;
                d->pPrompts = new CPromptToPane(pane.pLabel, pane.pLabel->text(), d->pBar);
                pWindow->installEventFilter(d->pPrompts);
            }
        } else {
            pane.strText = AfxLoadString(pane.nID);
            if (pane.nID != ID_SEPARATOR && pane.strText.empty())
                return FALSE;
            const QString text = QString::fromStdString(pane.strText);
            const QFontMetrics metrics(d->pBar->font());
            pane.pLabel = new CPaneLabel(
                metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth(), d->pBar);
            pane.pLabel->setText(text);
            pane.pLabel->setAlignment(
                IsKeyIndicator(pane.nID) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            pane.pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            d->pBar->addPermanentWidget(pane.pLabel);
        }
        d->panes.push_back(pane);
    }
    OnUpdateCmdUI(m_pFrame);
    return TRUE;
}

int CStatusBar::GetCount() const
{
    return static_cast<int>(d->panes.size());
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return ID_SEPARATOR;
    return d->panes[static_cast<std::size_t>(nIndex)].nID;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return {};
    const Private::Pane& pane = d->panes[static_cast<std::size_t>(nIndex)];
    return pane.pLabel->text().toStdString();
}

void CStatusBar::SetPaneText(int nIndex, const CString& text)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Private::Pane& pane = d->panes[static_cast<std::size_t>(nIndex)];
    pane.strText = text;
    pane.pLabel->setText(QString::fromStdString(text));
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget)
{
    // The program's own panes ask their update handlers through the frame's route, as menu
    // items do; a pane whose command nothing handles now (no document window) is blank.
    for (std::size_t i = 1; i < d->panes.size(); ++i) {
        const Private::Pane& pane = d->panes[i];
        if (pane.nID == ID_SEPARATOR || IsKeyIndicator(pane.nID))
            continue;
        // A pane shows its text only while its handler leaves it enabled.
        CProbeCmdUI state(pane.nID);
        const bool bHandled = pTarget && pTarget->OnCmdMsg(pane.nID, &state);
        const QString text
            = bHandled && state.m_bEnabled ? QString::fromStdString(state.m_strText) : QString();
        if (pane.pLabel->text() != text)
            pane.pLabel->setText(text);
    }

    const CKeyLockState locks = AfxGetKeyLockState();
    if (!locks.bKnown)
        return;
    for (const Private::Pane& pane : d->panes) {
        bool bOn = true;
        if (pane.nID == ID_INDICATOR_CAPS)
            bOn = locks.bCaps;
        else if (pane.nID == ID_INDICATOR_NUM)
            bOn = locks.bNum;
        else if (pane.nID == ID_INDICATOR_SCRL)
            bOn = locks.bScroll;
        else
            continue;
        const QString text = bOn ? QString::fromStdString(pane.strText) : QString();
        if (pane.pLabel->text() != text)
            pane.pLabel->setText(text);
    }
}
