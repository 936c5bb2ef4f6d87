// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/FigureDialog.h"

#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "framework/qt/FigurePainter.h"
#include "framework/qt/WndPrivate.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Holds the one hook that AfxSetFigureDialogHook swaps and AfxFigureDialog tests. It is empty
// until set, and as a local static it is constructed on first use, whatever the order of static
// initialisation.
AfxFigureDialogHook& DialogHook()
{
    static AfxFigureDialogHook hook;
    return hook;
}

// The preview's longer side in pixels of the screen.
constexpr int kPreviewSide = 420;

QComboBox* Choices(QWidget* pParent, const QStringList& items, const CString& strCurrent)
{
    auto* pBox = new QComboBox(pParent);
    pBox->addItems(items);
    // indexOf gives -1 for a text that is not in the list, and max turns that into the first
    // entry. Among the units "pt" selects index 3, while an unknown unit selects "mm". The match
    // is case-sensitive.
    pBox->setCurrentIndex(std::max(0, int(items.indexOf(QString::fromStdString(strCurrent)))));
    return pBox;
}

// The dialog's widgets and what they read into.
class CFigureDialogWidgets
{
public:
    // The dialog is the parent of the widgets and deletes them; this class only points at them.
    // The spin boxes clamp what they are given, so Read() can differ from s even before the user
    // edits: a width of 0 comes back as 0.01.
    CFigureDialogWidgets(QDialog& dialog, const CFigureDialogSettings& s)
    {
        m_pWidth = Spin(dialog, s.width, 0.01, 100000);
        m_pHeight = Spin(dialog, s.height, 0.01, 100000);
        m_pUnit = Choices(&dialog, {"mm", "cm", "in", "pt", "px"}, s.strUnit);
        m_pFont = Spin(dialog, s.fontSize, 2, 72);
        m_pDpi = new QSpinBox(&dialog);
        // The range comes before the value: a new QSpinBox allows 0 to 99, so 300 set first would
        // be cut to 99.
        m_pDpi->setRange(36, 2400);
        m_pDpi->setValue(s.dpi);
        m_pTitle = new QLineEdit(QString::fromStdString(s.strTitle), &dialog);
        m_pXLabel = new QLineEdit(QString::fromStdString(s.strXLabel), &dialog);
        m_pYLabel = new QLineEdit(QString::fromStdString(s.strYLabel), &dialog);
        m_pRate = Spin(dialog, s.rate, 0, 1e12);
        // A spin box shows this text in place of its minimum, so a rate of 0 appears as "none" and
        // Read() still returns 0.
        m_pRate->setSpecialValueText("none");
        m_pStyle = Choices(&dialog, {"paper", "window"}, s.strStyle);
        m_pFormat = Choices(&dialog, {"pdf", "svg", "png"}, s.strFormat);
    }

    // Takes the widgets' present values, so it serves both the preview during editing and the
    // final result.
    CFigureDialogSettings Read() const
    {
        CFigureDialogSettings s;
        s.width = m_pWidth->value();
        s.height = m_pHeight->value();
        s.strUnit = m_pUnit->currentText().toStdString();
        s.fontSize = m_pFont->value();
        s.dpi = m_pDpi->value();
        s.strTitle = m_pTitle->text().toStdString();
        s.strXLabel = m_pXLabel->text().toStdString();
        s.strYLabel = m_pYLabel->text().toStdString();
        s.rate = m_pRate->value();
        s.strStyle = m_pStyle->currentText().toStdString();
        s.strFormat = m_pFormat->currentText().toStdString();
        return s;
    }

    void AddRows(QFormLayout& form)
    {
        auto* pSize = new QHBoxLayout;
        pSize->addWidget(m_pWidth);
        pSize->addWidget(new QLabel("x"));
        pSize->addWidget(m_pHeight);
        pSize->addWidget(m_pUnit);
        auto* pSizeLabel = new QLabel("&Size:");
        // addRow sets the buddy itself when the field is a single widget, but this field is a
        // layout. Without the buddy, Alt+S would not reach the width box.
        pSizeLabel->setBuddy(m_pWidth);
        form.addRow(pSizeLabel, pSize);
        form.addRow("&Font size (pt):", m_pFont);
        form.addRow("&Resolution (dpi, PNG):", m_pDpi);
        form.addRow("&Title:", m_pTitle);
        form.addRow("&X axis title:", m_pXLabel);
        form.addRow("&Value axis title:", m_pYLabel);
        form.addRow("Sample &rate (Hz):", m_pRate);
        form.addRow("St&yle:", m_pStyle);
        form.addRow("F&ormat:", m_pFormat);
    }

