// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TavinDocTestSupport.h"
#include "document/TavinDoc.h"
#include "document/TestCurve.h"
#include "framework/core/AfxRes.h"
#include "framework/core/Archive.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <numeric>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::uint16_t> SamplesOf(const CTavinDoc& doc)
{
    if (!doc.GetSamples())
        return {};
    return {doc.GetSamples(), doc.GetSamples() + doc.GetCount()};
}

void SetSamples(CTavinDoc& doc, const std::vector<std::uint16_t>& values)
{
    doc.SetSamples(values.data(), static_cast<std::uint16_t>(values.size()));
}

// Runs command nID through the document's command table, as the window layer's routing does:
// the update first, the command only when the update left it enabled.
bool Route(CTavinDoc& doc, UINT nID)
{
    CProbeCmdUI probe(nID);
    if (!doc.OnCmdMsg(nID, &probe) || !probe.m_bEnabled)
        return false;
    return doc.OnCmdMsg(nID, nullptr) != FALSE;
}

TEST(TavinDoc, ConstructedState)
{
    const CTavinDoc doc;
    EXPECT_EQ(doc.GetSamples(), nullptr);
    EXPECT_EQ(doc.GetCount(), 0);
    EXPECT_EQ(doc.GetMax(), 0);
    EXPECT_TRUE(doc.IsSourceData());
    EXPECT_EQ(doc.GetValueLabel(), "Value");
    EXPECT_EQ(doc.GetStatLabel(), "Average");
    EXPECT_EQ(doc.GetSelectMode(), SelectSingle);
    EXPECT_EQ(doc.GetXCaption(), "");
    EXPECT_EQ(doc.GetYCaption(), "");
}

// Without an application (or without its main window or menu) a new document still starts.
TEST(TavinDoc, NewDocumentWithoutApplication)
{
    CTavinDoc doc;
    doc.SetPathName("/data/old.csv");
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.GetSamples(), nullptr);
    EXPECT_EQ(doc.GetSelectMode(), SelectSingle);
    EXPECT_EQ(doc.GetStatLabel(), "Average");
}

TEST(TavinDoc, GetValueReadsUnsigned)
{
    CTavinDoc doc;
    SetSamples(doc, {0, 65535, 2000});
    EXPECT_EQ(doc.GetValue(0), 0.0);
    EXPECT_EQ(doc.GetValue(1), 65535.0);
    EXPECT_EQ(doc.GetValue(2), 2000.0);
}

TEST(TavinDoc, SetSamplesCopiesAndRecomputesTheMaximum)
{
    CTavinDoc doc;
    std::vector<std::uint16_t> values = {3, 900, 12};
    SetSamples(doc, values);
    values[1] = 1;
    EXPECT_EQ(SamplesOf(doc), (std::vector<std::uint16_t> {3, 900, 12}));
    EXPECT_EQ(doc.GetMax(), 900);
    SetSamples(doc, {4, 5});
    EXPECT_EQ(doc.GetMax(), 5);
    doc.SetSamples(nullptr, 0);
    EXPECT_NE(doc.GetSamples(), nullptr);
    EXPECT_EQ(doc.GetCount(), 0);
    EXPECT_EQ(doc.GetMax(), 0);
}

struct StatisticCase
{
    const char* name;
    std::vector<std::uint16_t> samples;
    bool rms;
    int first;
    int last;
    double expected;
};

std::vector<std::uint16_t> TestCurveSamples()
{
    std::vector<std::uint16_t> curve(kTestCurveLength);
    FillTestCurve(curve.data());
    return curve;
}

const StatisticCase kStatisticCases[] = {
    {"Average102030", {10, 20, 30}, false, 0, 2, 20.0},
    {"AverageOne", {1000}, false, 0, 0, 1000.0},
    {"AverageZeros", {0, 0, 0}, false, 0, 2, 0.0},
    {"AverageSubrange", {1, 2, 3, 4, 5}, false, 1, 3, 3.0},
    {"Average1023x2000", std::vector<std::uint16_t>(1023, 2000), false, 0, 1022, 2000.0},
    {"AverageTestCurve", TestCurveSamples(), false, 0, 799, 185.835},
    // 65535 samples of 65535: the largest sum a document can have.
    {"AverageWide", std::vector<std::uint16_t>(65535, 65535), false, 0, 65534, 65535.0},
    {"Rms34", {3, 4}, true, 0, 1, 3.5355339059327378},
    {"RmsOne", {7}, true, 0, 0, 7.0},
    {"RmsZeros", {0, 0}, true, 0, 1, 0.0},
    {"Rms1023x2000", std::vector<std::uint16_t>(1023, 2000), true, 0, 1022, 2000.0},
    // Squares of 65535 exceed 32 bits each; their sum exceeds 2^47.
    {"RmsWide", std::vector<std::uint16_t>(65535, 65535), true, 0, 65534, 65535.0},
};

