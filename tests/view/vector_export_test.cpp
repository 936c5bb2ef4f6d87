// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures as vectors: the sticks, axes and readout decoded back from SVG and PDF files made by
// the program's export (as a process and from a window's File > Export...) and by printing,
// compared with the samples and the selection's colours.

#include "ExportedFiles.h"
#include "PlotTestSupport.h"
#include "RunSorvelQt.h"
#include "document/TavinDoc.h"
#include "framework/DC.h"
#include "framework/FileDialog.h"
#include "framework/WinApp.h"
#include "framework/core/AfxRes.h"
#include "framework/core/PrintInfo.h"
#include "framework/qt/PrinterState.h"
#include "framework/qt/ScrollArea.h"
#include "framework/qt/ViewHost.h"
#include "res/Resource.h"
#include "view/AxisLayout.h"
#include "view/PlotColours.h"
#include "view/TavinView.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// One decoded stick: its height in units and its colour.
struct Stick
{
    int nHeight = 0;
    COLORREF crColour = 0;
};

// A picture as decoded from a file: sticks by logical column, the axis segments and the texts.
struct VectorPicture
{
    std::map<int, Stick> sticks;
    int nSegmentsInOtherColours = 0;
    std::vector<QLineF> axisLines;
    QStringList texts;
    bool bHasImage = false;
};

COLORREF ColourOf(double r, double g, double b)
{
    return RGB(int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)));
}

// A vertical segment from (x, y0) down-up to (x, y1) of colour c: a stick when it runs along
// the middle of a column from the bottom edge of the baseline row.
void AddSegment(VectorPicture& picture, QLineF line, COLORREF c, int nBaseline)
{
    if (c == kAxes) {
        picture.axisLines.push_back(line);
        return;
    }
    const double column = line.x1() - 0.5;
    if (line.x1() != line.x2() || column != std::floor(column) || line.y1() != nBaseline + 1) {
        ++picture.nSegmentsInOtherColours;
        return;
    }
    picture.sticks[int(column)] = {int(std::lround(line.y1() - line.y2())), c};
}

// The stroke colour of an element: its own, else the one it inherits.
COLORREF StrokeOf(const QXmlStreamAttributes& a, COLORREF inherited)
{
    const QString colour = a.value(QLatin1String("stroke")).toString();
    if (!colour.startsWith('#'))
        return inherited;
    const QColor c(colour);
    return RGB(c.red(), c.green(), c.blue());
}

// The stroke colour comes from the element or its groups; each path's "M x,y L x,y" pairs
// are segments.
VectorPicture DecodeSvg(const QByteArray& svg, int nBaseline)
{
    VectorPicture picture;
    QXmlStreamReader xml(svg);
    std::vector<COLORREF> strokes {0};
    static const QRegularExpression segment(
        QStringLiteral("M\\s*([-\\d.]+)[ ,]([-\\d.]+)\\s*L\\s*([-\\d.]+)[ ,]([-\\d.]+)"));
    static const QRegularExpression points(
        QStringLiteral("([-\\d.]+),([-\\d.]+)\\s+([-\\d.]+),([-\\d.]+)"));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("g"))
            strokes.pop_back();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("g")) {
            strokes.push_back(StrokeOf(a, strokes.back()));
        } else if (xml.name() == QLatin1String("path")) {
            const QString d = a.value(QLatin1String("d")).toString();
            for (auto it = segment.globalMatch(d); it.hasNext();) {
                const auto m = it.next();
                AddSegment(picture,
                    QLineF(m.captured(1).toDouble(), m.captured(2).toDouble(),
                        m.captured(3).toDouble(), m.captured(4).toDouble()),
                    StrokeOf(a, strokes.back()), nBaseline);
            }
        } else if (xml.name() == QLatin1String("polyline")) {
            const auto m = points.match(a.value(QLatin1String("points")).toString());
            if (m.hasMatch())
                AddSegment(picture,
                    QLineF(m.captured(1).toDouble(), m.captured(2).toDouble(),
                        m.captured(3).toDouble(), m.captured(4).toDouble()),
                    StrokeOf(a, strokes.back()), nBaseline);
        } else if (xml.name() == QLatin1String("text")) {
            picture.texts << xml.readElementText();
        } else if (xml.name() == QLatin1String("image")) {
            picture.bHasImage = true;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return picture;
}

// The page's content streams, inflated where they are compressed.
QList<QByteArray> ContentStreams(const QByteArray& pdf)
{
    QList<QByteArray> streams;
    for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at + 1)) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end")
            continue;
        qsizetype begin = at + 6;
        if (pdf.mid(begin, 2) == "\r\n")
            begin += 2;
        else if (pdf.mid(begin, 1) == "\n")
            begin += 1;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        const QByteArray raw = pdf.mid(begin, end - begin);
        // qUncompress wants the length first; a generous guess is grown as needed.
        QByteArray prefixed(4, '\0');
        const quint32 guess = quint32(std::min<qsizetype>(raw.size() * 64 + 4096, 1 << 26));
        for (int i = 0; i < 4; ++i)
            prefixed[i] = char((guess >> (24 - 8 * i)) & 0xFF);
        // Only zlib streams (0x78 first) are inflated.
        const QByteArray inflated
            = raw.startsWith('\x78') ? qUncompress(prefixed + raw) : QByteArray();
        streams << (inflated.isEmpty() ? raw : inflated);
        at = end;
    }
    return streams;
}

