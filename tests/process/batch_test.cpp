// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The batch command line, end to end: the built program runs as a process in a folder of its
// own, with no display and no platform named in its environment.
#include "PlotTestSupport.h"
#include "RunSorvelQt.h"
#include "document/TavinDoc.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using ::testing::HasSubstr;

// Runs the built program with batch arguments and checks its exit status, its two output streams
// and the files it leaves. A test writes its input into a working folder, passes an argument list
// to Run and reads the results back from that folder, while a second folder holds the profile so
// that a stray profile write shows. Tables of cases go through RunFailingCase for runs that must
// be refused and through ExpectReadouts for runs that must succeed. Status 2 stands for bad usage
// or a selection that cannot be made, 1 for a file that cannot be read or written.
struct RunResult
{
    int nExitCode = -1;
    std::string strOut;
    std::string strErr;
};

// Reads the raw bytes, with no text mode, so that line ends compare exactly as they were written.
// A file that cannot be opened gives the same empty string as an empty file, so comparing with ""
// does not show that the file exists.
std::string ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Six samples with known statistics: 3 and 4 average to 3.50 and have the root mean square
// 3.5355...; all six average to 74 / 6 = 12.33; the maximum is 30.
constexpr const char* kSixSamples = "10\n20\n30\n3\n4\n7\n";

// Arguments and the part of the error message they must lead to. The message is searched for as a
// substring, so a case needs only the words that tell it from the others.
struct UsageCase
{
    std::vector<const char*> args;
    const char* pszMessage;
};

QStringList ArgsOf(const std::vector<const char*>& args)
{
    QStringList list;
    for (const char* arg : args)
        list << QString::fromUtf8(arg);
    return list;
}

// Each test gets a fresh fixture and so two new temporary folders, which are removed with it. No
// test sees the files or the profile of another.
class BatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_config.isValid());
    }

    // The name must be relative: QTemporaryDir::filePath gives an empty string for an absolute
    // path. Absolute paths that Write returned are therefore used as they are, not passed through
    // here again.
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Creates or truncates the file and returns its full path. A test may pass that path on or
    // ignore it and use the bare name, since the program runs in the same folder. The file is
    // closed when this returns, so a run started next sees all the bytes.
    QString Write(const QString& name, const std::string& content) const
    {
        QFile file(Path(name));
        // EXPECT rather than ASSERT, because a fatal assertion can stand only in a function that
        // returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), static_cast<qint64>(content.size()));
        return Path(name);
    }

    RunResult Run(const QStringList& args) const
    {
        RunOptions options;
        // The working folder is what makes a relative name in the arguments, such as in.csv or
        // out.png, mean the same file as Path of that name.
        options.strWorkingDirectory = m_dir.path().toStdString();
        options.strConfigHome = m_config.path().toStdString();
        options.nTimeoutMs = 120000;
        const ProcessResult result = RunSorvel(args, options);
        return {result.nExitCode, result.strOut.toStdString(), result.strErr.toStdString()};
    }

    // Runs a case that must end as bad usage (exit 2) with its message on standard error.
    RunResult RunFailingCase(const UsageCase& usage) const;

    // The names in the folder, joined by blanks.
    std::string Entries(const QString& folder = QString()) const
    {
        // Hidden entries are listed too, so that a temporary file with a leading dot would also
        // break a comparison. An empty folder gives "".
        return QDir(folder.isEmpty() ? m_dir.path() : folder)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
            .join(' ')
            .toStdString();
    }

    QTemporaryDir m_dir;
    // The profile's home, apart from the working folder.
    QTemporaryDir m_config;
};

// The checks do not stop the test, so one wrong case does not hide the rest of its table. The
// result is returned for callers that want to check more, such as an empty standard output.
RunResult BatchTest::RunFailingCase(const UsageCase& usage) const
{
    const QStringList args = ArgsOf(usage.args);
    // Adds the command line to each failure reported until this function returns. The cases share
    // the same check lines, so without it a failure would not say which arguments led to it.
    SCOPED_TRACE(args.join(' ').toStdString());
    const RunResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_THAT(result.strErr, HasSubstr(usage.pszMessage));
    return result;
}

