// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Figures as the program writes them: each format's size, text sizes and the words' boxes,
// a PNG's columns, and the figure options' usage errors.

#include "ExportedFiles.h"
#include "RunSorvelQt.h"
#include "ScratchFolder.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the program with figure options and judges it by what it leaves behind: the exit code, the
// error text and the exported file. RunFigure starts each run, and Figure builds the shared
// argument list for the PDF and SVG size tests. Each test works in its own scratch folder, so
// checks that a file exists or is missing don't disturb one another. The file is then read back by
// its kind: PDF words through pdftotext, SVG through Qt's XML reader, PNG through its pixels.
const QString kSweep = QStringLiteral(SORVEL_EXAMPLES_DIR "/sweep.csv");

// One word of a PDF page with its box in points, y growing downwards from the top of the page. The
// text stays as the tool's markup has it, with entities not decoded, so compare it with plain
// words only.
struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;
};

// pdftotext's words with their boxes, or nothing without the tool (*pbTool false).
std::vector<Word> PdfWords(const QString& path, bool* pbTool)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    *pbTool = !tool.isEmpty();
    std::vector<Word> words;
    if (tool.isEmpty())
        return words;
    QProcess process;
    // The "-" sends the result to standard output, where -bbox writes one word element with its
    // four box edges per word.
    process.start(tool, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A timeout returns no words but leaves *pbTool true, so the caller fails on its word count
    // instead of skipping the test.
    if (!process.waitForFinished(30000))
        return words;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    for (auto it = word.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        // The text is the fifth capture but the first member of Word, hence the order here.
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
            m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

// Puts the extra arguments between the fixed ones and the closing --export OUT: with {"--fourier"}
// the list ends "--font-size 8 --fourier --export OUT". Don't pass --size in the extras, because
// the program refuses it when given twice.
std::vector<QString> Figure(const QString& out, std::vector<QString> more)
{
    std::vector<QString> args {kSweep, QStringLiteral("--size"), QStringLiteral("89x60mm"),
        QStringLiteral("--font-size"), QStringLiteral("8")};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(QStringLiteral("--export"));
    args.push_back(out);
    return args;
}

// Takes a vector so that tests can write their arguments as a braced list, and copies it in order
// into the QStringList that RunSorvel wants.
ProcessResult RunFigure(const std::vector<QString>& args)
{
    QStringList list;
    for (const QString& a : args)
        list << a;
    return RunSorvel(list);
}

} // namespace

// The parameter chooses the figure: false draws the sweep, true adds --fourier and draws its
// spectrum.
class FigureFormatTest : public ::testing::TestWithParam<bool>
{
};

// The column figure of the sweep and of its spectrum at 1000 samples a second: a page of
// 89 x 60 mm, every word 8 pt high (within the font's ascent and descent), inside the page,
// apart from every other.
TEST_P(FigureFormatTest, PdfPageAndWordsAtTheirSizes)
{
    const bool bSpectrum = GetParam();
    CScratch scratch;
    const QString out = QString::fromStdString(scratch / "figure.pdf");
    // The rate gives the sample axis its "Time" or "Frequency" title, looked for at the end.
    // "Magnitude" is the word the loop below recognises as turned, so the two spellings must stay
    // equal.
    std::vector<QString> more {QStringLiteral("--rate"), QStringLiteral("1000"),
        QStringLiteral("--ylabel"), QStringLiteral("Magnitude"), QStringLiteral("--title"),
        QStringLiteral("Sweep \u00e9")};
    if (bSpectrum)
        more.push_back(QStringLiteral("--fourier"));
    const ProcessResult result = RunFigure(Figure(out, more));
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    const QByteArray pdf = ReadAll(out);
    // 89 / 25.4 * 72 = 252.283465 and 60 / 25.4 * 72 = 170.078740: the page is the size asked for
    // in points, with six decimals.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 252.283465 170.078740]")) << pdf.left(400).data();

    // From here on the test needs pdftotext. The page size is checked before this, so that part
    // counts even where the tool is missing.
    bool bTool = false;
    const std::vector<Word> words = PdfWords(out, &bTool);
    if (!bTool)
        GTEST_SKIP() << "pdftotext is not installed";
    // Without enough words the loop below would check little or nothing and still pass.
    ASSERT_GT(words.size(), 8u);
    bool bAxisTitle = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        // The value axis's title is turned: its height is its width across.
        const bool bTurned = w.text == QLatin1String("Magnitude");
        const double height = bTurned ? w.xMax - w.xMin : w.yMax - w.yMin;
        // The limits are 5.6 and 10 points: a word's box follows the font's ascent and descent,
        // not the nominal 8.
        EXPECT_GE(height, 0.7 * 8) << w.text.toStdString();
        EXPECT_LE(height, 1.25 * 8) << w.text.toStdString();
        EXPECT_GE(w.xMin, 0);
        EXPECT_GE(w.yMin, 0);
        EXPECT_LE(w.xMax, 252.3);
        EXPECT_LE(w.yMax, 170.1);
        // Starting at i + 1 compares each pair once and no word with itself. The comparisons are
        // strict, so boxes that only share an edge don't count as meeting.
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const Word& v = words[j];
            const bool bOverlap
                = w.xMin < v.xMax && v.xMin < w.xMax && w.yMin < v.yMax && v.yMin < w.yMax;
            EXPECT_FALSE(bOverlap) << w.text.toStdString() << " meets " << v.text.toStdString();
        }
        // The tool splits text at spaces, so a title such as "Time (s)" arrives in pieces and its
        // first word is enough.
        bAxisTitle = bAxisTitle || w.text == (bSpectrum ? "Frequency" : "Time");
    }
    EXPECT_TRUE(bAxisTitle);
}

