// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ViewExport.h"

#include "framework/ScrollView.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriter.h"
#include "framework/core/SvgWriter.h"
#include "framework/qt/DCPaintDevice.h"
#include "framework/qt/DCPrivate.h"
#include "framework/qt/DCSvg.h"
#include "framework/qt/PngWriter.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

// QImage and the PDF and SVG painters all keep coordinates in ints; a plot is far smaller.
constexpr int kMaxSide = 32767;

enum class Format { Unknown, Png, Svg, Pdf };

// Gives the pixels of a picture drawn in strips their palette indices, as long as there are no
// more than 256 colours. A plot has a few dozen (its pens, the background and the shades of its
// text), and a palette image is a quarter of the bytes to filter and compress.
class CPaletteIndexer
{
public:
    // Writes the indices of nRows rows of strip into indexed from row y0; false once a 257th
    // colour turns up.
    bool Add(const QImage& strip, int nRows, QImage& indexed, int y0)
    {
        const int width = strip.width();
        for (int y = 0; y < nRows; ++y) {
            const auto* pSource = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
            uchar* pTarget = indexed.scanLine(y0 + y);
            for (int x = 0; x < width; ++x) {
                const QRgb colour = pSource[x] | 0xFF000000u;
                // Neighbouring pixels alternate between a line's colour and the background:
                // a small table of recent colours saves most searches of the palette.
                const unsigned slot = (colour * 2654435761u) >> (32 - kCacheBits);
                if (m_cacheColour[slot] != colour) {
                    qsizetype nFound = m_palette.indexOf(colour);
                    if (nFound < 0) {
                        if (m_palette.size() == 256)
                            return false;
                        m_palette.append(colour);
                        nFound = m_palette.size() - 1;
                    }
                    m_cacheColour[slot] = colour;
                    m_cacheIndex[slot] = static_cast<uchar>(nFound);
                }
                pTarget[x] = m_cacheIndex[slot];
            }
        }
        return true;
    }
    const QList<QRgb>& Palette() const { return m_palette; }

private:
    static constexpr int kCacheBits = 6;
    QList<QRgb> m_palette;
    // Opaque colours only ever go in, so a transparent black marks an empty slot.
    std::array<QRgb, 1u << kCacheBits> m_cacheColour {};
    std::array<uchar, 1u << kCacheBits> m_cacheIndex {};
};

// A strip of the picture is at most about this large: the whole true-colour picture of a tall
// plot would be several times the memory of its palette image.
constexpr qsizetype kStripBytes = qsizetype(1) << 20;

Format FormatOf(const CString& strPath)
{
    const CString suffix = AfxFileExtension(strPath);
    if (suffix == ".png")
        return Format::Png;
    if (suffix == ".svg")
        return Format::Svg;
    if (suffix == ".pdf")
        return Format::Pdf;
    return Format::Unknown;
}

// The view prepares the surface as for its window; the origin then goes to (0, yTop) whatever
// the scroll position, so the device's top-left corner shows the plot's point (0, yTop). The
// view draws its layers straight onto the device.
bool DrawView(CScrollView* pView, QPaintDevice* pDevice, int yTop = 0)
{
    auto pPainter = std::make_unique<QPainter>();
    QPainter& painter = *pPainter;
    if (!painter.begin(pDevice))
        return false;
    try {
        {
            CDCPaintDevice dc(&painter, CDCPaintDevice::Target::Picture);
            pView->OnPrepareDC(&dc);
            dc.SetViewportOrg(0, -yTop);
            pView->OnDraw(&dc);
        }
        return painter.end();
    } catch (const std::bad_alloc&) {
        // Memory ran out in the engine (the PDF engine compresses a whole page in end()). The
        // painter is still active then, and its destructor would end it again and throw from
        // a destructor, which ends the program: it is let go of, and the failure goes on to
        // the caller, which reports it and goes on with the next file.
        (void)pPainter.release();
        throw;
    }
}

// The SVG is written by our own writer rather than through a painter: no font engine, paint
// engine or generator is needed, and a unit is a CSS pixel, so a browser shows the plot at the
// size of its PNG. The texts take the family and pixel size of the surfaces' default font.
CString DrawSvg(CScrollView* pView, CSize size)
{
    const QFont font = AfxDefaultDCFont();
    CSvgWriter writer(size.cx, size.cy, font.family().toStdString(), font.pixelSize());
    {
        CDCSvg dc(writer, size);
        pView->OnPrepareDC(&dc);
        dc.SetViewportOrg(0, 0);
        pView->OnDraw(&dc);
    }
    return writer.Finish();
}