// The stroke colour ("r g b SCN" or "RG") and the "x y m" / "x y l" pairs of the content.
VectorPicture DecodePdf(const QByteArray& pdf, int nBaseline)
{
    VectorPicture picture;
    picture.bHasImage = pdf.contains("/Subtype /Image") || pdf.contains("/Subtype/Image");
    for (const QByteArray& stream : ContentStreams(pdf)) {
        COLORREF stroke = 0;
        QPointF from;
        for (const QByteArray& rawLine : stream.split('\n')) {
            const QList<QByteArray> t = rawLine.trimmed().split(' ');
            if (t.size() == 4 && (t[3] == "SCN" || t[3] == "RG"))
                stroke = ColourOf(t[0].toDouble(), t[1].toDouble(), t[2].toDouble());
            else if (t.size() == 3 && t[2] == "m")
                from = {t[0].toDouble(), t[1].toDouble()};
            else if (t.size() == 3 && t[2] == "l")
                AddSegment(
                    picture, QLineF(from, {t[0].toDouble(), t[1].toDouble()}), stroke, nBaseline);
        }
    }
    return picture;
}

// The page's text as pdftotext reads it, or a null string without the tool.
QString PdfText(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF file's first page as pdftoppm renders it at nDpi, or a null image without the tool.
QImage RenderPdfPage(const QString& path, double dpi)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool,
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"),
            QStringLiteral("-png"), path, path + QStringLiteral(".page")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QImage(path + QStringLiteral(".page.png")).convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the pixels of image in region whose colour passes bOf.
template <class Pred> QRect BoxOf(const QImage& image, const QRect& region, Pred bOf)
{
    QRect box;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (bOf(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Text is drawn black: its pixels, smoothed or not, are dark and grey.
bool IsTextInk(QRgb c)
{
    return qRed(c) < 170 && std::abs(qRed(c) - qGreen(c)) < 24
        && std::abs(qGreen(c) - qBlue(c)) < 24;
}

// Every sample stands as one stick of its height, in the colour its selection gives it; samples
// of 0 leave no stick.
void ExpectSticks(const VectorPicture& picture, const std::vector<std::uint16_t>& samples,
    int nSingle, int nFirst, int nLast)
{
    int nChecked = 0;
    for (int i = 0; i < int(samples.size()); ++i) {
        const auto it = picture.sticks.find(CTavinView::kFirstSampleX + i);
        if (samples[std::size_t(i)] == 0) {
            EXPECT_EQ(it, picture.sticks.end()) << "sample " << i;
            continue;
        }
        ASSERT_NE(it, picture.sticks.end()) << "sample " << i;
        EXPECT_EQ(it->second.nHeight, samples[std::size_t(i)]) << "sample " << i;
        const COLORREF expected
            = i == nSingle ? kSingle : (nFirst <= i && i <= nLast ? kRange : kNormal);
        EXPECT_EQ(it->second.crColour, expected) << "sample " << i;
        ++nChecked;
    }
    EXPECT_EQ(int(picture.sticks.size()), nChecked);
    EXPECT_EQ(picture.nSegmentsInOtherColours, 0);
    EXPECT_FALSE(picture.bHasImage);
}

// The x axis along the baseline's lower row and the y axis up past the maximum.
void ExpectAxes(const VectorPicture& picture, int nCount, int nMax)
{
    const int B = nMax + 40;
    const QLineF xAxis(100, B + 1, nCount + 110, B + 1);
    const QLineF yAxis(100, B + 1, 100, B - nMax - 10);
    EXPECT_NE(std::find(picture.axisLines.begin(), picture.axisLines.end(), xAxis),
        picture.axisLines.end());
    EXPECT_NE(std::find(picture.axisLines.begin(), picture.axisLines.end(), yAxis),
        picture.axisLines.end());
}

std::vector<std::uint16_t> RandomSamples(int nCount, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 2000);
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(nCount));
    for (auto& v : samples)
        v = std::uint16_t(value(random));
    samples[3] = 0;
    samples[std::size_t(nCount / 2)] = 2000;
    return samples;
}

QString CsvOf(const std::vector<std::uint16_t>& samples)
{
    QString text;
    for (std::uint16_t v : samples)
        text += QString::number(v) + '\n';
    return text;
}

// Writes samples as a sample file at path; false when it cannot be written.
bool WriteSamplesFile(const QString& path, const std::vector<std::uint16_t>& samples)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(CsvOf(samples).toUtf8()) >= 0
        && file.flush();
}

double Rms(const std::vector<std::uint16_t>& samples, int first, int last)
{
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += double(samples[std::size_t(i)]) * samples[std::size_t(i)];
    return std::sqrt(sum / (last - first + 1));
}

// ---------------------------------------------------------------------------------------------
// Exports made by the program run as a process

struct ExportCase
{
    const char* pszName;
    const char* pszExtension;
    QStringList selection;
    int nSingle;
    int nFirst;
    int nLast;
};

class ProcessExportTest : public ::testing::TestWithParam<ExportCase>
{
};

TEST_P(ProcessExportTest, SticksAxesAndReadoutAreVectorsAndText)
{
    const ExportCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<std::uint16_t> samples = RandomSamples(1023, 11);
    const QString input = dir.filePath("samples.csv");
    ASSERT_TRUE(WriteSamplesFile(input, samples));

    const QString out = dir.filePath(QStringLiteral("plot.") + c.pszExtension);
    QStringList args {input};
    args << c.selection << QStringLiteral("--readout") << QStringLiteral("--export") << out;
    const ProcessResult result = RunSorvel(args);
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    const QString readout = result.strOut.trimmed();
    ASSERT_FALSE(readout.isEmpty());
    if (c.nFirst >= 0) {
        char expected[96];
        std::snprintf(expected, sizeof expected, "RMS[%d to %d] = %.2f", c.nFirst, c.nLast,
            Rms(samples, c.nFirst, c.nLast));
        EXPECT_EQ(readout.toStdString(), expected);
    }

    const QByteArray data = ReadAll(out);
    const int B = 2000 + 40;
    const bool bSvg = QLatin1String(c.pszExtension) == QLatin1String("svg");
    const VectorPicture picture = bSvg ? DecodeSvg(data, B) : DecodePdf(data, B);
    ExpectSticks(picture, samples, c.nSingle, c.nFirst, c.nLast);
    ExpectAxes(picture, 1023, 2000);
    if (bSvg) {
        EXPECT_TRUE(picture.texts.contains(PaddedReadout(readout.toUtf8().constData()).c_str()))
            << picture.texts.join('|').toStdString();
        EXPECT_TRUE(picture.texts.contains("1023"));
        EXPECT_TRUE(picture.texts.contains("2000"));
        EXPECT_TRUE(data.contains("viewBox=\"0 0 1163 2140\""));
    } else {
        const QString text = PdfText(out);
        if (text.isNull())
            GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_TRUE(text.contains(readout)) << text.toStdString();
        EXPECT_TRUE(text.contains("1023"));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ProcessExportTest,
    ::testing::Values(ExportCase {"SvgRange", "svg", {"--range", "100:300", "--rms"}, -1, 100, 300},
        ExportCase {"PdfRange", "pdf", {"--range", "700:100", "--rms"}, -1, 100, 700},
        ExportCase {"SvgSingle", "svg", {"--single", "5"}, 5, -1, -2},
        ExportCase {"PdfSingle", "pdf", {"--single", "1022"}, 1022, -1, -2}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return info.param.pszName; });

// The documents that draw least and most unlike a file's plot: an empty one, with nothing but
// its background, and a spectrum, whose sticks are the spectrum's samples.
TEST(ProcessSvgExportTest, EmptyAndSpectrumDocuments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath("empty.csv");
    QFile(empty).open(QIODevice::WriteOnly);
    ProcessResult result = RunSorvel({empty, QStringLiteral("--export"), dir.filePath("e.svg")});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    const QByteArray emptySvg = ReadAll(dir.filePath("e.svg"));
    const VectorPicture nothing = DecodeSvg(emptySvg, 40);
    EXPECT_TRUE(nothing.sticks.empty());
    EXPECT_TRUE(nothing.axisLines.empty());
    EXPECT_TRUE(nothing.texts.isEmpty());
    EXPECT_TRUE(emptySvg.contains("viewBox=\"0 0 140 140\""));
    EXPECT_EQ(emptySvg.count("<rect"), 1);

    const std::vector<std::uint16_t> samples = RandomSamples(300, 3);
    const QString input = dir.filePath("samples.csv");
    ASSERT_TRUE(WriteSamplesFile(input, samples));
    // The spectrum's own samples, as its CSV export gives them.
    result = RunSorvel(
        {input, QStringLiteral("--fourier"), QStringLiteral("--export"), dir.filePath("s.csv")});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    std::vector<std::uint16_t> spectrum;
    for (const QByteArray& line : ReadAll(dir.filePath("s.csv")).split('\n'))
        if (!line.isEmpty())
            spectrum.push_back(std::uint16_t(line.toUInt()));
    ASSERT_EQ(spectrum.size(), samples.size());
    const int nMax = *std::max_element(spectrum.begin(), spectrum.end());
    result = RunSorvel(
        {input, QStringLiteral("--fourier"), QStringLiteral("--export"), dir.filePath("s.svg")});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    const VectorPicture picture = DecodeSvg(ReadAll(dir.filePath("s.svg")), nMax + 40);
    ExpectSticks(picture, spectrum, -1, -1, -2);
    ExpectAxes(picture, int(spectrum.size()), nMax);
    EXPECT_TRUE(picture.texts.contains(QString::number(spectrum.size())));
    EXPECT_TRUE(picture.texts.contains(QString::number(nMax)));
}

// ---------------------------------------------------------------------------------------------
// A window's export and printing

// A document of random samples in a shown window smaller than its plot.
class WindowExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_doc.m_bAutoDelete = FALSE;
        m_samples = RandomSamples(600, 5);
        m_doc.SetSamples(m_samples.data(), std::uint16_t(m_samples.size()));
        m_pView = new CTavinView;
        m_doc.AddView(m_pView);
        m_pArea.reset(static_cast<CScrollArea*>(AfxCreateViewWindow(m_pView, nullptr)));
        m_pArea->resize(500, 400);
        m_pArea->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pArea.get()));
        m_pView->OnInitialUpdate();
        m_pArea->viewport()->repaint();
        AfxSetMessageBoxHook([this](const CString& text, UINT) {
            m_messages.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        AfxSetMessageBoxHook({});
        AfxSetSaveFileHook({});
    }

    // Drags a range over samples first to last with real mouse events.
    void DragRange(int first, int last)
    {
        m_doc.OnSelectRange();
        QWidget* viewport = m_pArea->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier,
            QPoint(CTavinView::kFirstSampleX + first, 50));
        QTest::mouseMove(viewport, QPoint(CTavinView::kFirstSampleX + last, 50));
        QTest::mouseRelease(
            viewport, Qt::LeftButton, Qt::NoModifier, QPoint(CTavinView::kFirstSampleX + last, 50));
        viewport->repaint();
    }
    // File > Export... with the dialog answering path.
    void Export(const QString& path)
    {
        AfxSetSaveFileHook([path](const CString&) { return path.toStdString(); });
        ASSERT_TRUE(m_pView->OnCmdMsg(ID_FILE_EXPORT, nullptr));
    }
    int Baseline() const { return 2000 + 40; }
    // Writes a small sample file and makes it the document's own; returns its name.
    QString MakeOwnFile()
    {
        const QString own = m_dir.filePath("own.csv");
        QFile file(own);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n2\n");
        file.close();
        m_doc.SetPathName(own.toStdString());
        return own;
    }

    QTemporaryDir m_dir;
    CTavinDoc m_doc;
    std::vector<std::uint16_t> m_samples;
    CTavinView* m_pView = nullptr;
    std::unique_ptr<CScrollArea> m_pArea; // destroyed before the document
    std::vector<CString> m_messages;
};