INSTANTIATE_TEST_SUITE_P(SweepAndSpectrum, FigureFormatTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Spectrum" : "Sweep"; });

TEST(FigureExportTest, SvgSizeInMillimetresAndTextsAtEightPoints)
{
    CScratch scratch;
    const QString out = QString::fromStdString(scratch / "figure.svg");
    // The title holds characters that XML must escape, so it tests the escaping as well as the
    // layout.
    const ProcessResult result = RunFigure(Figure(out,
        {QStringLiteral("--rate"), QStringLiteral("1000"), QStringLiteral("--title"),
            QStringLiteral("a < b & c"), QStringLiteral("--style"), QStringLiteral("paper")}));
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    const QByteArray svg = ReadAll(out);
    // The file is read twice: the renderer shows that Qt accepts it as an SVG, the XML reader
    // below gives the attributes and texts.
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QXmlStreamReader xml(svg);
    // Set when the root svg element is met. That comes before any text element, so each font size
    // is multiplied by a real scale.
    double scale = 0;
    int nTexts = 0;
    // A parse error also ends this loop, which is why hasError is asked after it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            EXPECT_EQ(a.value("width"), QLatin1String("89mm"));
            EXPECT_EQ(a.value("height"), QLatin1String("60mm"));
            const QStringList box = a.value("viewBox").toString().split(' ');
            ASSERT_EQ(box.size(), 4);
            // 89 mm is 252.28 points, so a viewBox unit is one point and the scale below comes out
            // at about 1.
            EXPECT_NEAR(box[2].toDouble(), 252.28, 0.01);
            EXPECT_NEAR(box[3].toDouble(), 170.08, 0.01);
            // Points per viewBox unit.
            scale = 89 / 25.4 * 72 / box[2].toDouble();
        } else if (xml.name() == QLatin1String("text")) {
            ++nTexts;
            EXPECT_NEAR(a.value("font-size").toDouble() * scale, 8, 1e-4);
            // The reader returns text with its entities decoded, so the title compares equal to
            // what was typed. The escaped form is checked on the raw bytes after the loop.
            if (xml.readNext() == QXmlStreamReader::Characters && xml.text().contains('<')) {
                EXPECT_EQ(xml.text(), QLatin1String("a < b & c"));
            }
        }
    }
    EXPECT_FALSE(xml.hasError());
    EXPECT_GT(nTexts, 8);
    EXPECT_TRUE(svg.contains("a &lt; b &amp; c"));
}

