// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Dialog.h"

#include "framework/WinApp.h"
#include "framework/core/Resources.h"
#include "framework/qt/IconFile.h"
#include "framework/qt/WndPrivate.h"

#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace {

// The QDialog of a CDialog: closing it any way goes through the CDialog's handlers.
class CDialogWindow : public QDialog
{
public:
    CDialogWindow(CDialog* pOwner, QWidget* pParent)
        : QDialog(pParent)
        , m_pOwner(pOwner)
    {
    }

    // Qt sends Escape and the title bar's close button here. The base reject() is not called, so
    // the window stays open until OnCancel reaches EndDialog.
    void reject() override { m_pOwner->OnCancel(); }

private:
    CDialog* m_pOwner;
};

// A static's text as shown: "&&" stands for '&', a single '&' marks the next letter.
QString WithoutMnemonics(const CString& text)
{
    CString shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Steps over the '&' and takes the character after it unseen, so "A && &B" becomes "A &
        // B". A '&' at the very end has nothing to mark and is kept.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return QString::fromStdString(shown);
}

} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate)
    , m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    // DoModal detaches and deletes its window before it returns, so normally this deletes a null
    // pointer, which does nothing.
    delete AfxWidgetOf(this);
}

// Builds the window from the template, runs it and returns the number EndDialog gave to done().
// The result is -1 when the template is unknown or this object already has a window, as in a
// nested call.
INT_PTR CDialog::DoModal()
{
    const CResourceSet& resources = AfxGetResources();
    const auto it = resources.dialogs.find(m_nIDTemplate);
    if (it == resources.dialogs.end() || AfxWidgetOf(this))
        return -1;
    const CDialogResource& resource = it->second;

    CWnd* pParent = m_pParentWnd;
    if (!pParent && AfxGetApp())
        pParent = AfxGetApp()->m_pMainWnd;
    auto* pDialog = new CDialogWindow(this, AfxWidgetOf(pParent));
    pDialog->setWindowFlags(
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    pDialog->setWindowTitle(QString::fromStdString(resource.strCaption));
    QFont font = pDialog->font();
    if (!resource.strFont.empty())
        font.setFamily(QString::fromStdString(resource.strFont));
    if (resource.nPointSize > 0)
        font.setPointSize(resource.nPointSize);
    pDialog->setFont(font);

    // Dialog units: a quarter of the font's average character width, an eighth of its height.
    const QFontMetrics metrics(font);
    // At least 1, so that a font reporting zero metrics cannot shrink the whole layout to nothing.
    const int nBaseX = std::max(1, metrics.averageCharWidth());
    const int nBaseY = std::max(1, metrics.height());
    // Multiplies before dividing, as integer division drops the fraction. With a base of 7 by 16,
    // a control at (10, 8) sized 50 by 14 lands at (17, 16) and is 87 by 28 pixels.
    auto toPixels = [&](const CRect& rc) {
        return QRect(rc.left * nBaseX / 4, rc.top * nBaseY / 8, rc.Width() * nBaseX / 4,
            rc.Height() * nBaseY / 8);
    };
    pDialog->setFixedSize(resource.size.cx * nBaseX / 4, resource.size.cy * nBaseY / 8);

    for (const CDialogControlResource& control : resource.controls) {
        const QRect rect = toPixels(control.rect);
        switch (control.kind) {
        case CDialogControlResource::Icon: {
            auto* pLabel = new QLabel(pDialog);
            // An icon control's text is its resource number in decimal. A number with no path
            // leaves the label empty.
            const auto icon
                = resources.iconPaths.find(static_cast<UINT>(std::atoi(control.strText.c_str())));
            if (icon != resources.iconPaths.end())
                pLabel->setPixmap(
                    AfxLoadIconFile(QString::fromStdString(icon->second)).pixmap(32, 32));
            pLabel->setGeometry(QRect(rect.topLeft(), QSize(32, 32)));
            break;
        }
        case CDialogControlResource::Static: {
            auto* pLabel = new QLabel(pDialog);
            pLabel->setText(control.bNoPrefix ? QString::fromStdString(control.strText)
                                              : WithoutMnemonics(control.strText));
            // Without this QLabel guesses the format, and text that looks like HTML would be
            // rendered as markup.
            pLabel->setTextFormat(Qt::PlainText);
            pLabel->setGeometry(rect);
            break;
        }
        case CDialogControlResource::DefPushButton:
        case CDialogControlResource::PushButton: {
            auto* pButton = new QPushButton(QString::fromStdString(control.strText), pDialog);
            pButton->setGeometry(rect);
            const bool bDefault = control.kind == CDialogControlResource::DefPushButton;
            pButton->setDefault(bDefault);
            // Push buttons in a QDialog are auto-default unless told otherwise, so a plain button
            // with the focus would take over the Enter key.
            pButton->setAutoDefault(bDefault);
            const UINT nID = control.nID;
            // OK and Cancel go through their handlers; another button ends the dialog with its own
            // ID, which DoModal then returns. The ID is captured by value because the loop
            // variable is gone by the time of a click.
            QObject::connect(pButton, &QPushButton::clicked, pDialog, [this, nID] {
                if (nID == static_cast<UINT>(IDCANCEL))
                    OnCancel();
                else if (nID == static_cast<UINT>(IDOK))
                    OnOK();
                else
                    EndDialog(static_cast<int>(nID));
            });
            if (bDefault)
                pButton->setFocus();
            break;
        }
        }
    }

    // Attached before OnInitDialog and exec(), because EndDialog finds the window through
    // AfxWidgetOf.
    AfxAttachWidget(*this, pDialog);
    OnInitDialog(); // FALSE only says that it placed the focus itself
    const int nResult = pDialog->exec();
    // Detached before the delete, so that AfxWidgetOf does not hand out a dead window and DoModal
    // can run again on this object.
    AfxAttachWidget(*this, nullptr);
    delete pDialog;
    return nResult;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult)
{
    // done() ends exec() with nResult; with no window attached the call does nothing.
    if (auto* pDialog = qobject_cast<QDialog*>(AfxWidgetOf(this)))
        pDialog->done(nResult);
}
