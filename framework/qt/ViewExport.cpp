// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ViewExport.h"

#include "framework/ScrollView.h"
#include "framework/qt/DCPaintDevice.h"

#include <QFileInfo>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {

// QImage and the PDF and SVG painters all keep coordinates in ints; a plot is far smaller.
constexpr int kMaxSide = 32767;

enum class Format { Unknown, Png, Svg, Pdf };

Format FormatOf(const CString& strPath)
{
    const QString suffix = QFileInfo(QString::fromStdString(strPath)).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return Format::Png;
    if (suffix == QLatin1String("svg"))
        return Format::Svg;
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    return Format::Unknown;
}

// The view prepares the surface as for its window; the origin then goes to (0, 0) whatever the
// scroll position, so the picture starts at the plot's top-left corner.
bool DrawView(CScrollView* pView, QPaintDevice* pDevice)
{
    CDCPaintDevice dc(pDevice, false);
    if (!dc.IsValid())
        return false;
    pView->OnPrepareDC(&dc);
    dc.SetViewportOrg(0, 0);
    pView->OnDraw(&dc);
    return true;
}

bool DrawInto(Format format, CScrollView* pView, CSize size, QSaveFile& file, CString* pstrError)
{
    switch (format) {
    case Format::Png: {
        QImage image(size.cx, size.cy, QImage::Format_RGB32);
        if (image.isNull()) {
            *pstrError = "not enough memory for the picture";
            return false;
        }
        image.fill(Qt::white);
        if (!DrawView(pView, &image)) {
            *pstrError = "the picture could not be drawn";
            return false;
        }
        if (!image.save(&file, "PNG")) {
            *pstrError = file.errorString().toStdString();
            return false;
        }
        return true;
    }
    case Format::Svg: {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(QSize(size.cx, size.cy));
        generator.setViewBox(QRect(0, 0, size.cx, size.cy));
        // The generator writes the document when the painter ends, inside DrawView.
        if (!DrawView(pView, &generator)) {
            *pstrError = "the picture could not be drawn";
            return false;
        }
        break;
    }
    case Format::Pdf: {
        QPdfWriter writer(&file);
        // At 72 dots per inch one logical unit is one point of the page.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(
            QPageSize(QSizeF(size.cx, size.cy), QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        if (!DrawView(pView, &writer)) {
            *pstrError = "the picture could not be drawn";
            return false;
        }
        break;
    }
    case Format::Unknown:
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        *pstrError = file.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace

BOOL AfxExportViewPicture(
    CScrollView* pView, CSize size, const CString& strPath, CString* pstrError)
{
    CString strIgnored;
    CString& strError = pstrError ? *pstrError : strIgnored;
    const Format format = FormatOf(strPath);
    if (format == Format::Unknown) {
        strError = "the name must end in .png, .svg or .pdf";
        return FALSE;
    }
    if (!pView || size.cx <= 0 || size.cy <= 0 || size.cx > kMaxSide || size.cy > kMaxSide) {
        strError = "a picture of " + std::to_string(size.cx) + " x " + std::to_string(size.cy)
            + " cannot be made";
        return FALSE;
    }
    QSaveFile file(QString::fromStdString(strPath));
    if (!file.open(QIODevice::WriteOnly)) {
        strError = file.errorString().toStdString();
        return FALSE;
    }
    if (!DrawInto(format, pView, size, file, &strError)) {
        file.cancelWriting();
        return FALSE;
    }
    if (!file.commit()) {
        strError = file.errorString().toStdString();
        return FALSE;
    }
    return TRUE;
}

BOOL AfxWriteTextFile(const CString& strPath, const CString& strText, CString* pstrError)
{
    CString strIgnored;
    CString& strError = pstrError ? *pstrError : strIgnored;
    QSaveFile file(QString::fromStdString(strPath));
    if (!file.open(QIODevice::WriteOnly)) {
        strError = file.errorString().toStdString();
        return FALSE;
    }
    const auto nSize = static_cast<qint64>(strText.size());
    if (file.write(strText.data(), nSize) != nSize) {
        strError = file.errorString().toStdString();
        file.cancelWriting();
        return FALSE;
    }
    if (!file.commit()) {
        strError = file.errorString().toStdString();
        return FALSE;
    }
    return TRUE;
}