bool SavePng(const QImage& image, QIODevice& file, CString* pstrError)
{
    // Quality 80 is zlib's fastest level. Only a plot of more than 256 colours comes here, and
    // a plot has a few dozen.
    if (!image.save(&file, "PNG", 80)) {
        *pstrError = file.errorString().toStdString();
        return false;
    }
    return true;
}

// Every row goes through the Up filter: a stick plot is mostly columns, so a row differs from
// the one above only where a stick ends or a text runs, and the filtered rows are long runs of
// zeros, which zlib's run-length strategy squeezes as well as its slow levels do, at the speed
// of its fastest. Measured on 1163-pixel-wide plots (bench/bench_png.cpp, encoding alone), in
// bytes and milliseconds for 1023 noisy samples / examples/sweep.csv / examples/decay.csv:
// Qt's writer at its fastest level, unfiltered (the export until now) 299532 / 70919 / 9062,
// 15.5 / 6.4 / 0.88 ms; Qt's default level 42975 / 37209 / 4402, 19.9 / 12.8 / 1.8 ms; Up and
// the fastest level 25048 / 25045 / 6945, 4.1 / 4.7 / 0.70 ms; Up and level 9 8600 / 8535 /
// 3021, 18 / 18 / 5.2 ms; Up and run lengths (this one) 10083 / 10001 / 3673, 4.2 / 4.9 /
// 0.84 ms. Whole `sorvel FILE --export out.png` runs (bench/png_vs_gnuplot.sh) went from 55 /
// 39 / 24.5 ms to 40 / 33 / 26 ms (decay within its noise of 3 ms); gnuplot's png terminal
// takes 62 / 46 / 30 ms for 48638 / 36031 / 6774 bytes.
bool SavePalettePng(const QImage& indexed, QIODevice& file, CString* pstrError)
{
    static constexpr PngEncoding kEncoding {PngFilter::Up, 1, Z_RLE};
    std::vector<std::uint32_t> palette;
    for (const QRgb rgb : indexed.colorTable())
        palette.push_back(rgb);
    std::string data;
    if (!EncodePalettePng(indexed.width(), indexed.height(), indexed.constBits(),
            indexed.bytesPerLine(), palette, kEncoding, data, pstrError))
        return false;
    if (file.write(data.data(), qint64(data.size())) != qint64(data.size())) {
        *pstrError = file.errorString().toStdString();
        return false;
    }
    return true;
}

// The picture is drawn a strip of rows at a time into one small true-colour image, and each
// strip's pixels go into the palette image: only the palette image is ever whole. More than
// 256 colours draw the whole picture once more, in true colour.
bool DrawPng(CScrollView* pView, CSize size, QIODevice& file, CString* pstrError)
{
    const int nStripRows
        = int(std::clamp<qsizetype>(kStripBytes / (4 * qsizetype(size.cx)), 1, size.cy));
    QImage indexed(size.cx, size.cy, QImage::Format_Indexed8);
    QImage strip(size.cx, nStripRows, QImage::Format_RGB32);
    if (indexed.isNull() || strip.isNull()) {
        *pstrError = "not enough memory for the picture";
        return false;
    }
    CPaletteIndexer indexer;
    bool bIndexed = true;
    for (int y0 = 0; y0 < size.cy && bIndexed; y0 += nStripRows) {
        strip.fill(Qt::white);
        if (!DrawView(pView, &strip, y0)) {
            *pstrError = "the picture could not be drawn";
            return false;
        }
        bIndexed = indexer.Add(strip, std::min(nStripRows, size.cy - y0), indexed, y0);
    }
    if (bIndexed) {
        indexed.setColorTable(indexer.Palette());
        return SavePalettePng(indexed, file, pstrError);
    }
    indexed = QImage();
    strip = QImage();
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
    return SavePng(image, file, pstrError);
}

bool DrawInto(Format format, CScrollView* pView, CSize size, QIODevice& file, CString* pstrError)
{
    switch (format) {
    case Format::Png:
        return DrawPng(pView, size, file, pstrError);
    case Format::Svg: {
        const CString svg = DrawSvg(pView, size);
        if (file.write(svg.data(), qint64(svg.size())) != qint64(svg.size())) {
            *pstrError = file.errorString().toStdString();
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
