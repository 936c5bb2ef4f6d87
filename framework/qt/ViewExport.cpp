// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ViewExport.h"

#include "framework/FileWriter.h"
#include "framework/ScrollView.h"
#include "framework/qt/DCPaintDevice.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

// QImage and the PDF and SVG painters all keep coordinates in ints; a plot is far smaller.
constexpr int kMaxSide = 32767;

enum class Format { Unknown, Png, Svg, Pdf };

// The same pixels with a palette, or a null image when there are more than 256 colours. A plot
// has a few dozen (its pens, the background and the shades of its text), and libpng writes a
// palette image several times faster than a true-colour one, which it filters row by row.
QImage WithExactPalette(const QImage& image)
{
    QImage indexed(image.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return {};
    QList<QRgb> palette;
    palette.reserve(256);
    QRgb last = 0;
    uchar lastIndex = 0;
    bool bHaveLast = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* pSource = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* pTarget = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = pSource[x] | 0xFF000000u;
            if (!bHaveLast || colour != last) {
                const qsizetype nFound = palette.indexOf(colour);
                if (nFound < 0) {
                    if (palette.size() == 256)
                        return {};
                    palette.append(colour);
                }
                last = colour;
                lastIndex = static_cast<uchar>(nFound < 0 ? palette.size() - 1 : nFound);
                bHaveLast = true;
            }
            pTarget[x] = lastIndex;
        }
    }
    indexed.setColorTable(palette);
    return indexed;
}

Format FormatOf(const CString& strPath)
{
    const std::size_t nDot = strPath.find_last_of("./");
    CString suffix
        = nDot == CString::npos || strPath[nDot] != '.' ? CString() : strPath.substr(nDot);
    for (char& c : suffix)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (suffix == ".png")
        return Format::Png;
    if (suffix == ".svg")
        return Format::Svg;
    if (suffix == ".pdf")
        return Format::Pdf;
    return Format::Unknown;
}

// The view prepares the surface as for its window; the origin then goes to (0, 0) whatever the
// scroll position, so the picture starts at the plot's top-left corner.
bool DrawView(CScrollView* pView, QPaintDevice* pDevice)
{
    QPainter painter;
    if (!painter.begin(pDevice))
        return false;
    // Otherwise the PDF engine stores the plot as a JPEG, blurring its one-pixel lines.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    {
        CDCPaintDevice dc(&painter, false);
        pView->OnPrepareDC(&dc);
        dc.SetViewportOrg(0, 0);
        pView->OnDraw(&dc);
    }
    return painter.end();
}

bool DrawInto(Format format, CScrollView* pView, CSize size, QIODevice& file, CString* pstrError)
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
        const QImage indexed = WithExactPalette(image);
        // Quality 80 is zlib's fastest level: several times faster than the default on a large
        // plot, for a file about twice as large.
        if (!(indexed.isNull() ? image : indexed).save(&file, "PNG", 80)) {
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
    // The target is checked before the drawing starts; the whole file is then made in memory
    // and handed to the writer, which puts it in place whole or not at all.
    CFileWriter file;
    if (!file.Open(strPath, &strError))
        return FALSE;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!DrawInto(format, pView, size, buffer, &strError))
        return FALSE;
    buffer.close();
    return file.Write(data.constData(), static_cast<std::size_t>(data.size()), &strError)
            && file.Commit(&strError)
        ? TRUE
        : FALSE;
}

BOOL AfxWriteTextFile(const CString& strPath, const CString& strText, CString* pstrError)
{
    CString strIgnored;
    CString& strError = pstrError ? *pstrError : strIgnored;
    return AfxWriteWholeFile(strPath, strText.data(), strText.size(), &strError);
}