TEST_F(BatchTest, HelpListsTheBatchOptions)
{
    const RunResult result = Run({QStringLiteral("--help")});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    for (const char* option :
        {"--dummy", "--fourier", "--single <I>", "--range <A:B>", "--rms", "--average", "--readout",
            "--value", "--export <OUT>", "--axis-numbers", "--print <FILE>"})
        EXPECT_THAT(result.strOut, HasSubstr(option));
}

TEST_F(BatchTest, UsageErrorsExitTwoNamingTheOptionAndWriteNothing)
{
    const QString input = Write(QStringLiteral("in.csv"), kSixSamples);
    const std::vector<UsageCase> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--single"}, "--single needs a sample index"},
        {{"--single", "x", "--export", "out.csv"}, "--single: \"x\" is not a sample index"},
        {{"--single", "-3"}, "--single needs a sample index, not -3"},
        {{"--single", "-1"}, "--single needs a sample index, not -1"},
        {{"--range", "5"}, "--range: \"5\" is not a range"},
        {{"--range", "1:b"}, "--range: \"1:b\" is not a range"},
        {{"--range", ":2"}, "is not a range"},
        {{"in.csv", "--rms"}, "--rms needs --range"},
        {{"in.csv", "--average", "--export", "out.csv"}, "--average needs --range"},
        {{"in.csv", "--range", "0:1", "--rms", "--average"}, "--rms and --average cannot"},
        {{"in.csv", "--single", "1", "--range", "0:1"}, "not together"},
        {{"in.csv", "--export", "a.csv", "--export", "b.csv"}, "--export can be given only once"},
        {{"in.csv", "--export", "out.jpg"}, "\"out.jpg\" must end in .png, .svg, .pdf or .csv"},
        // An export name is quoted as typed, "-" included (it is not standard input there).
        {{"in.csv", "--export", "-"}, "--export: \"-\" must end in"},
        {{"in.csv", "--print", "--readout"}, "need a file name, not --readout"},
        {{"in.csv", "--export"}, "--export needs a file name"},
        {{"--print", "in.csv", "--dummy"}, "cannot be combined with the batch options"},
        {{"--print", "in.csv", "--strict"}, "cannot be combined with the batch options"},
        // Nothing selected: an empty readout has no number.
        {{"in.csv", "--value"}, "--value needs --single or --range: with nothing selected"},
        {{"in.csv", "in.csv", "--fourier", "--readout", "--value"}, "--value needs --single"},
        {{"--print-to", "in.csv", "p.pdf", "--axis-numbers", "--readout"},
            "cannot be combined with the batch options but --axis-numbers"},
        {{"in.csv", "--print", "--axis-numbers"}, "need a file name, not --axis-numbers"},
    };
    // A refused command line prints nothing on standard output, so a script that reads the readout
    // never takes an error text for a value.
    for (const UsageCase& usage : cases)
        EXPECT_EQ(RunFailingCase(usage).strOut, "") << usage.pszMessage;
    // Checked once after all the cases: several of them name an export such as out.csv or a.csv,
    // and none of these may have been created, not even in part.
    EXPECT_EQ(Entries(), "in.csv");
}

// These command lines are well formed; what they ask for does not fit the document. They still end
// with status 2, and the message gives the reason: no document samples, a file without samples, or
// a spectrum, on which a range cannot be selected.
TEST_F(BatchTest, DisabledCommandsAndImpossibleSelectionsExitTwoSayingWhy)
{
    Write(QStringLiteral("in.csv"), kSixSamples);
    Write(QStringLiteral("empty.csv"), "");
    const std::vector<UsageCase> cases = {
        {{"--fourier"}, "--fourier: the Fourier command is disabled: the document has no samples"},
        {{"--single", "0"}, "--single: the document has no samples to select (name a sample file"},
        // A FILE was named: the advice is about the FILE, not about naming one.
        {{"empty.csv", "--single", "0"},
            "--single: the document has no samples to select (the file holds no sample; --dummy"},
        {{"empty.csv", "--range", "0:1"}, "disabled: the document has no samples (the file holds"},
        {{"--range", "0:1", "--rms"},
            "--range: the Select Range command is disabled: the document has no samples"},
        {{"in.csv", "--fourier", "--range", "1:2"},
            "--range: the Select Range command is disabled: the document is a spectrum"},
        {{"--dummy", "--fourier", "--range", "1:2", "--rms", "--export", "out.png"},
            "the document is a spectrum"},
    };
    for (const UsageCase& usage : cases)
        RunFailingCase(usage);
    // Only the last case names an output. Its range is refused because --fourier has made the
    // document a spectrum, and the refusal has to come before the picture is written.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out.png"))));
}