TEST_F(WindowExportTest, ExportMenuWritesTheWholePlotAsTheBatchDoes)
{
    DragRange(40, 90);
    m_doc.OnCalcRms();
    const QString svg = m_dir.filePath("window.svg");
    Export(svg);
    EXPECT_TRUE(m_messages.empty());
    // The window shows 500 x 400 units; the file has the whole plot.
    const VectorPicture picture = DecodeSvg(ReadAll(svg), Baseline());
    ExpectSticks(picture, m_samples, -1, 40, 90);
    EXPECT_TRUE(picture.texts.contains(m_pView->GetSelection().GetReadout().c_str()));
    EXPECT_TRUE(m_pView->GetSelection().GetReadout().rfind("RMS[40 to 90]", 0) == 0);

    const QString csv = m_dir.filePath("window.CSV");
    Export(csv);
    EXPECT_EQ(QString::fromUtf8(ReadAll(csv)), CsvOf(m_samples));

    // The picture file is the view's own drawing: the window's buffer holds the same pixels.
    const QString png = m_dir.filePath("window.png");
    Export(png);
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(600 + 140, 2000 + 140));
    // The buffer takes the readout of the statistic, and every row as the window scrolls
    // through the plot.
    for (int y = 0; y < image.height(); y += m_pArea->viewport()->height()) {
        m_pView->ScrollToPosition({0, y});
        m_pArea->viewport()->repaint();
    }
    EXPECT_EQ(m_pView->GetBackBuffer().GetDrawnRect().top, 0);
    EXPECT_GE(m_pView->GetBackBuffer().GetDrawnRect().bottom, image.height());
    const CDC* pBuffer = m_pView->GetBackBuffer().GetSurface();
    ASSERT_NE(pBuffer, nullptr);
    int nDifferent = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nDifferent += image.pixel(x, y) != ToRgb(pBuffer->GetPixel(x, y));
    EXPECT_EQ(nDifferent, 0);
}