// A PNG narrower than the samples: every column as tall as its tallest sample, so the ten
// one-sample peaks all reach the frame's top.
TEST(FigureExportTest, PngAtItsDotsPerInchKeepsEveryPeak)
{
    CScratch scratch;
    // The stream lives in a block of its own, so the file is flushed and closed before the program
    // reads it.
    const std::string input = scratch / "peaks.csv";
    {
        std::ofstream file(input);
        // Peaks fall at samples 37, 137, ..., 937, ten in all; the next would be 1037, past the
        // end.
        for (int i = 0; i < 1023; ++i)
            file << (i % 100 == 37 ? 2000 : 300) << "\n";
    }
    const QString png = QString::fromStdString(scratch / "column.png");
    ProcessResult result = RunFigure(
        {QString::fromStdString(input), QStringLiteral("--size"), QStringLiteral("89x60mm"),
            QStringLiteral("--style=paper"), QStringLiteral("--export"), png});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    // No --dpi is given, so this also fixes the default of 300: 89 / 25.4 * 300 = 1051.2 and 60 /
    // 25.4 * 300 = 708.7, each rounded to whole pixels.
    EXPECT_EQ(image.size(), QSize(1051, 709));
    // PNG stores whole dots per metre, so 300 dpi comes back as 11811 * 0.0254 = 299.9994, hence
    // the tolerance.
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300, 0.5);

    // 1023 samples on at most 400 columns put several samples in a column, so a peak could be lost
    // to a low neighbour.
    const QString small = QString::fromStdString(scratch / "small.png");
    result = RunFigure(
        {QString::fromStdString(input), QStringLiteral("--size"), QStringLiteral("400x200px"),
            QStringLiteral("--style"), QStringLiteral("paper"), QStringLiteral("--export"), small});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    image = QImage(small).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(400, 200));
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // The frame's top: the first row that is mostly dark; then the first row below it that is
    // not.
    int y = 0;
    const auto darkShare = [&](int row) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += dark(x, row);
        return double(n) / image.width();
    };
    while (y < image.height() && darkShare(y) < 0.5)
        ++y;
    while (y < image.height() && darkShare(y) >= 0.5)
        ++y;
    // Below the top number's text, well above the low samples.
    y += 12;
    // Also stops the test if no frame was found: y would then have run to the bottom and the pixel
    // reads below would leave the image. A low sample is 300 / 2000, or 15 percent of a peak, so a
    // row in the upper half crosses peaks only.
    ASSERT_LT(y, image.height() / 2);
    int nRuns = 0;
    // Counts each step from light to dark, so a line several pixels wide counts once. It starts at
    // 1 because it looks at the pixel to the left.
    for (int x = 1; x < image.width(); ++x)
        nRuns += dark(x, y) && !dark(x - 1, y);
    // The frame's two sides and the ten peaks.
    EXPECT_EQ(nRuns, 2 + 10);
}