// One successful run and its exact output, line ends included. The texts are borrowed pointers, so
// a string built at run time must outlive the table that refers to it.
struct ReadoutCase
{
    std::vector<const char*> args;
    const char* pszReadout;
    // What the run says on standard error: a selection past the last sample is clamped, and
    // said to be.
    const char* pszErr = "";
};

// Each case's run (run(args)) exits 0 with its readout on standard output and its words on
// standard error: none for a clean run.
template <class Run> void ExpectReadouts(const std::vector<ReadoutCase>& cases, const Run& run)
{
    for (const ReadoutCase& readout : cases) {
        const QStringList args = ArgsOf(readout.args);
        SCOPED_TRACE(args.join(' ').toStdString());
        const auto result = run(args);
        EXPECT_EQ(result.nExitCode, 0) << result.strErr;
        EXPECT_EQ(result.strOut, readout.pszReadout);
        // Compared whole, not searched: with the default "" a case also fails when the program
        // prints a warning that nobody expected.
        EXPECT_EQ(result.strErr, readout.pszErr);
    }
}

TEST_F(BatchTest, ReadoutOfEachSelectionAndStatisticInAnyOrderOfOptions)
{
    Write(QStringLiteral("in.csv"), kSixSamples);
    Write(QStringLiteral("cosine.csv"), "2000\n1000\n0\n1000\n2000\n1000\n0\n1000\n");
    // The test curve as a file, from the examples: its sample 100 and its root mean square.
    const std::string curve = ReadFile(QStringLiteral(SORVEL_EXAMPLES_DIR "/testcurve.csv"));
    std::vector<int> values;
    // Reads one number a line, whether or not the last line ends with a newline: without one, find
    // gives npos, substr takes the rest of the text, and the start moves to the end to stop the
    // loop.
    for (std::size_t nStart = 0; nStart < curve.size();) {
        const std::size_t nEnd = curve.find('\n', nStart);
        values.push_back(std::stoi(curve.substr(nStart, nEnd - nStart)));
        nStart = nEnd == std::string::npos ? curve.size() : nEnd + 1;
    }
    // Fatal, because the code below indexes sample 100 and divides by 800; a shorter curve must
    // end the test here.
    ASSERT_EQ(values.size(), 800u);
    double sumOfSquares = 0.0;
    for (int v : values)
        sumOfSquares += double(v) * v;
    char rms[64];
    // The expected root mean square is computed here from the example file, apart from the
    // program, and rounded to two decimals as the readouts are.
    std::snprintf(rms, sizeof rms, "RMS[0 to 799] = %.2f\n", std::sqrt(sumOfSquares / 800));
    // A named string, because the table keeps only its c_str() pointer, which a temporary would
    // leave dangling.
    const std::string curveValue = "Value[100] = " + std::to_string(values[100]) + ".00\n";

    // Options may come before or after the file, and the ends of a range in either order: 4:3
    // reads out as 3 to 4. An end past the last sample is clamped with a warning, so 0:5000 over
    // six samples becomes 0 to 5. The twenty-digit index is too large for a 64-bit integer and
    // still has to clamp rather than be rejected. With nothing selected the readout is an empty
    // line.
    const std::vector<ReadoutCase> cases = {
        {{"in.csv", "--single", "1", "--readout"}, "Value[1] = 20.00\n"},
        {{"--readout", "--single", "5", "in.csv"}, "Value[5] = 7.00\n"},
        // Past the last sample the click lands on the last, as right of the plot.
        {{"in.csv", "--single", "99", "--readout"}, "Value[5] = 7.00\n",
            "Sorvel: in.csv: warning: --single 99 reaches past the last sample: the readout used "
            "sample 5\n"},
        {{"in.csv", "--range", "3:4", "--readout"}, "Average[3 to 4] = 3.50\n"},
        {{"in.csv", "--range", "4:3", "--average", "--readout"}, "Average[3 to 4] = 3.50\n"},
        {{"in.csv", "--range", "0:5000", "--readout"}, "Average[0 to 5] = 12.33\n",
            "Sorvel: in.csv: warning: --range 0:5000 reaches past the last sample: the readout "
            "used samples 0 to 5\n"},
        {{"--rms", "--readout", "--range=4:3", "in.csv"}, "RMS[3 to 4] = 3.54\n"},
        {{"in.csv", "--readout"}, "\n"},
        {{"--dummy", "--single", "100", "--readout"}, curveValue.c_str()},
        // However many digits, an index past the last sample clicks the last one.
        {{"--dummy", "--single", "99999999999999999999", "--readout"}, "Value[799] = 558.00\n",
            "Sorvel: warning: --single 99999999999999999999 reaches past the last sample: the "
            "readout used sample 799\n"},
        {{"--dummy", "--range", "798:99999999999", "--readout"}, "Average[798 to 799] = 557.50\n",
            "Sorvel: warning: --range 798:99999999999 reaches past the last sample: the readout "
            "used samples 798 to 799\n"},
        {{"in.csv", "--dummy", "--range", "799:0", "--rms", "--readout"}, rms},
        {{"cosine.csv", "--fourier", "--single", "6", "--readout"}, "Value[6] = 499.00\n"},
        {{"--single", "2", "--fourier", "cosine.csv", "--readout"}, "Value[2] = 500.00\n"},
    };
    ExpectReadouts(cases, [this](const QStringList& args) { return Run(args); });
}