// A batch run starts without fonts only when it draws no text through them: its PNG has the
// same glyphs as the window's export of the same plot.
TEST_F(WindowExportTest, BatchPngHasTheWindowsText)
{
    DragRange(40, 90);
    m_doc.OnCalcRms();
    const QString window = m_dir.filePath("window.png");
    Export(window);
    const QString input = m_dir.filePath("samples.csv");
    ASSERT_TRUE(WriteSamplesFile(input, m_samples));
    const QString batch = m_dir.filePath("batch.png");
    const ProcessResult result = RunSorvel({input, QStringLiteral("--range"),
        QStringLiteral("40:90"), QStringLiteral("--rms"), QStringLiteral("--export"), batch});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    const QImage expected(window);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(QImage(batch).convertToFormat(QImage::Format_RGB32),
        expected.convertToFormat(QImage::Format_RGB32));
}

TEST_F(WindowExportTest, ExportNeverWritesTheDocumentsFileAndReportsFailures)
{
    const QString own = MakeOwnFile();

    struct Case
    {
        QString path;
        const char* pszReason;
    };
    const Case cases[] = {
        {own, "document's own file"},
        {m_dir.filePath("./own.csv"), "document's own file"},
        {m_dir.filePath("no/such/folder/plot.svg"), "does not exist"},
        {m_dir.filePath("plot.bmp"), ".png, .svg or .pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        m_messages.clear();
        Export(c.path);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_NE(m_messages[0].find(c.pszReason), CString::npos) << m_messages[0];
        EXPECT_NE(m_messages[0].find(c.path.toStdString()), CString::npos);
    }
    EXPECT_EQ(ReadAll(own), "1\n2\n");
    EXPECT_FALSE(QFile::exists(m_dir.filePath("plot.bmp")));

    // Cancel writes nothing and says nothing.
    m_messages.clear();
    Export(QString());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList {"own.csv"});
}