    // Calls changed whenever a setting changes.
    void Watch(QDialog& dialog, const std::function<void()>& changed)
    {
        // changed takes no arguments, so Qt drops the signal's new value and the callback reads
        // the widgets afresh. Each connection keeps its own copy of the function and ends with the
        // dialog.
        for (QDoubleSpinBox* p : {m_pWidth, m_pHeight, m_pFont, m_pRate})
            QObject::connect(p, &QDoubleSpinBox::valueChanged, &dialog, changed);
        QObject::connect(m_pDpi, &QSpinBox::valueChanged, &dialog, changed);
        for (QLineEdit* p : {m_pTitle, m_pXLabel, m_pYLabel})
            QObject::connect(p, &QLineEdit::textChanged, &dialog, changed);
        for (QComboBox* p : {m_pUnit, m_pStyle, m_pFormat})
            QObject::connect(p, &QComboBox::currentIndexChanged, &dialog, changed);
    }

private:
    static QDoubleSpinBox* Spin(QDialog& dialog, double value, double lo, double hi)
    {
        auto* p = new QDoubleSpinBox(&dialog);
        p->setDecimals(2);
        // The same order matters here: setValue rounds to the decimals and clamps to the range in
        // force at that moment.
        p->setRange(lo, hi);
        p->setValue(value);
        return p;
    }

    QDoubleSpinBox* m_pWidth;
    QDoubleSpinBox* m_pHeight;
    QComboBox* m_pUnit;
    QDoubleSpinBox* m_pFont;
    QSpinBox* m_pDpi;
    QLineEdit* m_pTitle;
    QLineEdit* m_pXLabel;
    QLineEdit* m_pYLabel;
    QDoubleSpinBox* m_pRate;
    QComboBox* m_pStyle;
    QComboBox* m_pFormat;
};

// The scene at the preview's size.
QPixmap PreviewOf(const FigureScene& scene)
{
    const QImage image = AfxFigurePreviewImage(scene, kPreviewSide);
    // A null image gives an empty pixmap, which clears the previous preview.
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

void PrintOn(QPrinter& printer, const FigureScene& scene)
{
    QPainter painter(&printer);
    // The figure at its size in points, centred on the paper (not only its printable part).
    const QRectF paper = printer.paperRect(QPrinter::Point);
    const QRectF page = printer.pageRect(QPrinter::Point);
    const double dotsPerPt = printer.resolution() / 72.0;
    // The painter's origin is the corner of the printable area, not of the paper, so the margin is
    // taken off. On paper 595 pt wide with a 20 pt margin, a figure of 255 pt starts at 170 - 20 =
    // 150 pt, which is 2500 dots at 1200 dpi.
    const double left = (paper.width() - scene.widthPt) / 2 - (page.left() - paper.left());
    const double top = (paper.height() - scene.heightPt) / 2 - (page.top() - paper.top());
    AfxPaintFigure(painter, scene,
        QRectF(left * dotsPerPt, top * dotsPerPt, scene.widthPt * dotsPerPt,
            scene.heightPt * dotsPerPt));
}

} // namespace