// The readout's number alone, for a table of runs: every kind of readout, one FILE or several
// (FILE, a tab, the number), and after the readout and a tab with --readout.
TEST_F(BatchTest, ValuePrintsTheReadoutsNumberAlone)
{
    Write(QStringLiteral("in.csv"), kSixSamples);
    Write(QStringLiteral("other.csv"), "2000\n1000\n0\n1000\n2000\n1000\n0\n1000\n");
    // The file name and its tab appear only when several files are given. With -j 2 the lines
    // still come in the order of the arguments. Samples 3 and 4 of other.csv are 1000 and 2000, so
    // their root mean square is the root of 2500000, 1581.14.
    const std::vector<ReadoutCase> cases = {
        {{"in.csv", "--single", "1", "--value"}, "20.00\n"},
        {{"--value", "in.csv", "--range", "4:3"}, "3.50\n"},
        {{"in.csv", "--range", "3:4", "--average", "--value"}, "3.50\n"},
        {{"in.csv", "--range", "3:4", "--rms", "--value"}, "3.54\n"},
        {{"other.csv", "--fourier", "--single", "6", "--value"}, "499.00\n"},
        {{"in.csv", "--value", "--range", "0:5000", "--readout"},
            "Average[0 to 5] = 12.33\t12.33\n",
            "Sorvel: in.csv: warning: --range 0:5000 reaches past the last sample: the readout "
            "used samples 0 to 5\n"},
        {{"in.csv", "other.csv", "--single", "1", "--value"},
            "in.csv\t20.00\nother.csv\t1000.00\n"},
        {{"in.csv", "other.csv", "--range", "3:4", "--rms", "--value", "--readout", "-j", "2"},
            "in.csv\tRMS[3 to 4] = 3.54\t3.54\nother.csv\tRMS[3 to 4] = 1581.14\t1581.14\n"},
    };
    ExpectReadouts(cases, [this](const QStringList& args) { return Run(args); });
}