TEST_F(WindowExportTest, ExportDialogStartsInTheLastFolderAndAddsTheExtension)
{
    const QString folder = m_dir.filePath("pictures");
    ASSERT_TRUE(QDir().mkpath(folder));
    AfxRememberFolderOf((folder + "/earlier.csv").toStdString());
    QString shownFolder;
    QTimer::singleShot(0, [&] {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!pDialog)
            return;
        shownFolder = pDialog->directory().absolutePath();
        pDialog->selectNameFilter("SVG drawing (*.svg)");
        pDialog->selectFile(folder + "/typed");
        QMetaObject::invokeMethod(pDialog, "accept");
    });
    ASSERT_TRUE(m_pView->OnCmdMsg(ID_FILE_EXPORT, nullptr));
    EXPECT_EQ(shownFolder, QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(ReadAll(folder + "/typed.svg").contains("<svg"));
    EXPECT_EQ(AfxGetLastFolder(), QFileInfo(folder).absoluteFilePath().toStdString());
}

// Qt's "Print to File" names a PDF file in the print dialog: it is written as every file is,
// so a sample file named there stays as it was, and the user is told why.
TEST_F(WindowExportTest, PrintingToAFileNeverWritesTheDocumentsFile)
{
    const QString own = MakeOwnFile();
    QPrinter& printer = AfxGetPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    for (const QString& target : {own, m_dir.filePath("./own.csv")}) {
        for (const UINT nID : {UINT(ID_FILE_PRINT), UINT(ID_FILE_PRINT_DIRECT)}) {
            SCOPED_TRACE(target.toStdString() + (nID == ID_FILE_PRINT ? " print" : " direct"));
            m_messages.clear();
            // The dialog is accepted as it stands, with the printer set up here.
            if (nID == ID_FILE_PRINT)
                QTimer::singleShot(0, [] {
                    if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        pDialog->done(QDialog::Accepted);
                });
            printer.setOutputFileName(target);
            ASSERT_TRUE(m_pView->OnCmdMsg(nID, nullptr));
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_NE(m_messages[0].find("document's own file"), CString::npos) << m_messages[0];
            EXPECT_EQ(ReadAll(own), "1\n2\n");
        }
    }
    // The preview's own Print button paints the same printer outside the preview.
    m_messages.clear();
    printer.setOutputFileName(own);
    QTimer::singleShot(0, [] {
        auto* pDialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!pDialog)
            return;
        if (auto* pPreview = pDialog->findChild<QPrintPreviewWidget*>())
            pPreview->print();
        pDialog->reject();
    });
    ASSERT_TRUE(m_pView->OnCmdMsg(ID_FILE_PRINT_PREVIEW, nullptr));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("document's own file"), CString::npos) << m_messages[0];
    EXPECT_EQ(ReadAll(own), "1\n2\n");

    // Another name is printed as before, whole.
    const QString other = m_dir.filePath("printed.pdf");
    printer.setOutputFileName(other);
    m_messages.clear();
    QTimer::singleShot(0, [] {
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            pDialog->done(QDialog::Accepted);
    });
    ASSERT_TRUE(m_pView->OnCmdMsg(ID_FILE_PRINT, nullptr));
    printer.setOutputFileName(QString());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(ReadAll(other).startsWith("%PDF"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), (QStringList {"own.csv", "printed.pdf"}));
}

TEST_F(WindowExportTest, PrintingToAPdfFileDrawsVectors)
{
    // A plot that fits the window, so that its printed block holds the readout.
    m_samples = RandomSamples(300, 9);
    for (auto& v : m_samples)
        v = std::uint16_t(v / 10);
    m_doc.SetSamples(m_samples.data(), std::uint16_t(m_samples.size()));
    m_doc.UpdateAllViews(nullptr);
    m_pArea->viewport()->repaint();
    DragRange(10, 20);
    // The hidden-window rule prints the whole plot; a shown window prints its block.
    auto* pView = new CTavinView;
    m_doc.AddView(pView);
    std::unique_ptr<QWidget> hidden(AfxCreateViewWindow(pView, nullptr));
    pView->OnInitialUpdate();

    const QString path = m_dir.filePath("printed.pdf");
    CPrintInfo info;
    info.m_strPrinterName = path.toStdString();
    ASSERT_TRUE(pView->PrintDirect(&info));
    const QByteArray pdf = ReadAll(path);
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));
    int nSegments = 0;
    for (const QByteArray& stream : ContentStreams(pdf))
        nSegments += int(stream.count(" l\n"));
    int nNonZero = 0;
    for (std::uint16_t v : m_samples)
        nNonZero += v != 0;
    // Every stick, the axes and the ticks, scaled to the page.
    EXPECT_GE(nSegments, nNonZero + 4);
    EXPECT_EQ(pView->GetBackBuffer().GetSize(), (PlotGeometry::Size {0, 0}));

    // The print command that skips the dialog, through the shown window; a dialog would fail.
    bool bDialog = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* pModal = QApplication::activeModalWidget()) {
            bDialog = true;
            pModal->close();
        }
    });
    const QString direct = m_dir.filePath("direct.pdf");
    AfxGetPrinter().setOutputFileName(direct);
    ASSERT_TRUE(m_pView->OnCmdMsg(ID_FILE_PRINT_DIRECT, nullptr));
    AfxGetPrinter().setOutputFileName(QString());
    EXPECT_FALSE(bDialog);
    EXPECT_TRUE(m_messages.empty());
    const QString text = PdfText(direct);
    if (text.isNull())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains("Average[10 to 20]")) << text.toStdString();
    EXPECT_FALSE(ReadAll(direct).contains("/Subtype /Image"));
}