TEST(FigureExportTest, BadFigureOptionsAreUsageErrorsAndWriteNothing)
{
    // An argument list and a piece of the error text it must bring; the piece is searched for, not
    // compared whole.
    struct Case
    {
        std::vector<QString> args;
        const char* message;
    };
    CScratch scratch;
    const QString pdf = QString::fromStdString(scratch / "f.pdf");
    const QString png = QString::fromStdString(scratch / "f.png");
    const QString csv = QString::fromStdString(scratch / "f.csv");
    // The cases cover values that can't be read or are out of range, a repeated option, a missing
    // value, options that don't suit the file's format, and figure options without an export or
    // with --print.
    const std::vector<Case> cases {
        {{kSweep, "--size", "89x60", "--export", pdf}, "--size: \"89x60\" is not a size"},
        {{kSweep, "--size", "89x60mm", "--size", "5x3in", "--export", pdf},
            "--size can be given only once"},
        {{kSweep, "--font-size", "1", "--export", pdf}, "--font-size: \"1\" is not a font size"},
        {{kSweep, "--dpi", "20", "--export", png}, "--dpi: \"20\" is not a resolution"},
        {{kSweep, "--dpi", "300", "--export", pdf}, "--dpi is for PNG figures"},
        {{kSweep, "--rate", "0", "--export", pdf}, "--rate: \"0\" is not a sample rate"},
        {{kSweep, "--style", "paper", "--export", csv}, "need --export OUT ending .png"},
        {{kSweep, "--title", "x"}, "need --export OUT ending .png"},
        {{kSweep, "--size", "400x300px", "--export", pdf}, "a size in px is for PNG figures"},
        {{kSweep, "--xlabel", "a\tb", "--export", pdf}, "--xlabel: "},
        {{kSweep, "--export", pdf, "--rate"}, "--rate needs a sample rate"},
        {{"--print", kSweep, "--size", "89x60mm"}, "cannot be combined with the figure options"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = RunFigure(c.args);
        // Exit code 2 means a usage error; a figure that fails while being made gives 1, as the
        // tests below expect.
        EXPECT_EQ(result.nExitCode, 2) << c.message;
        EXPECT_TRUE(result.strErr.contains(QString::fromUtf8(c.message)))
            << c.message << " | " << result.strErr.toStdString();
        // The cases share these three paths, so a file written by one case fails the later ones
        // too.
        EXPECT_FALSE(QFile::exists(pdf) || QFile::exists(png) || QFile::exists(csv)) << c.message;
    }
}

// A font too large for the size is no figure: the file fails (exit 1) and nothing is written;
// a title too wide is cut, with a warning, and the figure is written.
TEST(FigureExportTest, TooSmallFailsAndTooLongTitlesAreCut)
{
    CScratch scratch;
    const QString pdf = QString::fromStdString(scratch / "small.pdf");
    // 72 pt is one inch, 25.4 mm, more than twice the figure's 10 mm side, so no layout can fit
    // the texts.
    ProcessResult result = RunFigure({kSweep, QStringLiteral("--size"), QStringLiteral("10x10mm"),
        QStringLiteral("--font-size"), QStringLiteral("72"), QStringLiteral("--export"), pdf});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_TRUE(result.strErr.contains("too small for its texts at 72 pt"))
        << result.strErr.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // 40 mm is 113 points, which leaves under 2 points for each of the 60 letters. The path is the
    // one just found missing, so the file seen at the end comes from this run.
    result = RunFigure({kSweep, QStringLiteral("--size"), QStringLiteral("40x30mm"),
        QStringLiteral("--title"), QString(60, QChar('W')), QStringLiteral("--export"), pdf});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    EXPECT_TRUE(result.strErr.contains("warning:")) << result.strErr.toStdString();
    EXPECT_TRUE(result.strErr.contains("cut to fit"));
    EXPECT_TRUE(QFile::exists(pdf));
}

// A text cut to fit is one of the run's findings: a warning line naming the FILE and the
// figure, and with --strict the FILE's error with nothing written, in every figure format.
TEST(FigureExportTest, ACutTextIsAFindingThatStrictMakesAnError)
{
    CScratch scratch;
    for (const char* format : {"pdf", "svg", "png"}) {
        const QString out = QString::fromStdString(scratch / (std::string("cut.") + format));
        const std::vector<QString> args {kSweep, QStringLiteral("--size"),
            QStringLiteral("40x30mm"), QStringLiteral("--title"), QString(60, QChar('W')),
            QStringLiteral("--export"), out};
        ProcessResult result = RunFigure(args);
        EXPECT_EQ(result.nExitCode, 0) << format << result.strErr.toStdString();
        EXPECT_TRUE(result.strErr.contains(
            QStringLiteral("sweep.csv: warning: ") + out + QStringLiteral(": the title \"")))
            << format << result.strErr.toStdString();
        EXPECT_TRUE(QFile::exists(out)) << format;
        // Must go before the strict run, or its check that nothing was written would find this
        // file.
        QFile::remove(out);

        std::vector<QString> strict = args;
        strict.push_back(QStringLiteral("--strict"));
        result = RunFigure(strict);
        EXPECT_EQ(result.nExitCode, 1) << format << result.strErr.toStdString();
        EXPECT_TRUE(result.strErr.contains(QStringLiteral("sweep.csv: --strict: ") + out))
            << format << result.strErr.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << format;
    }
}

// --title and --style paper are the figure's; a window style such as fusion stays Qt's, as
// -title does with one dash.
TEST(FigureExportTest, TitleAndStyleReachTheProgram)
{
    CScratch scratch;
    const QString svg = QString::fromStdString(scratch / "t.svg");
    // The title is joined with "=" and the style given as a separate argument, so both ways of
    // writing a value are used.
    const ProcessResult result = RunFigure({kSweep, QStringLiteral("--title=Hello"),
        QStringLiteral("--style"), QStringLiteral("paper"), QStringLiteral("--export"), svg});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
    const QByteArray data = ReadAll(svg);
    EXPECT_TRUE(data.contains(">Hello</text>"));
    EXPECT_TRUE(data.contains("fill=\"#ffffff\""));
}