TEST_F(BatchTest, CsvExportReadsBackToTheSameSamples)
{
    // The input mixes CRLF ends, blanks around 30 and a last line without an end. The export must
    // bring all of this to bare numbers, each ended by one LF, which is exactly kSixSamples.
    const QString input = Write(QStringLiteral("in.csv"), "10\r\n20\r\n 30 \r\n3\r\n4\r\n7");
    struct ExportCase
    {
        QStringList args;
        std::string strExpected;
    };
    // Building this table also writes cosine.csv, before the first run. Its eight samples hold two
    // cycles of amplitude 1000, so the spectrum has its peaks of about half that at index 2 and at
    // the mirror index 8 - 2 = 6. The mean of 1000 does not show at index 0, where 0 is expected.
    // The name curve.CSV checks that the ending is matched in either case.
    const std::vector<ExportCase> cases = {
        {{input, QStringLiteral("--export"), QStringLiteral("same.csv")}, kSixSamples},
        {{QStringLiteral("--dummy"), QStringLiteral("--export"), QStringLiteral("curve.CSV")},
            ReadFile(QStringLiteral(SORVEL_EXAMPLES_DIR "/testcurve.csv"))},
        {{QStringLiteral("--fourier"), QStringLiteral("--export"), QStringLiteral("fft.csv"),
             Write(QStringLiteral("cosine.csv"), "2000\n1000\n0\n1000\n2000\n1000\n0\n1000\n")},
            "0\n0\n500\n0\n0\n0\n499\n0\n"},
        // An empty new document has no samples to write.
        {{QStringLiteral("--export"), QStringLiteral("empty.csv")}, ""},
    };
    for (const ExportCase& exportCase : cases) {
        SCOPED_TRACE(exportCase.args.join(' ').toStdString());
        const RunResult result = Run(exportCase.args);
        ASSERT_EQ(result.nExitCode, 0) << result.strErr;
        // The output name is whatever follows --export, so every case must contain that option;
        // its place in the list is free.
        const QString out
            = Path(exportCase.args[exportCase.args.indexOf(QStringLiteral("--export")) + 1]);
        EXPECT_EQ(ReadFile(out), exportCase.strExpected);

        // The export is opened again with the program's own document class, which shows that it is
        // a valid input as well as the right text.
        CTavinDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(out.toStdString().c_str())) << doc.GetOpenError();
        std::vector<std::uint16_t> samples;
        // Every expected text must end its last line with a newline. Without one, find would give
        // npos, adding 1 would wrap to 0, and the loop would start over without end.
        for (std::size_t nStart = 0; nStart < exportCase.strExpected.size();) {
            const std::size_t nEnd = exportCase.strExpected.find('\n', nStart);
            samples.push_back(static_cast<std::uint16_t>(
                std::stoi(exportCase.strExpected.substr(nStart, nEnd - nStart))));
            nStart = nEnd + 1;
        }
        ASSERT_EQ(doc.GetCount(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_EQ(doc.GetSamples()[i], samples[i]) << "sample " << i;
    }
}

// The pen a stick of the picture was drawn with and its height, read from the baseline up.
struct Stick
{
    QRgb colour = 0;
    int nHeight = 0;
};

// Takes the colour at the baseline and counts rows upwards until it changes, the baseline row
// included. A sample of 30 on baseline 70 fills rows 70 down to 41 and gives 30. The sample must
// not be 0: the pixel would then be background, and the count would run on through the empty rows
// above.
Stick DecodeStick(const QImage& image, int x, int nBaseline)
{
    Stick stick;
    stick.colour = image.pixel(x, nBaseline);
    // The row is tested before the pixel is read, so a column of one colour up to the top edge
    // ends the count at row 0 instead of reading outside the image.
    while (
        nBaseline - stick.nHeight >= 0 && image.pixel(x, nBaseline - stick.nHeight) == stick.colour)
        ++stick.nHeight;
    return stick;
}

TEST_F(BatchTest, PngShowsTheSticksAtThePlotGeometryWithTheSelectionPens)
{
    Write(QStringLiteral("in.csv"), kSixSamples);
    const QRgb background = ToRgb(kBackground);
    const QRgb normal = ToRgb(kNormal);
    const QRgb single = ToRgb(kSingle);
    const QRgb range = ToRgb(kRange);
    // The same numbers as kSixSamples; the two must be changed together, as must the 6 and the 30
    // in the sizes below.
    const std::vector<int> values = {10, 20, 30, 3, 4, 7};
    struct PictureCase
    {
        QStringList args;
        std::vector<QRgb> pens;
        const char* pszReadout;
    };
    const std::vector<PictureCase> cases = {
        {{QStringLiteral("--export"), QStringLiteral("plain.png")},
            {normal, normal, normal, normal, normal, normal}, ""},
        {{QStringLiteral("--range"), QStringLiteral("4:1"), QStringLiteral("--export"),
             QStringLiteral("range.png")},
            {normal, range, range, range, range, normal}, "Average[1 to 4] = 14.25"},
        {{QStringLiteral("--export"), QStringLiteral("single.PNG"), QStringLiteral("--single"),
             QStringLiteral("2")},
            {normal, normal, single, normal, normal, normal}, "Value[2] = 30.00"},
    };
    for (const PictureCase& picture : cases) {
        SCOPED_TRACE(picture.args.join(' ').toStdString());
        const RunResult result = Run(QStringList {QStringLiteral("in.csv")} + picture.args);
        ASSERT_EQ(result.nExitCode, 0) << result.strErr;
        const QImage image(
            Path(picture.args[picture.args.indexOf(QStringLiteral("--export")) + 1]));
        ASSERT_FALSE(image.isNull());
        // (count + 140) x (maximum + 140), baseline at maximum + 40, sample i at x = i + 101;
        // wider where the readout, from x = 121 at 12 units a character, reaches further.
        const int nWidth = std::max(6 + 140, 121 + 12 * int(std::strlen(picture.pszReadout)));
        // The three cases come to 146, 397 and 313 pixels: no readout, 23 characters and 16
        // characters. The height is 170 in each. A wrong size ends the test, since the pixel
        // positions below count on this geometry.
        ASSERT_EQ(image.size(), QSize(nWidth, 30 + 140));
        const int nBaseline = 30 + 40;
        for (int i = 0; i < 6; ++i) {
            const Stick stick = DecodeStick(image, i + 101, nBaseline);
            EXPECT_EQ(stick.nHeight, values[i]) << "sample " << i;
            // Compared as colour names of the form #rrggbb, which leave out alpha and make a
            // failure readable.
            EXPECT_EQ(QColor(stick.colour).name(), QColor(picture.pens[i]).name())
                << "sample " << i;
        }
        EXPECT_EQ(image.pixel(0, 0), background);
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), background);
        EXPECT_EQ(image.pixel(120, nBaseline - 40), background);
        // The readout line starts at (121, baseline + 26): text there exactly when a selection
        // was made.
        bool bText = false;
        // Looks for at least one pixel that is not background in a block of 20 rows by 19 columns
        // where the first characters stand. This shows that there is text, not what it says, so it
        // does not depend on the shape of the font.
        for (int y = nBaseline + 26; y < nBaseline + 46; ++y)
            for (int x = 121; x < 140; ++x)
                bText = bText || image.pixel(x, y) != background;
        EXPECT_EQ(bText, *picture.pszReadout != '\0');
        // The readout ends inside the picture: its last column is background.
        for (int y = 0; y < image.height(); ++y)
            EXPECT_EQ(image.pixel(image.width() - 1, y), background) << "row " << y;
    }
}