// The window's File > Export... writes the file that --export writes for the same selection,
// byte for byte, in every format, whatever Fit Height shows in the window.
TEST_F(WindowExportTest, WindowExportIsTheBatchExportWithFitHeightOnOrOff)
{
    DragRange(40, 90);
    m_doc.OnCalcRms();
    const QString input = m_dir.filePath("samples.csv");
    ASSERT_TRUE(WriteSamplesFile(input, m_samples));
    for (const char* pszExtension : {"png", "svg", "pdf"}) {
        const QString batch = m_dir.filePath(QStringLiteral("batch.") + pszExtension);
        const ProcessResult result = RunSorvel({input, QStringLiteral("--range"),
            QStringLiteral("40:90"), QStringLiteral("--rms"), QStringLiteral("--export"), batch});
        ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
        for (const bool bFit : {true, false}) {
            SCOPED_TRACE(std::string(pszExtension) + (bFit ? " fitted" : " unfitted"));
            m_pView->SetFitHeight(bFit);
            m_pArea->viewport()->repaint();
            // Scrolled away from the top-left corner: the window shows another part.
            m_pView->ScrollToPosition({90, 300});
            const QString window
                = m_dir.filePath(QStringLiteral("window-%1.").arg(int(bFit)) + pszExtension);
            Export(window);
            EXPECT_TRUE(m_messages.empty());
            EXPECT_EQ(WithoutCreationDate(ReadAll(window)), WithoutCreationDate(ReadAll(batch)));
        }
    }
    EXPECT_EQ(QImage(m_dir.filePath("window-1.png")).size(), QSize(600 + 140, 2000 + 140));
}

// File > Print from a window, scrolled and fitted or not, gives the page that --print-to gives
// for the same file: the whole plot, on the same paper with the same margins.
TEST_F(WindowExportTest, PrintFromTheWindowIsThePrintToPage)
{
    const QString input = m_dir.filePath("samples.csv");
    ASSERT_TRUE(WriteSamplesFile(input, m_samples));
    m_doc.SetPathName(input.toStdString());
    const QString expected = m_dir.filePath("print-to.pdf");
    const ProcessResult result = RunSorvel({QStringLiteral("--print-to"), input, expected});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    const QImage reference = RenderPdfPage(expected, 40);
    if (reference.isNull())
        GTEST_SKIP() << "pdftoppm is not installed";

    QPrinter& printer = AfxGetPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    for (const bool bFit : {false, true}) {
        SCOPED_TRACE(bFit ? "fitted" : "unfitted");
        m_pView->SetFitHeight(bFit);
        m_pView->ScrollToPosition({120, 900});
        m_pArea->viewport()->repaint();
        const QString printed = m_dir.filePath(QStringLiteral("window-%1.pdf").arg(int(bFit)));
        printer.setOutputFileName(printed);
        QTimer::singleShot(0, [] {
            if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                pDialog->done(QDialog::Accepted);
        });
        ASSERT_TRUE(m_pView->OnCmdMsg(ID_FILE_PRINT, nullptr));
        EXPECT_TRUE(m_messages.empty());
        const QImage page = RenderPdfPage(printed, 40);
        ASSERT_EQ(page.size(), reference.size());
        EXPECT_TRUE(page == reference);
    }
    printer.setOutputFileName(QString());
    m_pView->SetFitHeight(false);
}

