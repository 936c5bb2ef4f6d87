// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScratchFolder.h"
#include "TestStreamBufs.h"
#include "document/SampleReader.h"
#include "document/TavinDoc.h"
#include "framework/core/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;

namespace {

namespace fs = std::filesystem;

// What a document holds after a load.
struct Loaded
{
    bool hasArray = false;
    std::vector<std::uint16_t> samples;
    std::uint16_t max = 0;
};

Loaded Snapshot(const CTavinDoc& doc)
{
    Loaded loaded;
    loaded.hasArray = doc.GetSamples() != nullptr;
    if (doc.GetSamples())
        loaded.samples.assign(doc.GetSamples(), doc.GetSamples() + doc.GetCount());
    loaded.max = doc.GetMax();
    return loaded;
}

Loaded LoadFromStream(std::istream& in)
{
    CArchive ar(in);
    CTavinDoc doc;
    doc.Serialize(ar);
    return Snapshot(doc);
}

Loaded LoadBytes(const std::string& bytes)
{
    std::istringstream in(bytes);
    return LoadFromStream(in);
}

std::uint16_t MaxOf(const std::vector<std::uint16_t>& samples)
{
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

struct ReaderCase
{
    const char* name;
    std::string bytes;
    std::vector<std::uint16_t> samples;
    // Each line's flaw: '.' none, '0' NotInteger (read as 0), 'T' Trailing (more after the
    // integer than blanks).
    const char* flaws;
};

char FlawLetter(LineFlaw flaw)
{
    return flaw == LineFlaw::NotInteger ? '0' : flaw == LineFlaw::Trailing ? 'T' : '.';
}

// What a reader's tally of a flaws column holds: how many of each kind, and the first line
// (from 1) of each.
struct ExpectedTally
{
    std::uint64_t nNotInteger, nFirstNotInteger, nTrailing, nFirstTrailing;
};
ExpectedTally TallyOf(const std::string& flaws)
{
    const auto first = [&](char kind) {
        const std::size_t nAt = flaws.find(kind);
        return nAt == std::string::npos ? 0u : nAt + 1;
    };
    return {static_cast<std::uint64_t>(std::count(flaws.begin(), flaws.end(), '0')), first('0'),
        static_cast<std::uint64_t>(std::count(flaws.begin(), flaws.end(), 'T')), first('T')};
}

const ReaderCase kReaderCases[] = {
    // Line breaks.
    {"CrLf", "5\r\n7\r\n", {5, 7}, ".."},
    {"Lf", "5\n7\n", {5, 7}, ".."},
    {"NoFinalBreak", "5\n7", {5, 7}, ".."},
    {"LoneCr", "1\r2\r3", {1, 2, 3}, "..."},
    {"MixedBreaks", "1\r\n2\n3\r4", {1, 2, 3, 4}, "...."},
    {"LfThenLoneCr", "5\n\r", {5, 0}, ".0"},
    {"LfLf", "5\n\n", {5, 0}, ".0"},
    {"SingleCr", "\r", {0}, "0"},
    {"SingleLf", "\n", {0}, "0"},
    {"SingleCrLf", "\r\n", {0}, "0"},
    {"CrCr", "\r\r", {0, 0}, "00"},
    {"LfCrLf", "\n\r\n", {0, 0}, "00"},
    {"EmptyLine", "5\n\n7", {5, 0, 7}, ".0."},
    // Values.
    {"Max", "2000", {2000}, "."},
    {"AboveMax", "2001", {0}, "0"},
    {"Negative", "-5", {0}, "0"},
    {"NegativeZero", "-0", {0}, "."},
    {"PlusSign", "+8", {8}, "."},
    {"SignAlone", "+\n-", {0, 0}, "00"},
    {"TwoSigns", "+-5", {0}, "0"},
    {"SignThenBlank", "+ 5", {0}, "0"},
    {"Comma", "12,34", {12}, "T"},
    {"Decimal", "3.9", {3}, "T"},
    {"Letters", "abc", {0}, "0"},
    {"Hex", "0x1F", {0}, "T"},
    {"LeadingBlanks", "  7", {7}, "."},
    {"TrailingBlanks", "12  \n7\t\r\n", {12, 7}, ".."},
    {"BlanksOnly", "  \n", {0}, "0"},
    {"TwoNumbers", "7 8", {7}, "T"},
    {"MoreAfterTheInteger", "1e3\n0.001,512\n2000.5\n2500.5", {1, 0, 2000, 0}, "TTT0"},
    {"SignsAndZeros", "-00\n-0x\n- 5\n+0", {0, 0, 0, 0}, ".T0."},
    {"CLocaleBlanks", "\t\v\f 42", {42}, "."},
    {"TrailingText", "1999 samples", {1999}, "T"},
    {"LongLeadingZeros", std::string(300, '0') + "7", {7}, "."},
    {"FifteenDigits", "000000000421999", {0}, "0"},
    {"ElevenDigitsCrLf", "00000001500\r\n", {1500}, "."},
    {"ElevenDigitsLf", "00000001500\n", {1500}, "."},
    {"ElevenDigitsAtEnd", "00000001500", {1500}, "."},
    // Values beyond 32 bits never wrap into range.
    {"Int32Overflow", "2147483648", {0}, "0"},
    {"WrapsTo1000In32Bits", "4294968296", {0}, "0"},
    {"NegativeWrapsTo1000In32Bits", "-4294966296", {0}, "0"},
    {"WrapsTo1000In64Bits", "18446744073709552616", {0}, "0"},
    // NUL and bytes from 128 up.
    {"NulEndsText",
        "4\0"s
        "9\n6",
        {4, 6}, "T."},
    {"NulFirst",
        "\0"s
        "9",
        {0}, "0"},
    {"NoBreakSpace",
        "\xA0"
        "5",
        {0}, "0"},
    {"NextLine",
        "\x85"
        "5",
        {0}, "0"},
    // Byte-order mark.
    {"Bom",
        "\xEF\xBB\xBF"
        "12\n",
        {12}, "."},
    {"BomOnly", "\xEF\xBB\xBF", {}, ""},
    {"PartialBom",
        "\xEF\xBB"
        "12\n7",
        {0, 7}, "0."},
    {"PartialBomThenBreak", "\xEF\n5", {0, 5}, "0."},
    {"PartialBomAtEnd", "\xEF", {0}, "0"},
    {"BomLater",
        "5\n\xEF\xBB\xBF"
        "7",
        {5, 0}, ".0"},
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderTable : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(ReaderTable, ThroughAnArchive)
{
    const ReaderCase& c = GetParam();
    const Loaded loaded = LoadBytes(c.bytes);
    EXPECT_TRUE(loaded.hasArray);
    EXPECT_EQ(loaded.samples, c.samples);
    EXPECT_EQ(loaded.max, MaxOf(c.samples));
}

TEST_P(ReaderTable, ThroughAFile)
{
    const ReaderCase& c = GetParam();
    const CScratch folder;
    folder.Write("case.csv", c.bytes);
    const fs::path path = folder / "case.csv";
    CTavinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str())) << doc.GetOpenError();
    const Loaded loaded = Snapshot(doc);
    EXPECT_TRUE(loaded.hasArray);
    EXPECT_EQ(loaded.samples, c.samples);
    EXPECT_EQ(loaded.max, MaxOf(c.samples));
}

// The parser tells each line's flaw as it gives its sample, and the reader's tally counts them
// with the first line of each kind; the document keeps that tally.
TEST_P(ReaderTable, FlawOfEachLine)
{
    const ReaderCase& c = GetParam();
    CSampleLineParser parser;
    std::string flaws;
    std::uint16_t sample = 0;
    for (const char byte : c.bytes) {
        if (parser.Feed(static_cast<unsigned char>(byte), &sample))
            flaws += FlawLetter(parser.LastFlaw());
    }
    if (parser.Finish(&sample))
        flaws += FlawLetter(parser.LastFlaw());
    EXPECT_EQ(flaws, c.flaws);

    const ExpectedTally expected = TallyOf(c.flaws);
    std::istringstream in(c.bytes);
    CArchive ar(in);
    CTavinDoc doc;
    doc.Serialize(ar);
    const SampleLineTally& tally = doc.GetReadLines();
    EXPECT_EQ(tally.nNotInteger, expected.nNotInteger);
    EXPECT_EQ(tally.nFirstNotInteger, expected.nFirstNotInteger);
    EXPECT_EQ(tally.nTrailing, expected.nTrailing);
    EXPECT_EQ(tally.nFirstTrailing, expected.nFirstTrailing);
    EXPECT_FALSE(doc.WasReadCut());
}

INSTANTIATE_TEST_SUITE_P(Lines, ReaderTable, ::testing::ValuesIn(kReaderCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, EmptyArchiveLeavesAnEmptyArray)
{
    const Loaded loaded = LoadBytes("");
    EXPECT_TRUE(loaded.hasArray);
    EXPECT_TRUE(loaded.samples.empty());
    EXPECT_EQ(loaded.max, 0);
}

// Line breaks that straddle the archive's 4096-byte buffer: a CR as the buffer's last byte
// must still see the LF (or the digit) that starts the next buffer.
TEST(Reader, LineBreaksAcrossTheArchiveBuffer)
{
    for (const std::string lineBreak : {"\r", "\r\n", "\n"}) {
        for (std::size_t breakAt = 4090; breakAt <= 4100; ++breakAt) {
            const std::string bytes
                = std::string(breakAt - 1, ' ') + "1" + lineBreak + "2" + lineBreak + "3";
            EXPECT_EQ(LoadBytes(bytes).samples, (std::vector<std::uint16_t> {1, 2, 3}))
                << "break " << static_cast<int>(lineBreak.size()) << " at " << breakAt;
        }
    }
}

TEST(Reader, TakesAtMost1023Lines)
{
    for (const int lines : {1022, 1023, 1024, 2000}) {
        std::string bytes;
        std::vector<std::uint16_t> expected;
        for (int i = 0; i < lines; ++i) {
            const int value = (i * 7) % 2001;
            bytes += std::to_string(value) + "\n";
            if (i < 1023)
                expected.push_back(static_cast<std::uint16_t>(value));
        }
        const Loaded loaded = LoadBytes(bytes);
        EXPECT_EQ(loaded.samples, expected) << lines << " lines";
        EXPECT_EQ(loaded.max, MaxOf(expected)) << lines << " lines";
    }
}

// Whether the file went on past its 1023rd sample: only a line of its own counts, and the LF
// that finishes the 1023rd line's CR LF is none.
TEST(Reader, TellsWhetherTheFileWentOnPastSample1023)
{
    const auto repeat = [](const std::string& line, int n) {
        std::string bytes;
        for (int i = 0; i < n; ++i)
            bytes += line;
        return bytes;
    };
    const struct
    {
        const char* pszWhat;
        std::string bytes;
        bool bMore;
    } cases[] = {
        {"1023 lines", repeat("1\n", 1023), false},
        {"1023 lines, the last unfinished", repeat("1\n", 1022) + "1", false},
        {"1023 lines ending CR LF", repeat("1\r\n", 1023), false},
        {"1023 lines ending CR, the last one's LF apart", repeat("1\r", 1023) + "\n", false},
        {"an empty 1024th line", repeat("1\n", 1023) + "\n", true},
        {"an empty 1024th line after CR", repeat("1\r", 1023) + "\r", true},
        {"an unfinished 1024th line", repeat("1\n", 1023) + "x", true},
        {"2000 lines", repeat("1\n", 2000), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::istringstream in(c.bytes);
        CArchive ar(in);
        std::uint16_t samples[kFileSampleArrayLength];
        const SampleReadResult read = ReadSamples(ar, samples);
        EXPECT_EQ(read.nCount, kMaxFileSamples);
        EXPECT_EQ(read.bMore, c.bMore);
    }
    // The samples read are the same either way, and replacing them forgets how they were read.
    std::istringstream in(repeat("1\n", 1023) + "x\n");
    CArchive ar(in);
    CTavinDoc doc;
    doc.Serialize(ar);
    EXPECT_TRUE(doc.WasReadCut());
    EXPECT_EQ(doc.GetReadLines().nNotInteger, 0u);
    doc.GenerateDummyData();
    EXPECT_FALSE(doc.WasReadCut());
}

// The line after the 1023rd is never read: a stream of ten million lines is left after the
// first buffer or so.
TEST(Reader, StopsReadingAfterLine1023)
{
    ScriptedStreamBuf buf("7\n", 10'000'000);
    std::istream in(&buf);
    const Loaded loaded = LoadFromStream(in);
    EXPECT_EQ(loaded.samples, std::vector<std::uint16_t>(1023, 7));
    EXPECT_LE(buf.Delivered(), 64u * 1024u);
}

// A line of 32 MiB is scanned through as one line: its leading zeros still lead to its value,
// and a huge number is out of range rather than split into several samples.
TEST(Reader, GiantLinesGiveOneSampleEach)
{
    const std::uint64_t kLength = 32u << 20;
    {
        ScriptedStreamBuf buf("0", kLength, "1999\n5");
        std::istream in(&buf);
        EXPECT_EQ(LoadFromStream(in).samples, (std::vector<std::uint16_t> {1999, 5}));
    }
    {
        ScriptedStreamBuf buf("9", kLength, "\r5");
        std::istream in(&buf);
        EXPECT_EQ(LoadFromStream(in).samples, (std::vector<std::uint16_t> {0, 5}));
    }
    {
        ScriptedStreamBuf buf("x", kLength, "\n5");
        std::istream in(&buf);
        EXPECT_EQ(LoadFromStream(in).samples, (std::vector<std::uint16_t> {0, 5}));
    }
}

TEST(Reader, StoringArchiveChangesNothing)
{
    CTavinDoc doc;
    const std::uint16_t values[] = {5, 7};
    doc.SetSamples(values, 2);
    CArchive ar;
    doc.Serialize(ar);
    EXPECT_EQ(Snapshot(doc).samples, (std::vector<std::uint16_t> {5, 7}));
    EXPECT_EQ(doc.GetMax(), 7);
}

// A read that fails part of the way (before line 1023 ends at byte 5115), within the first
// buffer or after it, fails the load and leaves the document's earlier samples as they were.
TEST(Reader, ReadErrorFailsTheLoadAndKeepsTheDocument)
{
    for (const std::uint64_t failAt : {0u, 3u, 4096u, 5000u}) {
        for (const bool bExceptions : {false, true}) {
            CTavinDoc doc;
            const std::uint16_t values[] = {5, 7};
            doc.SetSamples(values, 2);

            ScriptedStreamBuf buf("1999\n", 3000, "", failAt);
            std::istream in(&buf);
            if (bExceptions)
                in.exceptions(std::ios::badbit);
            CArchive ar(in);
            EXPECT_THROW(doc.Serialize(ar), CArchiveException) << failAt;
            EXPECT_EQ(Snapshot(doc).samples, (std::vector<std::uint16_t> {5, 7})) << failAt;
            EXPECT_EQ(doc.GetMax(), 7);

            ScriptedStreamBuf again("1999\n", 3000, "", failAt);
            std::istream in2(&again);
            CTavinDoc opened;
            EXPECT_FALSE(opened.LoadFromStream(in2, "/data/run1.csv")) << failAt;
            EXPECT_NE(opened.GetOpenError().find("/data/run1.csv"), CString::npos);
        }
    }
}

// Small files beside the tests: a byte-order mark with CR LF lines, lone CRs, a file that is
// only a byte-order mark (an array without samples), and lines of every kind of junk.
TEST(ReaderFiles, Fixtures)
{
    struct Fixture
    {
        const char* file;
        std::vector<std::uint16_t> samples;
    };
    const Fixture fixtures[] = {
        {"bom_crlf.csv", {10, 20, 30}},
        {"lone_cr.csv", {1, 2, 3}},
        {"bom_only.csv", {}},
        {"junk_lines.csv", {7, 8, 12, 3, 0, 0, 0, 0, 0, 2000}},
    };
    for (const Fixture& f : fixtures) {
        CTavinDoc doc;
        const std::string path = std::string(SORVEL_TEST_DATA_DIR) + "/" + f.file;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str())) << doc.GetOpenError();
        const Loaded loaded = Snapshot(doc);
        EXPECT_TRUE(loaded.hasArray) << f.file;
        EXPECT_EQ(loaded.samples, f.samples) << f.file;
        EXPECT_EQ(loaded.max, MaxOf(f.samples)) << f.file;
    }
}

TEST(ReaderFiles, EmptyFileLeavesNoArray)
{
    const CScratch folder;
    folder.Write("empty.csv", "");
    const fs::path path = folder / "empty.csv";
    CTavinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str())) << doc.GetOpenError();
    EXPECT_EQ(doc.GetSamples(), nullptr);
    EXPECT_EQ(doc.GetCount(), 0);
    EXPECT_EQ(doc.GetMax(), 0);
}