TEST_F(BatchTest, SvgAndPdfOpenAtThePlotExtent)
{
    Write(QStringLiteral("in.csv"), kSixSamples);
    RunResult result = Run({QStringLiteral("in.csv"), QStringLiteral("--range"),
        QStringLiteral("0:3"), QStringLiteral("--export"), QStringLiteral("plot.svg")});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr;
    QSvgRenderer renderer(Path(QStringLiteral("plot.svg")));
    EXPECT_TRUE(renderer.isValid());
    // "Average[0 to 3] = 15.75" from x = 121 at 12 units a character reaches past 6 + 140.
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 121 + 12 * 23, 170));

    result = Run({QStringLiteral("--dummy"), QStringLiteral("--fourier"),
        QStringLiteral("--export"), QStringLiteral("plot.pdf")});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr;
    const std::string pdf = ReadFile(Path(QStringLiteral("plot.pdf")));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The newline belongs to the pattern: without it, the page tree's "/Type /Pages" would match
    // as well. Together with the count of 1, this shows a document of a single page.
    EXPECT_NE(pdf.find("/Type /Page\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Count 1\n"), std::string::npos);
    EXPECT_NE(pdf.rfind("%%EOF"), std::string::npos);
    // The plot is embedded losslessly: a JPEG would blur its one-pixel lines and colours.
    EXPECT_EQ(pdf.find("/DCTDecode"), std::string::npos);
    // The spectrum of the test curve has 800 samples and the maximum 93: 940 x 233 points.
    EXPECT_NE(pdf.find("/MediaBox [0 0 940.000000 233.000000]"), std::string::npos);
}