// A short series' readout reaches past count + 140: every picture and the printed page are
// made just wide enough to hold it whole, and so is the window's scrolling area; a series whose
// readout fits keeps its extent.
TEST_F(WindowExportTest, ShortSeriesReadoutIsWholeInEveryPictureAndOnThePage)
{
    m_samples.clear();
    for (int v = 1000; v < 1050; ++v)
        m_samples.push_back(std::uint16_t(v));
    m_doc.SetSamples(m_samples.data(), std::uint16_t(m_samples.size()));
    m_doc.UpdateAllViews(nullptr);
    m_pArea->viewport()->repaint();
    DragRange(3, 48);
    const char* const pszReadout = "Average[3 to 48] = 1025.50";
    ASSERT_EQ(m_pView->GetSelection().GetReadout(), PaddedReadout(pszReadout));
    // 12 units a character from x = 121, as the labels are placed.
    const int nWidth = 121 + 12 * int(std::strlen(pszReadout));
    const int nHeight = 1049 + 140;
    const int B = 1049 + 40;
    EXPECT_EQ(m_pView->GetPictureSize(), (CSize {nWidth, nHeight}));
    EXPECT_EQ(m_pView->GetTotalSize(), (CSize {nWidth, nHeight}));

    const QString png = m_dir.filePath("short.png");
    Export(png);
    const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(nWidth, nHeight));
    // The readout's text lies well right of the plot's own extent and clear of the edge.
    const QRect ink = BoxOf(image, QRect(121, B + 24, nWidth, 24), IsTextInk);
    EXPECT_GT(ink.right(), 50 + 140 + 40);
    EXPECT_LT(ink.right(), nWidth - 12);
    EXPECT_EQ(BoxOf(image, QRect(nWidth - 1, 0, 1, nHeight), IsTextInk), QRect());

    const QString svg = m_dir.filePath("short.svg");
    Export(svg);
    const QByteArray svgData = ReadAll(svg);
    EXPECT_TRUE(svgData.contains(
        QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(nWidth).arg(nHeight).toLatin1()));
    EXPECT_TRUE(DecodeSvg(svgData, B).texts.contains(PaddedReadout(pszReadout).c_str()));

    const QString pdf = m_dir.filePath("short.pdf");
    Export(pdf);
    EXPECT_TRUE(ReadAll(pdf).contains(
        QStringLiteral("/MediaBox [0 0 %1.000000 %2.000000]").arg(nWidth).arg(nHeight).toLatin1()));
    EXPECT_TRUE(m_messages.empty());
    const QString text = PdfText(pdf);
    if (text.isNull())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(pszReadout)) << text.toStdString();

    // On the page the picture is the plot's background; its readout ends where the PNG's does.
    const QString printed = m_dir.filePath("short-print.pdf");
    CPrintInfo info;
    info.m_strPrinterName = printed.toStdString();
    ASSERT_TRUE(m_pView->PrintDirect(&info));
    const QImage page = RenderPdfPage(printed, 150);
    ASSERT_FALSE(page.isNull());
    const QRgb background = ToRgb(kBackground);
    const QRect picture = BoxOf(page, page.rect(), [&](QRgb c) { return c == background; });
    ASSERT_FALSE(picture.isEmpty());
    const double unit = double(picture.height()) / nHeight;
    EXPECT_NEAR(picture.width() / unit, nWidth, 2);
    const QRect printedInk = BoxOf(page,
        QRect(picture.left() + int(121 * unit), picture.top() + int((B + 24) * unit),
            picture.width(), int(24 * unit)),
        IsTextInk);
    EXPECT_NEAR((printedInk.right() - picture.left()) / unit, ink.right(), 3);

    // A series whose readout fits inside count + 140 keeps that extent.
    m_samples.assign(400, 7);
    m_doc.SetSamples(m_samples.data(), std::uint16_t(m_samples.size()));
    m_doc.UpdateAllViews(nullptr);
    EXPECT_EQ(m_pView->GetPictureSize(), (CSize {400 + 140, 7 + 140}));
    EXPECT_EQ(m_pView->GetTotalSize(), (CSize {400 + 140, 7 + 140}));
}

// The numbered ticks that the view places for samples at one pixel a unit.
AxisLayout AxisNumbers(const std::vector<std::uint16_t>& samples)
{
    const int nMax = *std::max_element(samples.begin(), samples.end());
    PlotGeometry geometry;
    geometry.SetScaleMax(nMax);
    geometry.SetScaledMax(nMax);
    return PlaceAxisLabels(geometry, int(samples.size()), nMax, 0, 0, true);
}

// Their labels.
QStringList AxisNumberLabels(const std::vector<std::uint16_t>& samples)
{
    const AxisLayout layout = AxisNumbers(samples);
    QStringList labels;
    for (const auto* pTicks : {&layout.sampleTicks, &layout.valueTicks})
        for (const AxisTicks::Tick& tick : *pTicks)
            labels << QString::number(tick.nValue);
    return labels;
}