void PrintTo(const StatisticCase& c, std::ostream* os)
{
    *os << c.name;
}

class Statistic : public ::testing::TestWithParam<StatisticCase>
{
};

TEST_P(Statistic, Value)
{
    const StatisticCase& c = GetParam();
    CTavinDoc doc;
    SetSamples(doc, c.samples);
    if (c.rms)
        doc.OnCalcRms();
    EXPECT_EQ(doc.ComputeStatistic(c.first, c.last), c.expected);
}

INSTANTIATE_TEST_SUITE_P(TavinDoc, Statistic, ::testing::ValuesIn(kStatisticCases),
    [](const auto& info) { return std::string(info.param.name); });

// Indices outside the samples give 0.0 and read nothing (the sanitizer build would see a read
// outside the exactly-sized array).
TEST(TavinDoc, IndicesOutsideTheSamples)
{
    CTavinDoc doc;
    SetSamples(doc, {5, 6, 7});
    for (const int i : {-1, 3, 1024, INT_MIN, INT_MAX})
        EXPECT_EQ(doc.GetValue(i), 0.0) << i;
    const std::pair<int, int> ranges[]
        = {{-1, 1}, {2, 1}, {0, 3}, {3, 3}, {INT_MIN, INT_MAX}, {0, 65535}, {-5, -1}};
    for (const bool rms : {false, true}) {
        if (rms)
            doc.OnCalcRms();
        for (const auto& [first, last] : ranges)
            EXPECT_EQ(doc.ComputeStatistic(first, last), 0.0) << first << ".." << last;
    }

    const CTavinDoc empty;
    EXPECT_EQ(empty.GetValue(0), 0.0);
    EXPECT_EQ(empty.ComputeStatistic(0, 0), 0.0);
}

TEST(TestCurve, KnownSamples)
{
    const std::pair<int, int> known[]
        = {{0, 0}, {33, 0}, {34, 1}, {100, 8}, {200, 35}, {400, 140}, {600, 315}, {799, 558}};
    for (const auto& [i, value] : known)
        EXPECT_EQ(TestCurveSample(i), value) << i;
    EXPECT_EQ(TestCurveSample(-1), 0);
    EXPECT_EQ(TestCurveSample(800), 0);
}

// The integer form 7 i^2 / 8000 is an independent statement of the same curve.
TEST(TestCurve, EqualsItsIntegerForm)
{
    const std::vector<std::uint16_t> curve = TestCurveSamples();
    for (int i = 0; i < 800; ++i)
        ASSERT_EQ(curve[static_cast<std::size_t>(i)], 7 * i * i / 8000) << i;
    EXPECT_EQ(std::accumulate(curve.begin(), curve.end(), 0), 148668);
}

TEST(TestCurve, LoadDummyDataReplacesTheSamplesAndNotifies)
{
    FakeDocTemplate docTemplate;
    auto* pDoc = dynamic_cast<CTavinDoc*>(docTemplate.OpenDocumentFile(nullptr));
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetPathName("/data/run1.csv");
    SetSamples(*pDoc, {1999, 5});
    pDoc->OnSelectRange();
    pDoc->OnCalcRms();
    RecordingView* pView = docTemplate.ViewOf(pDoc);
    const int updatesBefore = pView->updates;

    for (int run = 0; run < 2; ++run) {
        pDoc->OnLoadDummyData();
        EXPECT_EQ(SamplesOf(*pDoc), TestCurveSamples());
        EXPECT_EQ(pDoc->GetMax(), 558);
        EXPECT_EQ(pView->updates, updatesBefore + run + 1);
        EXPECT_EQ(pView->count, 800);
        EXPECT_EQ(pView->samples, pDoc->GetSamples());
    }
    EXPECT_EQ(pDoc->GetPathName(), "/data/run1.csv");
    EXPECT_EQ(pDoc->GetTitle(), "run1.csv");
    EXPECT_EQ(pDoc->GetSelectMode(), SelectRange);
    EXPECT_EQ(pDoc->GetStatLabel(), "RMS");
    EXPECT_TRUE(pDoc->IsSourceData());
}

// The six commands' update handlers, in the order of the table below, as "R? E?" strings.
const UINT kCommands[] = {ID_SELECT_SINGLE, ID_SELECT_RANGE, ID_CALC_AVERAGE, ID_CALC_RMS,
    ID_CALC_FOURIER, ID_LOAD_DUMMY_DATA};

std::vector<std::string> CommandStates(CTavinDoc& doc)
{
    std::vector<std::string> states;
    for (const UINT nID : kCommands) {
        RecordingCmdUI ui(nID);
        EXPECT_TRUE(doc.OnCmdMsg(nID, &ui)) << nID;
        states.push_back(ui.calls);
    }
    return states;
}