TEST(ReaderFiles, FilesThatCannotBeOpened)
{
    const CScratch folder;
    const std::string missing = folder / "missing.csv";
    const std::string folderPath = folder.Path();
    for (const std::string& path : {missing, folderPath}) {
        CTavinDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str())) << path;
        EXPECT_NE(doc.GetOpenError().find(path), CString::npos) << doc.GetOpenError();
        EXPECT_EQ(doc.GetSamples(), nullptr);
    }
}

TEST(ReaderFiles, UnreadableFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const CScratch folder;
    folder.Write("locked.csv", "5\n");
    const fs::path path = folder / "locked.csv";
    fs::permissions(path, fs::perms::none);
    CTavinDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    EXPECT_NE(doc.GetOpenError().find(path.string()), CString::npos);
}

// Reading /proc/self/mem from offset 0 fails at once with EIO: a real file whose read fails.
TEST(ReaderFiles, FileWhoseReadFails)
{
    const char* path = "/proc/self/mem";
    if (!std::ifstream(path, std::ios::binary))
        GTEST_SKIP() << "no " << path;
    CTavinDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_NE(doc.GetOpenError().find(path), CString::npos);
    EXPECT_EQ(doc.GetSamples(), nullptr);
}

// The bundled examples: what the README and the tests promise of them.
TEST(ReaderFiles, Examples)
{
    const auto open = [](const char* name) {
        CTavinDoc doc;
        const std::string path = std::string(SORVEL_EXAMPLES_DIR) + "/" + name;
        EXPECT_TRUE(doc.OnOpenDocument(path.c_str())) << doc.GetOpenError();
        return Snapshot(doc);
    };

    const Loaded sweep = open("sweep.csv");
    EXPECT_EQ(sweep.samples.size(), 1023u);
    EXPECT_EQ(sweep.max, 2000);

    const Loaded curve = open("testcurve.csv");
    ASSERT_EQ(curve.samples.size(), 800u);
    for (int i = 0; i < 800; ++i)
        EXPECT_EQ(curve.samples[static_cast<std::size_t>(i)], 7 * i * i / 8000) << i;

    const Loaded pulse = open("pulse.csv");
    EXPECT_EQ(pulse.samples.size(), 64u);
    EXPECT_GT(pulse.max, 0);

    const Loaded crlf = open("crlf.csv");
    EXPECT_GE(crlf.samples.size(), 3u);
    EXPECT_GT(crlf.max, 0);
}

} // namespace