// The export must recognise the input as a file, not by its spelling: the same name, a path that
// leads through another folder and back, and a link whose target is the export. It is refused with
// status 2, before anything is written, also when --dummy is given.
TEST_F(BatchTest, ExportNeverOverwritesTheInput)
{
    const QString input = Write(QStringLiteral("in.csv"), kSixSamples);
    // The folder has to exist, because the system resolves sub/.. by going through it; otherwise
    // the second path would reach no file at all.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(input, Path(QStringLiteral("link.csv"))));
    for (const QStringList& args : {
             QStringList {
                 QStringLiteral("in.csv"), QStringLiteral("--export"), QStringLiteral("in.csv")},
             QStringList {input, QStringLiteral("--dummy"), QStringLiteral("--export"),
                 QStringLiteral("sub/../in.csv")},
             QStringList {QStringLiteral("link.csv"), QStringLiteral("--export"), input},
         }) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const RunResult result = Run(args);
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_THAT(result.strErr, HasSubstr("is the input file"));
        EXPECT_EQ(ReadFile(input), kSixSamples);
    }
}

TEST_F(BatchTest, UnwritableTargetExitsOneNamingItAndLeavesNothingBehind)
{
    const QString input = Write(QStringLiteral("in.csv"), kSixSamples);
    // A folder that does not exist, and a path through a plain file: unwritable even as root.
    for (const QString& target :
        {QStringLiteral("missing/out.png"), QStringLiteral("in.csv/out.csv"),
            QStringLiteral("missing/out.pdf"), QStringLiteral("missing/out.svg")}) {
        SCOPED_TRACE(target.toStdString());
        const RunResult result = Run({input, QStringLiteral("--export"), target});
        EXPECT_EQ(result.nExitCode, 1);
        EXPECT_THAT(result.strErr, HasSubstr("cannot write \"" + target.toStdString() + "\""));
    }
    // A failed export may leave no temporary file and may not create the missing folder either.
    EXPECT_EQ(Entries(), "in.csv");
    EXPECT_EQ(ReadFile(input), kSixSamples);

    // Permission bits do not hold root back, so the rest would fail there. The checks above have
    // already run and still count.
    if (geteuid() == 0)
        GTEST_SKIP() << "a folder without permissions is writable for root";
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("locked")));
    const QString old = Write(QStringLiteral("locked/out.png"), "old");
    // Without write permission the folder can be listed and entered, but no entry in it can be
    // created, renamed or removed. The old out.png keeps its own write permission, and the export
    // must still fail and leave its content whole.
    ASSERT_TRUE(QFile::setPermissions(
        Path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const RunResult result = Run({input, QStringLiteral("--export"), old});
    // Permissions are given back before the checks and with no fatal check since the run, so the
    // temporary folder can be removed whatever the outcome.
    QFile::setPermissions(Path(QStringLiteral("locked")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_THAT(result.strErr, HasSubstr(old.toStdString()));
    EXPECT_EQ(ReadFile(old), "old");
    EXPECT_EQ(Entries(Path(QStringLiteral("locked"))), "out.png");
}

TEST_F(BatchTest, ExportThroughALinkReplacesTheLinkedFileAndARefusedFileStays)
{
    const QString input = Write(QStringLiteral("in.csv"), kSixSamples);
    const QString real = Write(QStringLiteral("real.csv"), "old\n");
    ASSERT_TRUE(QFile::link(real, Path(QStringLiteral("link.csv"))));
    ASSERT_EQ(Run({input, QStringLiteral("--export"), QStringLiteral("link.csv")}).nExitCode, 0);
    // Moving a new file onto the link's name would turn the link into a plain file and leave
    // real.csv old. Both checks are needed to tell that the export went to the link's target.
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("link.csv"))).isSymLink());
    EXPECT_EQ(ReadFile(real), kSixSamples);

    if (geteuid() == 0)
        GTEST_SKIP() << "a read-only file is writable for root";
    // The file is read-only but its folder is writable, so the file system would let a new file be
    // moved over it. The run is expected to respect the file's own permission and refuse.
    const QString locked = Write(QStringLiteral("locked.csv"), "old\n");
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    const RunResult result = Run({input, QStringLiteral("--export"), locked});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_THAT(result.strErr, HasSubstr("Permission denied"));
    EXPECT_EQ(ReadFile(locked), "old\n");
}