// Kinds of document, each made the way the program makes it.
enum class Kind { Spectrum, New, ArrayWithoutSamples, Single, RangeAverage, RangeRms };

struct StateCase
{
    const char* name;
    Kind kind;
    std::vector<std::string> states; // Single, Range, Average, RMS, Fourier, Load Dummy Data
};

// Radio mark first, enabled state second; each mode item is marked exactly when disabled.
const StateCase kStateCases[] = {
    {"Spectrum", Kind::Spectrum, {"R1 E0", "R1 E0", "R1 E0", "R1 E0", "E0", "E0"}},
    {"New", Kind::New, {"R1 E0", "R1 E0", "R1 E0", "R1 E0", "E0", "E1"}},
    {"ArrayWithoutSamples", Kind::ArrayWithoutSamples,
        {"R1 E0", "R1 E0", "R1 E0", "R1 E0", "E1", "E1"}},
    {"Single", Kind::Single, {"R1 E0", "R0 E1", "R1 E0", "R1 E0", "E1", "E1"}},
    {"RangeAverage", Kind::RangeAverage, {"R0 E1", "R1 E0", "R1 E0", "R0 E1", "E1", "E1"}},
    {"RangeRms", Kind::RangeRms, {"R0 E1", "R1 E0", "R0 E1", "R1 E0", "E1", "E1"}},
};

// Makes a document of the kind through the template and the commands; returns the one to
// look at.
CTavinDoc* MakeDocument(FakeDocTemplate& docTemplate, Kind kind)
{
    auto* pDoc = dynamic_cast<CTavinDoc*>(docTemplate.OpenDocumentFile(nullptr));
    if (!pDoc)
        return nullptr;
    switch (kind) {
    case Kind::New:
        break;
    case Kind::ArrayWithoutSamples: {
        // A file that is only a byte-order mark.
        std::istringstream in("\xEF\xBB\xBF");
        CArchive ar(in);
        pDoc->Serialize(ar);
        break;
    }
    case Kind::Spectrum:
        pDoc->OnCmdMsg(ID_LOAD_DUMMY_DATA, nullptr);
        pDoc->OnCmdMsg(ID_CALC_FOURIER, nullptr);
        return docTemplate.documents.size() == 2
            ? dynamic_cast<CTavinDoc*>(docTemplate.documents.back())
            : nullptr;
    case Kind::Single:
        pDoc->OnCmdMsg(ID_LOAD_DUMMY_DATA, nullptr);
        break;
    case Kind::RangeAverage:
        pDoc->OnCmdMsg(ID_LOAD_DUMMY_DATA, nullptr);
        pDoc->OnCmdMsg(ID_SELECT_RANGE, nullptr);
        break;
    case Kind::RangeRms:
        pDoc->OnCmdMsg(ID_LOAD_DUMMY_DATA, nullptr);
        pDoc->OnCmdMsg(ID_SELECT_RANGE, nullptr);
        pDoc->OnCmdMsg(ID_CALC_RMS, nullptr);
        break;
    }
    return pDoc;
}

void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandState : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(CommandState, Table)
{
    FakeDocTemplate docTemplate;
    CTavinDoc* pDoc = MakeDocument(docTemplate, GetParam().kind);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(CommandStates(*pDoc), GetParam().states);
}

// Routed the way the window layer routes them, commands whose update disables them never run.
TEST_P(CommandState, DisabledCommandsNeverRun)
{
    FakeDocTemplate docTemplate;
    CTavinDoc* pDoc = MakeDocument(docTemplate, GetParam().kind);
    ASSERT_NE(pDoc, nullptr);
    const std::vector<std::string> states = CommandStates(*pDoc);
    for (std::size_t k = 0; k < std::size(kCommands); ++k) {
        if (states[k].find("E0") == std::string::npos)
            continue;
        const std::vector<std::uint16_t> samples = SamplesOf(*pDoc);
        const std::size_t documents = docTemplate.documents.size();
        const int updates = docTemplate.ViewOf(pDoc)->updates;
        EXPECT_FALSE(Route(*pDoc, kCommands[k])) << kCommands[k];
        EXPECT_EQ(CommandStates(*pDoc), states) << kCommands[k];
        EXPECT_EQ(SamplesOf(*pDoc), samples) << kCommands[k];
        EXPECT_EQ(docTemplate.documents.size(), documents) << kCommands[k];
        EXPECT_EQ(docTemplate.ViewOf(pDoc)->updates, updates) << kCommands[k];
    }
}

