// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/FigureExport.h"

#include "framework/core/FigureSvg.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriter.h"
#include "framework/qt/DCPrivate.h"
#include "framework/qt/FigurePainter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <new>

namespace {

// Texts are laid out and drawn at this pixel size and scaled to theirs, so that a figure's
// words keep their widths at any size and on any device (no hinting to whole pixels).
constexpr int kFontPixels = 100;

QFont FigureFont()
{
    QFont font(QString::fromStdString(AfxFigureFontFamily()));
    font.setPixelSize(kFontPixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// Qt's PDF engine gives a page whole points (QPageSize keeps points as integers), and a
// figure of 89 x 60 mm is 252.28 x 170.08 points. The page is made at the whole points, its
// drawing moved up by what the height lacks, and the media box then set to the exact size in
// place: the numbers are written with six decimals, so the exact ones take no more bytes and
// are padded to the same length, which keeps every offset of the file's cross-reference table.
bool FixMediaBox(QByteArray& pdf, double widthPt, double heightPt)
{
    static const QByteArray key = "/MediaBox [0 0 ";
    const qsizetype nAt = pdf.indexOf(key);
    const qsizetype nEnd = nAt < 0 ? -1 : pdf.indexOf(']', nAt);
    if (nAt < 0 || nEnd < 0)
        return false;
    const qsizetype nStart = nAt + key.size();
    QByteArray exact
        = QByteArray::number(widthPt, 'f', 6) + ' ' + QByteArray::number(heightPt, 'f', 6);
    if (exact.size() > nEnd - nStart)
        return false;
    exact.append(QByteArray(nEnd - nStart - exact.size(), ' '));
    pdf.replace(nStart, nEnd - nStart, exact);
    return true;
}

bool DrawPdf(const FigureScene& scene, QIODevice& file, CString* pstrError)
{
    QPdfWriter writer(&file);
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Sorvel"));
    const QPageLayout layout(QPageSize(QSizeF(scene.widthPt, scene.heightPt), QPageSize::Point,
                                 QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    writer.setPageLayout(layout);
    const double lacking = scene.heightPt - layout.fullRectPoints().height();
    QPainter painter;
    if (!painter.begin(&writer)) {
        *pstrError = "the picture could not be drawn";
        return false;
    }
    AfxPaintFigure(painter, scene, QRectF(0, -lacking, scene.widthPt, scene.heightPt));
    if (!painter.end()) {
        *pstrError = "the picture could not be drawn";
        return false;
    }
    return true;
}

bool DrawPng(const FigureScene& scene, QIODevice& file, CString* pstrError)
{
    QImage image(int(scene.width), int(scene.height), QImage::Format_RGB32);
    if (image.isNull()) {
        *pstrError = "not enough memory for the picture";
        return false;
    }
    const int dotsPerMeter = int(std::lround(scene.dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        QPainter painter(&image);
        AfxPaintFigure(painter, scene, QRectF(0, 0, scene.width, scene.height));
    }
    if (!image.save(&file, "PNG", 80)) {
        *pstrError = file.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace

QImage AfxFigurePreviewImage(const FigureScene& scene, int nLongerSide)
{
    if (!(scene.width > 0 && scene.height > 0) || nLongerSide <= 0)
        return {};
    const double scale = nLongerSide / std::max(scene.width, scene.height);
    const int w = std::max(1, int(scene.width * scale));
    const int h = std::max(1, int(scene.height * scale));
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    AfxPaintFigure(painter, scene, QRectF(0, 0, w, h), true);
    return image;
}

CString AfxFigureFontFamily()
{
    return "DejaVu Sans";
}

double AfxFigureTextWidth(const CString& strUtf8, double size)
{
    static const QFontMetricsF metrics(FigureFont());
    return metrics.horizontalAdvance(QString::fromUtf8(strUtf8.data(), qsizetype(strUtf8.size())))
        * size / kFontPixels;
}

void AfxPaintFigure(
    QPainter& painter, const FigureScene& scene, const QRectF& target, bool bCrispLines)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(target.topLeft());
    painter.scale(target.width() / scene.width, target.height() / scene.height);
    painter.fillRect(QRectF(0, 0, scene.width, scene.height), AfxColor(scene.background));
    QPen pen;
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // The lines are drawn in hundredths of a unit, where a vector figure's places are whole
    // numbers (FigureLayout.cpp): the PDF engine writes those without decimals, which makes
    // a stick plot's page a third smaller.
    painter.save();
    // Device pixels per scene unit, across.
    const double pixelsPerUnit = target.width() / scene.width;
    if (bCrispLines)
        painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(0.01, 0.01);
    // Lines of one colour and width that follow each other are one call: a stick plot's
    // thousand sticks are one path in a PDF.
    std::size_t i = 0;
    QList<QLineF> batch;
    while (i < scene.lines.size()) {
        const FigureLine& first = scene.lines[i];
        batch.clear();
        for (; i < scene.lines.size() && scene.lines[i].colour == first.colour
             && scene.lines[i].width == first.width;
             ++i) {
            const FigureLine& line = scene.lines[i];
            batch.append(QLineF(std::round(line.x1 * 100), std::round(line.y1 * 100),
                std::round(line.x2 * 100), std::round(line.y2 * 100)));
        }
        pen.setColor(AfxColor(first.colour));
        // Width 0 is Qt's one-pixel cosmetic pen.
        pen.setWidthF(bCrispLines && first.width * pixelsPerUnit < 1 ? 0 : first.width * 100);
        painter.setPen(pen);
        painter.drawLines(batch);
    }
    painter.restore();
    const QFont font = FigureFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    for (const FigureText& text : scene.texts) {
        const QString str = QString::fromUtf8(text.text.data(), qsizetype(text.text.size()));
        const double scale = text.size / kFontPixels;
        const double width = metrics.horizontalAdvance(str);
        const double start = text.anchor == FigureAnchor::Left ? 0
            : text.anchor == FigureAnchor::Centre              ? -width / 2
                                                               : -width;
        painter.save();
        painter.translate(text.x, text.y);
        if (text.bVertical)
            painter.rotate(-90);
        painter.scale(scale, scale);
        painter.setPen(AfxColor(text.colour));
        painter.drawText(QPointF(start, 0), str);
        painter.restore();
    }
    painter.restore();
}

BOOL AfxWriteFigure(const FigureScene& scene, const CString& strPath, CString* pstrError)
{
    CString strIgnored;
    CString& strError = pstrError ? *pstrError : strIgnored;
    const CString suffix = AfxFileExtension(strPath);
    if (suffix != ".png" && suffix != ".svg" && suffix != ".pdf") {
        strError = "the name must end in .png, .svg or .pdf";
        return FALSE;
    }
    if (!scene.strError.empty()) {
        strError = scene.strError;
        return FALSE;
    }
    if (!(scene.width >= 1 && scene.height >= 1 && scene.width <= 32767 && scene.height <= 32767)) {
        strError = "a figure of that size cannot be made";
        return FALSE;
    }
    CFileWriter file;
    if (!file.Open(strPath, &strError))
        return FALSE;
    QByteArray data;
    try {
        if (suffix == ".svg") {
            const CString svg = AfxFigureSvg(scene);
            data = QByteArray(svg.data(), qsizetype(svg.size()));
        } else {
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            const bool bDrawn = suffix == ".png" ? DrawPng(scene, buffer, &strError)
                                                 : DrawPdf(scene, buffer, &strError);
            if (!bDrawn)
                return FALSE;
            buffer.close();
            if (suffix == ".pdf" && !FixMediaBox(data, scene.widthPt, scene.heightPt)) {
                strError = "the PDF page could not be given its size";
                return FALSE;
            }
        }
    } catch (const std::bad_alloc&) {
        strError = "not enough memory for the picture";
        return FALSE;
    }
    return file.Write(data.constData(), static_cast<std::size_t>(data.size()), &strError)
            && file.Commit(&strError)
        ? TRUE
        : FALSE;
}