// With --axis-numbers the batch writes the file that the window's File > Export... writes with
// View > Axis Numbers on, byte for byte, fitted or not; in SVG and PDF every number is text.
TEST_F(WindowExportTest, AxisNumbersExportIsTheBatchExportAndItsNumbersAreText)
{
    DragRange(40, 90);
    m_doc.OnCalcRms();
    const QString input = m_dir.filePath("samples.csv");
    ASSERT_TRUE(WriteSamplesFile(input, m_samples));
    const QStringList labels = AxisNumberLabels(m_samples);
    // Samples 0 to 500 every 100, values every 50 below the maximum's label.
    ASSERT_GE(labels.size(), 6 + 30);
    m_pView->SetAxisNumbers(true);
    for (const char* pszExtension : {"png", "svg", "pdf"}) {
        const QString batch = m_dir.filePath(QStringLiteral("numbers.") + pszExtension);
        const QString plain = m_dir.filePath(QStringLiteral("plain.") + pszExtension);
        const QStringList common = {input, QStringLiteral("--range"), QStringLiteral("40:90"),
            QStringLiteral("--rms"), QStringLiteral("--export")};
        ProcessResult result = RunSorvel(common + QStringList {batch, "--axis-numbers"});
        ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
        result = RunSorvel(common + QStringList {plain});
        ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
        EXPECT_NE(WithoutCreationDate(ReadAll(batch)), WithoutCreationDate(ReadAll(plain)));
        for (const bool bFit : {true, false}) {
            SCOPED_TRACE(std::string(pszExtension) + (bFit ? " fitted" : " unfitted"));
            m_pView->SetFitHeight(bFit);
            m_pView->ScrollToPosition({90, 300});
            m_pArea->viewport()->repaint();
            const QString window
                = m_dir.filePath(QStringLiteral("window-%1.").arg(int(bFit)) + pszExtension);
            Export(window);
            EXPECT_TRUE(m_messages.empty());
            EXPECT_EQ(WithoutCreationDate(ReadAll(window)), WithoutCreationDate(ReadAll(batch)));
        }
    }
    m_pView->SetFitHeight(false);

    const VectorPicture svg = DecodeSvg(ReadAll(m_dir.filePath("numbers.svg")), Baseline());
    // A grid line at every value tick above 0, behind sticks that are as they always are.
    const std::vector<AxisTicks::Tick>& values = AxisNumbers(m_samples).valueTicks;
    EXPECT_EQ(svg.nSegmentsInOtherColours, int(values.size()) - 1);
    VectorPicture sticks = svg;
    sticks.nSegmentsInOtherColours = 0;
    ExpectSticks(sticks, m_samples, -1, 40, 90);
    for (const QString& label : labels)
        EXPECT_TRUE(svg.texts.contains(label)) << label.toStdString();
    const QByteArray pdf = ReadAll(m_dir.filePath("numbers.pdf"));
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));
    const QString text = PdfText(m_dir.filePath("numbers.pdf"));
    if (text.isNull())
        GTEST_SKIP() << "pdftotext is not installed";
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString& label : labels)
        EXPECT_TRUE(words.contains(label)) << label.toStdString();
}

// The window draws the numbers and the grid into its buffer strip by strip, the lines over
// the grid: the buffer ends up with the pixels of the exported picture.
TEST_F(WindowExportTest, AxisNumbersInTheWindowAreThePixelsOfTheExport)
{
    DragRange(40, 90);
    m_pView->SetAxisNumbers(true);
    m_pArea->viewport()->repaint();
    const QString png = m_dir.filePath("window.png");
    Export(png);
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(600 + 140, 2000 + 140));
    for (int y = 0; y < image.height(); y += m_pArea->viewport()->height() / 3) {
        m_pView->ScrollToPosition({0, y});
        m_pArea->viewport()->repaint();
    }
    // A drag afterwards redraws only the lines whose pen changed.
    DragRange(300, 420);
    Export(png);
    const QImage dragged(png);
    ASSERT_EQ(dragged.size(), image.size());
    EXPECT_NE(dragged, image);
    const CDC* pBuffer = m_pView->GetBackBuffer().GetSurface();
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_GE(m_pView->GetBackBuffer().GetDrawnRect().bottom, dragged.height());
    int nDifferent = 0;
    int nGrid = 0;
    for (int y = 0; y < dragged.height(); ++y)
        for (int x = 0; x < dragged.width(); ++x) {
            nDifferent += dragged.pixel(x, y) != ToRgb(pBuffer->GetPixel(x, y));
            nGrid += dragged.pixel(x, y) == ToRgb(kPlotGrid);
        }
    EXPECT_EQ(nDifferent, 0);
    EXPECT_GT(nGrid, 1000);
}

// File > Print with Axis Numbers on gives the page of --print-to --axis-numbers.
TEST_F(WindowExportTest, PrintWithAxisNumbersIsThePrintToPage)
{
    const QString input = m_dir.filePath("samples.csv");
    ASSERT_TRUE(WriteSamplesFile(input, m_samples));
    m_doc.SetPathName(input.toStdString());
    const QString expected = m_dir.filePath("print-to.pdf");
    const ProcessResult result = RunSorvel(
        {QStringLiteral("--axis-numbers"), QStringLiteral("--print-to"), input, expected});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    const QImage reference = RenderPdfPage(expected, 40);
    if (reference.isNull())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QString text = PdfText(expected);
    for (const QString& label : AxisNumberLabels(m_samples))
        EXPECT_TRUE(text.isNull() || text.contains(label)) << label.toStdString();

    m_pView->SetAxisNumbers(true);
    QPrinter& printer = AfxGetPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = m_dir.filePath("window.pdf");
    printer.setOutputFileName(printed);
    QTimer::singleShot(0, [] {
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            pDialog->done(QDialog::Accepted);
    });
    ASSERT_TRUE(m_pView->OnCmdMsg(ID_FILE_PRINT, nullptr));
    printer.setOutputFileName(QString());
    EXPECT_TRUE(m_messages.empty());
    const QImage page = RenderPdfPage(printed, 40);
    ASSERT_EQ(page.size(), reference.size());
    EXPECT_TRUE(page == reference);
    // Without the numbers the page is another.
    m_pView->SetAxisNumbers(false);
    printer.setOutputFileName(printed);
    QTimer::singleShot(0, [] {
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            pDialog->done(QDialog::Accepted);
    });
    ASSERT_TRUE(m_pView->OnCmdMsg(ID_FILE_PRINT, nullptr));
    printer.setOutputFileName(QString());
    EXPECT_FALSE(RenderPdfPage(printed, 40) == reference);
}

} // namespace