// Lets the user edit *pSettings and says what to do with the figure. The settings are the starting
// values and, in the dialog, are written back only when it is accepted.
FigureDialogAction AfxFigureDialog(
    CFigureDialogSettings* pSettings, const AfxFigurePreview& preview)
{
    // A hook replaces the dialog entirely: it gets the settings, its answer is returned as it is,
    // and no widget is created.
    if (const AfxFigureDialogHook& hook = DialogHook())
        return hook(pSettings);
    CWinApp* pApp = AfxGetApp();
    QWidget* pParent = pApp ? AfxWidgetOf(pApp->m_pMainWnd) : nullptr;
    QDialog dialog(pParent);
    dialog.setWindowTitle("Export Figure");
    auto* pLayout = new QHBoxLayout(&dialog);
    auto* pForm = new QFormLayout;
    CFigureDialogWidgets widgets(dialog, *pSettings);
    widgets.AddRows(*pForm);
    auto* pButtons = new QDialogButtonBox(&dialog);
    QPushButton* pExport = pButtons->addButton("&Export...", QDialogButtonBox::AcceptRole);
    QPushButton* pPrint = pButtons->addButton("&Print...", QDialogButtonBox::AcceptRole);
    pButtons->addButton(QDialogButtonBox::Cancel);
    pExport->setDefault(true);
    FigureDialogAction action = FigureDialogAction::Cancel;
    // Both buttons have the accept role, so exec() alone cannot tell them apart. Each handler
    // records its action before accept() closes the dialog.
    QObject::connect(pExport, &QPushButton::clicked, &dialog, [&] {
        action = FigureDialogAction::Export;
        dialog.accept();
    });
    QObject::connect(pPrint, &QPushButton::clicked, &dialog, [&] {
        action = FigureDialogAction::Print;
        dialog.accept();
    });
    QObject::connect(pButtons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* pLeft = new QVBoxLayout;
    pLeft->addLayout(pForm);
    pLeft->addStretch();
    pLeft->addWidget(pButtons);
    pLayout->addLayout(pLeft);
    auto* pPreview = new QLabel(&dialog);
    pPreview->setMinimumSize(kPreviewSide, kPreviewSide * 3 / 4);
    pPreview->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(pPreview, 1);
    // Captures the locals by reference, so they must stay in scope while the dialog can send
    // signals. With no preview function the label stays blank.
    const auto update = [&] {
        if (preview)
            pPreview->setPixmap(PreviewOf(preview(widgets.Read())));
    };
    widgets.Watch(dialog, update);
    // The widgets got their starting values before Watch connected them, so the first preview has
    // to be asked for.
    update();
    if (dialog.exec() != QDialog::Accepted)
        return FigureDialogAction::Cancel;
    *pSettings = widgets.Read();
    return action;
}

// Installs hook and returns the one it replaces, so that a caller can put it back later. An empty
// hook brings the real dialog back.
AfxFigureDialogHook AfxSetFigureDialogHook(AfxFigureDialogHook hook)
{
    std::swap(DialogHook(), hook);
    return hook;
}

// Prints on one page, to a PDF without asking when strPdfPath is given, else through the print
// dialog. A refusal returns FALSE with a reason in *pstrError; cancelling the print dialog returns
// FALSE with the text left empty, which tells the two apart.
BOOL AfxPrintFigure(const FigureScene& scene, CString* pstrError, const CString& strPdfPath)
{
    CString strIgnored;
    // Binds to a local when the caller wants no text, so the code below can write without testing
    // for null.
    CString& strError = pstrError ? *pstrError : strIgnored;
    strError.clear();
    if (!scene.strError.empty()) {
        strError = scene.strError;
        return FALSE;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!strPdfPath.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(strPdfPath));
    } else {
        CWinApp* pApp = AfxGetApp();
        QWidget* pParent = pApp ? AfxWidgetOf(pApp->m_pMainWnd) : nullptr;
        QPrintDialog dialog(&printer, pParent);
        dialog.setWindowTitle("Print Figure");
        if (dialog.exec() != QDialog::Accepted)
            return FALSE;
    }
    // Read after the print dialog, where the user may have chosen another paper.
    const QRectF paper = printer.paperRect(QPrinter::Point);
    // Compares with the whole paper, as PrintOn centres on that. The 0.01 pt absorbs rounding in
    // unit conversions: on 595 pt paper a width of 595.005 passes and 595.02 is refused.
    if (scene.widthPt > paper.width() + 0.01 || scene.heightPt > paper.height() + 0.01) {
        strError = "the figure is larger than the page";
        return FALSE;
    }
    PrintOn(printer, scene);
    return TRUE;
}
