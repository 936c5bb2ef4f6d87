// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ToolBar.h"

#include "framework/FrameWnd.h"
#include "framework/MDIFrameWnd.h"
#include "framework/core/CommandRoute.h"
#include "framework/core/Resources.h"
#include "framework/qt/CommandRouting.h"
#include "framework/qt/IconFile.h"
#include "framework/qt/WndPrivate.h"

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>

namespace {

// Tool-bar strips are drawn on the button-face grey, which shows as the bar's own background.
QImage WithTransparentFace(const QImage& strip)
{
    // A strip with its own alpha channel already says what is transparent, so any grey in it is
    // kept.
    if (strip.hasAlphaChannel())
        return strip;
    // This format stores each pixel as one QRgb, which the cast of the scan line relies on. Pixels
    // without alpha become opaque and so compare equal to the opaque grey of qRgb.
    QImage image = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb face = qRgb(192, 192, 192);
    for (int y = 0; y < image.height(); ++y) {
        auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (pLine[x] == face)
                pLine[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

} // namespace

// The bar's state: the list runs parallel to the actions on the bar, separators included, so an
// index counts separators and hidden buttons too.
struct CToolBar::Private
{
    struct Button
    {
        UINT nID = ID_SEPARATOR;
        QAction* pAction = nullptr;
        bool bHidden = false;
    };

    // Becomes null by itself when Qt destroys the bar along with its parent window, so the
    // destructor does not delete it a second time.
    QPointer<QToolBar> pBar;
    std::vector<Button> buttons;

    int IndexOf(UINT nID) const
    {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // Separators share one ID and cannot be told apart by it, so a search for ID_SEPARATOR
            // finds nothing and gives -1.
            if (buttons[i].nID == nID && nID != ID_SEPARATOR)
                return static_cast<int>(i);
        }
        return -1;
    }
};

BOOL CToolBarCtrl::HideButton(UINT nID, BOOL bHide)
{
    CToolBar::Private& d = *m_bar.d;
    const int nIndex = d.IndexOf(nID);
    if (nIndex < 0)
        return FALSE;
    // Only a real button gets this far, since IndexOf never finds a separator.
    CToolBar::Private::Button& button = d.buttons[static_cast<std::size_t>(nIndex)];
    button.bHidden = bHide != FALSE;
    // The bar's own action: the menus' actions of the same command stay as they are.
    button.pAction->setVisible(!button.bHidden);
    return TRUE;
}

BOOL CToolBarCtrl::DeleteButton(int nIndex)
{
    CToolBar::Private& d = *m_bar.d;
    if (nIndex < 0 || nIndex >= static_cast<int>(d.buttons.size()))
        return FALSE;
    // The action is taken out of the entry first, as erasing the entry loses the pointer. Later
    // buttons move down by one index.
    QAction* pAction = d.buttons[static_cast<std::size_t>(nIndex)].pAction;
    d.buttons.erase(d.buttons.begin() + nIndex);
    if (d.pBar)
        d.pBar->removeAction(pAction);
    delete pAction;
    return TRUE;
}

BOOL CToolBarCtrl::IsButtonHidden(UINT nID) const
{
    // An unknown ID gives FALSE, the same answer as a button that is showing.
    const int nIndex = m_bar.d->IndexOf(nID);
    return nIndex >= 0 && m_bar.d->buttons[static_cast<std::size_t>(nIndex)].bHidden ? TRUE : FALSE;
}

CToolBar::CToolBar()
    : d(std::make_unique<Private>())
    , m_ctrl(*this)
{
}

CToolBar::~CToolBar()
{
    if (d->pBar)
        delete d->pBar;
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID)
{
    auto* pWindow = pParentWnd ? qobject_cast<QMainWindow*>(AfxWidgetOf(pParentWnd)) : nullptr;
    // Only a QMainWindow has tool-bar areas, and a second call while the bar exists fails rather
    // than replacing it.
    if (!pWindow || d->pBar)
        return FALSE;
    auto* pBar = new QToolBar(pWindow);
    pBar->setObjectName(QStringLiteral("toolbar%1").arg(nID));
    pBar->setWindowTitle(QStringLiteral("Toolbar"));
    pBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    // The first matching flag wins, in the order bottom, left, right; with none of them the bar
    // goes to the top.
    if (dwStyle & CBRS_ALIGN_BOTTOM)
        area = Qt::BottomToolBarArea;
    else if (dwStyle & CBRS_ALIGN_LEFT)
        area = Qt::LeftToolBarArea;
    else if (dwStyle & CBRS_ALIGN_RIGHT)
        area = Qt::RightToolBarArea;
    pWindow->addToolBar(area, pBar);
    pBar->setVisible((dwStyle & WS_VISIBLE) != 0);
    d->pBar = pBar;
    AfxAttachWidget(*this, pBar);
    SetOwner(dynamic_cast<CFrameWnd*>(pParentWnd), nID);
    return TRUE;
}

// Replaces all buttons with those of the resource. Every check that can fail comes before the old
// buttons are deleted, so a failed load leaves the bar as it was. A resource without an image path
// is accepted and gives buttons without icons.
BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const CResourceSet& resources = AfxGetResources();
    const auto it = resources.toolBars.find(nIDResource);
    if (!d->pBar || it == resources.toolBars.end())
        return FALSE;
    const CToolBarResource& resource = it->second;
    QImage strip;
    if (!resource.strImagePath.empty()) {
        strip = AfxLoadImageFile(QString::fromStdString(resource.strImagePath));
        if (strip.isNull())
            return FALSE;
        strip = WithTransparentFace(strip);
    }
    const int w = resource.nButtonWidth;
    const int h = resource.nButtonHeight;
    if (w <= 0 || h <= 0)
        return FALSE;

    // Deleting a QAction also takes it off the bar; the entries are cleared right after, before
    // anything can use their dangling pointers.
    for (const Private::Button& button : d->buttons)
        delete button.pAction;
    d->buttons.clear();
    d->pBar->setIconSize(QSize(w, h));
    // Counts the pictures used so far, which differs from the button index because separators have
    // no picture in the strip.
    int nImage = 0;
    for (UINT nID : resource.buttons) {
        Private::Button button;
        button.nID = nID;
        if (nID == ID_SEPARATOR) {
            button.pAction = d->pBar->addSeparator();
        } else {
            auto* pAction = new QAction(d->pBar);
            // Only a whole picture is cut out. With w = 16 and a strip 40 wide, the first two
            // buttons take x = 0 and x = 16; the third would need 48 and gets no icon.
            if (!strip.isNull() && (nImage + 1) * w <= strip.width())
                pAction->setIcon(QIcon(QPixmap::fromImage(strip.copy(nImage * w, 0, w, h))));
            ++nImage;
            // "prompt\ntip": the prompt shows in the status bar, the tip (if any) as tool tip.
            const CString text = AfxLoadString(nID);
            // "Open a file\nOpen" gives the status tip "Open a file" and the text "Open". Without
            // a break, substr takes the whole string as the prompt and no text is set.
            const std::size_t nBreak = text.find('\n');
            pAction->setStatusTip(QString::fromStdString(text.substr(0, nBreak)));
            if (nBreak != CString::npos)
                pAction->setText(QString::fromStdString(text.substr(nBreak + 1)));
            pAction->setData(nID);
            // The frame is read from m_pFrame when the button is pressed, not when it is loaded.
            // With the action as context, deleting it ends the connection.
            QObject::connect(pAction, &QAction::triggered, pAction, [this, nID] {
                if (auto* pFrame = dynamic_cast<CMDIFrameWnd*>(m_pFrame))
                    pFrame->ExecuteCommand(nID);
                else
                    AfxExecuteRoutedCommand(m_pFrame, nID);
            });
            d->pBar->addAction(pAction);
            button.pAction = pAction;
        }
        d->buttons.push_back(button);
    }
    return TRUE;
}

int CToolBar::GetCount() const
{
    return static_cast<int>(d->buttons.size());
}

UINT CToolBar::GetItemID(int nIndex) const
{
    // An index out of range gives the same value as a separator, so callers that must tell them
    // apart check GetCount first.
    if (nIndex < 0 || nIndex >= GetCount())
        return ID_SEPARATOR;
    return d->buttons[static_cast<std::size_t>(nIndex)].nID;
}

std::vector<UINT> CToolBar::GetVisibleItems() const
{
    std::vector<UINT> items;
    for (const Private::Button& button : d->buttons) {
        // Separators stay in the result, since HideButton cannot hide them.
        if (!button.bHidden)
            items.push_back(button.nID);
    }
    return items;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget)
{
    for (const Private::Button& button : d->buttons) {
        // Hidden buttons are updated too, so their state is current when they are shown again.
        if (button.nID != ID_SEPARATOR)
            AfxUpdateActionState(pTarget, button.pAction, button.nID);
    }
}