// The reason the document gives for each disabled command (batch runs tell it), in the order
// of kCommands; "" for an enabled one. Whatever it says, it agrees with the update handlers.
TEST_P(CommandState, ReasonsAgreeWithTheStates)
{
    using Block = CTavinDoc::CommandBlock;
    const std::map<std::string, std::vector<Block>> reasons = {
        {"Spectrum",
            {Block::InForce, Block::Spectrum, Block::Spectrum, Block::Spectrum, Block::Spectrum,
                Block::Spectrum}},
        {"New",
            {Block::InForce, Block::NoSamples, Block::NotRangeSelection, Block::NotRangeSelection,
                Block::NoSamples, Block::None}},
        {"ArrayWithoutSamples",
            {Block::InForce, Block::NoSamples, Block::NotRangeSelection, Block::NotRangeSelection,
                Block::None, Block::None}},
        {"Single",
            {Block::InForce, Block::None, Block::NotRangeSelection, Block::NotRangeSelection,
                Block::None, Block::None}},
        {"RangeAverage",
            {Block::None, Block::InForce, Block::InForce, Block::None, Block::None, Block::None}},
        {"RangeRms",
            {Block::None, Block::InForce, Block::None, Block::InForce, Block::None, Block::None}},
    };
    FakeDocTemplate docTemplate;
    CTavinDoc* pDoc = MakeDocument(docTemplate, GetParam().kind);
    ASSERT_NE(pDoc, nullptr);
    const std::vector<std::string> states = CommandStates(*pDoc);
    for (std::size_t k = 0; k < std::size(kCommands); ++k) {
        const Block block = pDoc->WhyDisabled(kCommands[k]);
        EXPECT_EQ(block, reasons.at(GetParam().name)[k]) << kCommands[k];
        EXPECT_EQ(block == Block::None, states[k].find("E1") != std::string::npos) << kCommands[k];
    }
}

INSTANTIATE_TEST_SUITE_P(TavinDoc, CommandState, ::testing::ValuesIn(kStateCases),
    [](const auto& info) { return std::string(info.param.name); });

// From a new document, every enabled step through the routing, as a user would click.
TEST(Commands, WalkThroughTheModes)
{
    FakeDocTemplate docTemplate;
    CTavinDoc* pDoc = MakeDocument(docTemplate, Kind::New);
    ASSERT_NE(pDoc, nullptr);
    RecordingView* pView = docTemplate.ViewOf(pDoc);

    EXPECT_TRUE(Route(*pDoc, ID_LOAD_DUMMY_DATA));
    EXPECT_EQ(pDoc->GetCount(), 800);
    EXPECT_EQ(CommandStates(*pDoc), kStateCases[3].states);

    // The selection commands notify nobody.
    int updates = pView->updates;
    EXPECT_TRUE(Route(*pDoc, ID_SELECT_RANGE));
    EXPECT_EQ(pDoc->GetSelectMode(), SelectRange);
    EXPECT_EQ(pView->updates, updates);

    // The statistic commands set label and mode together and notify every view.
    EXPECT_TRUE(Route(*pDoc, ID_CALC_RMS));
    EXPECT_EQ(pDoc->GetStatLabel(), "RMS");
    EXPECT_EQ(pView->updates, updates + 1);
    EXPECT_FALSE(Route(*pDoc, ID_CALC_RMS));
    EXPECT_TRUE(Route(*pDoc, ID_CALC_AVERAGE));
    EXPECT_EQ(pDoc->GetStatLabel(), "Average");
    EXPECT_EQ(pView->updates, updates + 2);
    EXPECT_TRUE(Route(*pDoc, ID_CALC_RMS));

    // Back to single selection keeps the statistic for the next range selection.
    updates = pView->updates;
    EXPECT_TRUE(Route(*pDoc, ID_SELECT_SINGLE));
    EXPECT_EQ(pDoc->GetSelectMode(), SelectSingle);
    EXPECT_EQ(pView->updates, updates);
    EXPECT_TRUE(Route(*pDoc, ID_SELECT_RANGE));
    EXPECT_EQ(CommandStates(*pDoc), kStateCases[5].states);
    SetSamples(*pDoc, {3, 4});
    EXPECT_EQ(pDoc->ComputeStatistic(0, 1), 3.5355339059327378);
}

// The document's table ends in its base's: File Close reaches CDocument, other ids nobody.
TEST(Commands, TableChainsToTheDocumentBase)
{
    CTavinDoc doc;
    RecordingCmdUI close(ID_FILE_CLOSE);
    EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_CLOSE, &close));
    EXPECT_EQ(close.calls, "E1");
    for (const UINT nID : {ID_FILE_SAVE, ID_EDIT_COPY, 0u, 32773u}) {
        RecordingCmdUI ui(nID);
        EXPECT_FALSE(doc.OnCmdMsg(nID, &ui)) << nID;
        EXPECT_EQ(ui.calls, "") << nID;
        EXPECT_FALSE(doc.OnCmdMsg(nID, nullptr)) << nID;
    }
}

} // namespace