TEST_F(BatchTest, MissingInputExitsOneNamingTheFileAndTheReason)
{
    const RunResult result = Run({QStringLiteral("nothere.csv"), QStringLiteral("--readout"),
        QStringLiteral("--export"), QStringLiteral("out.png")});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_THAT(result.strErr, HasSubstr("nothere.csv"));
    EXPECT_THAT(result.strErr, HasSubstr("No such file or directory"));
    // A file that cannot be opened ends the run before the later steps: no readout line, not even
    // an empty one, and no picture.
    EXPECT_EQ(result.strOut, "");
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out.png"))));
}

// Runs that only print, including a plain usage error without batch options, neither read nor
// write the profile.
TEST_F(BatchTest, HelpVersionAndUsageErrorsLeaveTheProfileAlone)
{
    const std::pair<QStringList, int> runs[] = {
        {{QStringLiteral("--help")}, 0},
        {{QStringLiteral("--version")}, 0},
        {{QStringLiteral("--no-such-option")}, 2},
    };
    for (const auto& [args, nStatus] : runs) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(Run(args).nExitCode, nStatus);
        // Checked after every run, so the first command line that creates something in the profile
        // folder is the one named in the trace.
        EXPECT_EQ(Entries(m_config.path()), "");
    }
}

TEST_F(BatchTest, ExportReplacesAnEarlierFileAndLeavesTheProfileAlone)
{
    Write(QStringLiteral("in.csv"), kSixSamples);
    // Longer than the new export on purpose: if the old file were overwritten without being cut,
    // its tail would remain and the comparison would fail.
    Write(QStringLiteral("out.csv"), "an older export, longer than the new one\n");
    const RunResult result
        = Run({QStringLiteral("in.csv"), QStringLiteral("--export"), QStringLiteral("out.csv")});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(ReadFile(Path(QStringLiteral("out.csv"))), kSixSamples);
    // A batch run opens a file but adds it to no recent-file list.
    EXPECT_EQ(Entries(m_config.path()), "");
}

// --axis-numbers is the run's own: without it a batch picture is the default one whatever the
// user's profile says for the window, and with it the profile is neither read nor written,
// with --export and with --print-to alike.
TEST_F(BatchTest, AxisNumbersAreTheRunsOwnAndLeaveTheProfileAlone)
{
    Write(QStringLiteral("in.csv"), kSixSamples);
    // Made while there is no profile yet, so this picture is the reference for the default look.
    // It must stay ahead of the code that writes the profile.
    ASSERT_EQ(Run({"in.csv", "--export", "default.png"}).nExitCode, 0);
    const QString profileFolder = m_config.filePath("Local AppWizard-Generated Applications");
    ASSERT_TRUE(QDir().mkpath(profileFolder));
    const std::string profile = "[Settings]\nAxisNumbers=1\n";
    QFile file(profileFolder + "/Sorvel.conf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(profile.c_str());
    // The file object lives on to the end of the test, so it has to be closed here; otherwise the
    // bytes could still be in its buffer when the next run starts.
    file.close();

    RunResult result = Run({"in.csv", "--export", "profile.png"});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr;
    // Equal bytes show that AxisNumbers=1 in the profile did not reach the batch picture.
    EXPECT_EQ(ReadFile(Path("profile.png")), ReadFile(Path("default.png")));
    result = Run({"in.csv", "--axis-numbers", "--export", "numbers.png"});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr;
    // The counterpart to the check above: the option does change the picture, so the equality
    // there is not just a sign that axis numbers have no effect.
    EXPECT_NE(ReadFile(Path("numbers.png")), ReadFile(Path("default.png")));
    // The option alone opens the file and draws nothing: a batch run that does nothing more.
    result = Run({"in.csv", "--axis-numbers"});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "");
    result = Run({"--axis-numbers", "--print-to", "in.csv", "page.pdf"});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    EXPECT_FALSE(ReadFile(Path("page.pdf")).empty());
    // The runs may neither rewrite the profile in another form nor add a file beside it, so both
    // its bytes and the folder's listing are compared.
    EXPECT_EQ(ReadFile(profileFolder + "/Sorvel.conf"), profile);
    EXPECT_EQ(Entries(profileFolder), "Sorvel.conf");
}

} // namespace
