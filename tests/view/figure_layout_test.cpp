// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The figure without Qt: its settings as typed, its ticks, and its layout's geometry (size,
// text sizes, ticks on round steps, texts apart and inside, sticks inside the frame, every
// column's tallest sample), and its SVG.

#include "framework/core/FigureSvg.h"
#include "view/AxisTicks.h"
#include "view/FigureLayout.h"
#include "view/FigureSettings.h"
#include "view/FigureTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every character 0.6 of the size wide, a little wider than DejaVu Sans's digits: the layout
// keeps texts apart by what it is told.
double FakeWidth(const std::string& text, double size)
{
    std::size_t n = 0;
    // Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx): "\xC3\xA9" is
    // one character. At size 10 the text "12.5" is 0.6 * 10 * 4 = 24 wide.
    for (const unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return 0.6 * size * double(n);
}

// A sine that quickens with i, since its angle grows with i squared. Its values stay between 100
// and 1900, so they fit 16 bits and are never zero. Keep n in the thousands: i * i is an int
// product.
std::vector<std::uint16_t> Sweep(int n)
{
    std::vector<std::uint16_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[std::size_t(i)] = std::uint16_t(1000 + 900 * std::sin(i * i * 0.0005));
    return v;
}

// Fills in the count and the largest sample, 0 for an empty list. FigureData keeps only a pointer
// to the samples, so the vector must outlive it; never pass a temporary.
FigureData DataOf(const std::vector<std::uint16_t>& samples, bool bSpectrum = false)
{
    FigureData data;
    data.pSamples = samples.data();
    data.nCount = int(samples.size());
    data.nMax = 0;
    for (const std::uint16_t v : samples)
        data.nMax = std::max(data.nMax, int(v));
    data.bSpectrum = bSpectrum;
    return data;
}

// A font of 0 leaves the text size to the layout, which the cases below expect to be 9 pt when a
// figure size is set.
FigureSettings Sized(double w, double h, FigureUnit unit, double font = 0)
{
    FigureSettings s;
    s.size = FigureSize {w, h, unit};
    s.fontSize = font;
    return s;
}

// Strict comparisons, so boxes that only touch along an edge don't overlap.
bool Overlap(const FigureBox& a, const FigureBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Splits the step into mantissa and power of ten: 0.5 has exponent -1 and mantissa 5, which is
// round; 0.3 gives 3, which is not. The step must be above 0 for the logarithm.
bool IsRoundStep(double step)
{
    const double exponent = std::floor(std::log10(step));
    const double mantissa = step / std::pow(10.0, exponent);
    // 10 is listed because a rounding error in the logarithm can leave a power of ten with
    // mantissa 10 instead of 1.
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (std::abs(mantissa - m) < 1e-6)
            return true;
    }
    return false;
}

// Whether the numbers of one axis (texts of one row or one column) step by a round step from 0.
void ExpectRoundNumbers(const std::vector<double>& values)
{
    // An assertion in a helper leaves only the helper; the calling test goes on.
    ASSERT_FALSE(values.empty());
    EXPECT_DOUBLE_EQ(values.front(), 0);
    if (values.size() < 2)
        return;
    // The first gap sets the step for the rest. An axis with the single number 0 has no gap to
    // check and has already passed.
    const double step = values[1] - values[0];
    EXPECT_TRUE(IsRoundStep(step)) << step;
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_NEAR(values[i] - values[i - 1], step, step * 1e-6);
}

// The whole text must be a number: "0.05" is one, "12 s" is not. *pValue is written either way, so
// use it only after a true result.
bool IsNumber(const std::string& text, double* pValue)
{
    char* end = nullptr;
    *pValue = std::strtod(text.c_str(), &end);
    // With an empty text the end pointer equals the start and would match the length of 0, so
    // emptiness is tested on its own.
    return !text.empty() && end == text.c_str() + text.size();
}

// The checks every figure passes.
void ExpectSoundFigure(const FigureScene& scene, const FigureData& data, double expectSize)
{
    // Texts: the size asked for, inside the figure, none meeting another.
    for (std::size_t i = 0; i < scene.texts.size(); ++i) {
        const FigureText& a = scene.texts[i];
        EXPECT_NEAR(a.size, expectSize, 1e-9) << a.text;
        EXPECT_GE(a.box.left, -1e-9) << a.text;
        EXPECT_GE(a.box.top, -1e-9) << a.text;
        EXPECT_LE(a.box.right, scene.width + 1e-9) << a.text;
        EXPECT_LE(a.box.bottom, scene.height + 1e-9) << a.text;
        // Each pair is tested once. The boxes come from the width function given to the layout, so
        // this holds for FakeWidth's widths and not for a real font.
        for (std::size_t j = i + 1; j < scene.texts.size(); ++j)
            EXPECT_FALSE(Overlap(a.box, scene.texts[j].box))
                << "\"" << a.text << "\" meets \"" << scene.texts[j].text << "\"";
    }
    // Numbers on round steps: the row under the frame and the column left of it.
    std::vector<double> xs;
    std::vector<double> ys;
    // Sorts the numbers by place only: below the frame is the sample axis, left of it the value
    // axis, and a number elsewhere is ignored. They keep the scene's order, so the layout must add
    // each axis's numbers from 0 upwards.
    for (const FigureText& t : scene.texts) {
        double v = 0;
        // Turned texts are axis titles, not tick numbers, even if one should read as a number.
        if (!IsNumber(t.text, &v) || t.bVertical)
            continue;
        if (t.box.top >= scene.frame.bottom)
            xs.push_back(v);
        else if (t.box.right <= scene.frame.left)
            ys.push_back(v);
    }
    ExpectRoundNumbers(xs);
    ExpectRoundNumbers(ys);
    // Sticks: every non-frame line inside the frame, the tallest reaching its top.
    const FigureBox& f = scene.frame;
    // y grows downwards, so the search for the highest stick starts at the frame's bottom and
    // takes the minimum.
    double top = f.bottom;
    int nSticks = 0;
    for (const FigureLine& line : scene.lines) {
        // A stick is upright, runs from a lower y1 up to y2, starts strictly above the frame's
        // bottom line and stands strictly between its sides. This leaves out the frame itself and
        // the marks below it.
        const bool bStick = line.x1 == line.x2 && line.y1 > line.y2 && line.y1 < f.bottom
            && line.x1 > f.left && line.x1 < f.right;
        if (!bStick)
            continue;
        ++nSticks;
        EXPECT_GE(line.x1 - line.width / 2, f.left - 1e-9);
        EXPECT_LE(line.x1 + line.width / 2, f.right + 1e-9);
        EXPECT_GE(line.y2, f.top - 1e-9);
        top = std::min(top, line.y2);
    }
    // With no samples, or only zeros, there is no tallest stick to look for.
    if (data.nCount > 0 && data.nMax > 0) {
        EXPECT_GT(nSticks, 0);
        // The tallest sample may end a little below the top: in a frame 150 high the gap must be
        // under 150 * 0.02 + 2 = 5 units.
        EXPECT_LT(top - f.top, f.Height() * 0.02 + 2);
    }
}

} // namespace

// Covers each unit, decimals, and capital letters both in the unit and as the "X" between the
// numbers.
TEST(FigureSettingsTest, SizesAsTyped)
{
    struct Case
    {
        const char* text;
        double w;
        double h;
        FigureUnit unit;
    };
    for (const Case& c :
        {Case {"89x60mm", 89, 60, FigureUnit::Mm}, Case {"8.9x6cm", 8.9, 6, FigureUnit::Cm},
            Case {"5x3in", 5, 3, FigureUnit::In}, Case {"360x216PT", 360, 216, FigureUnit::Pt},
            Case {"800X600px", 800, 600, FigureUnit::Px}}) {
        std::string error;
        const auto size = ParseFigureSize(c.text, &error);
        ASSERT_TRUE(size) << c.text << ": " << error;
        EXPECT_EQ(*size, (FigureSize {c.w, c.h, c.unit})) << c.text;
    }
    // Each text breaks one rule or more: a missing unit or number, an unknown unit, a sign, a
    // space, an exponent, a third number, half pixels, or a size outside the limits. A refusal
    // must also leave a message for the user.
    for (const char* bad :
        {"", "89x60", "89mm", "x60mm", "89x60km", "-89x60mm", "89x60 mm", "1e2x60mm", "89x60x3mm",
            "89.5x60.5px", "3x3mm", "3000x60mm", "100000x10px", "89x.mm", "0x0pt"}) {
        std::string error;
        EXPECT_FALSE(ParseFigureSize(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(FigureSettingsTest, NumbersTextsAndStyles)
{
    std::string error;
    // The parsers return an optional, and an empty one equals no number, so these lines also check
    // that the text was accepted.
    EXPECT_EQ(ParseFigureFontSize("8", &error), 8.0);
    EXPECT_EQ(ParseFigureFontSize("10.5", &error), 10.5);
    EXPECT_EQ(ParseFigureDpi("300", &error), 300);
    EXPECT_EQ(ParseFigureRate("1000", &error), 1000.0);
    EXPECT_EQ(ParseFigureRate("44.1e3", &error), 44100.0);
    EXPECT_EQ(ParseFigureStyle("Paper", &error), FigureStyle::Paper);
    EXPECT_EQ(ParseFigureText("Zeit (s) \xC3\xA9", &error), "Zeit (s) \xC3\xA9");
    // 1 and 100 are plain numbers, refused for their range; a unit after the number is refused
    // too, since the option is already in points.
    for (const char* bad : {"0", "1", "100", "-8", "8pt", "nan", ""})
        EXPECT_FALSE(ParseFigureFontSize(bad, &error)) << bad;
    // The resolution is a whole number within limits: 72.5 fails for its fraction, 10 and 9999 for
    // their size.
    for (const char* bad : {"0", "72.5", "10", "9999", "300dpi"})
        EXPECT_FALSE(ParseFigureDpi(bad, &error)) << bad;
    // 1e400 is too large for a double, while 1e13 can be held but is over the limit. Exponents as
    // such are fine here, as "44.1e3" above shows, unlike in a figure's size.
    for (const char* bad : {"0", "-1", "inf", "nan", "1e400", "1e13", "1kHz", ""})
        EXPECT_FALSE(ParseFigureRate(bad, &error)) << bad;
    EXPECT_FALSE(ParseFigureStyle("fusion", &error));
    // Two groups: control characters (newline, tab, and U+0085 as \xC2\x85) and broken UTF-8 (a
    // lead byte alone, a byte that never occurs, and an encoded surrogate). Either would be
    // trouble in the texts of an SVG.
    for (const char* bad : {"a\nb", "tab\there", "\xC3", "\xFF", "\xED\xA0\x80", "\xC2\x85"})
        EXPECT_FALSE(ParseFigureText(bad, &error)) << bad;
    EXPECT_FALSE(ParseFigureText(std::string(201, 'a'), &error));
    // All off is no figure; any one on is.
    EXPECT_FALSE(FigureSettings {}.IsFigure());
    FigureSettings styled;
    styled.style = FigureStyle::Paper;
    EXPECT_TRUE(styled.IsFigure());
}

TEST(FigureTicksTest, UnitsStepsAndTexts)
{
    struct UnitCase
    {
        double value;
        bool bFrequency;
        const char* name;
    };
    // The axis's largest value picks the unit, changing at 1 s and at 1 ms: 1.022 stays in
    // seconds, 0.999 becomes milliseconds, 0.000999 microseconds. For frequencies 999 stays in Hz
    // and 47953 goes to kHz.
    for (const UnitCase& c : {UnitCase {1.022, false, "s"}, UnitCase {0.999, false, "ms"},
             UnitCase {0.0213, false, "ms"}, UnitCase {0.000999, false, "us"},
             UnitCase {999, true, "Hz"}, UnitCase {47953, true, "kHz"}}) {
        const auto unit
            = c.bFrequency ? FigureTicks::FrequencyUnit(c.value) : FigureTicks::TimeUnit(c.value);
        EXPECT_EQ(unit.name, c.name) << c.value;
    }
    // Steps climb 1, 2, 5, 10 and so on in each decade. 0.2 and 0.5 have no exact binary form,
    // hence the tolerance in the third check.
    EXPECT_EQ(FigureTicks::NextRoundStep(1), 2);
    EXPECT_EQ(FigureTicks::NextRoundStep(5), 10);
    EXPECT_NEAR(FigureTicks::NextRoundStep(0.2), 0.5, 1e-12);
    // The step sets the number of decimals, so one axis has them all alike: a step of 0.1 gives
    // one decimal and hides the rounding error in 0.30000000000000004, and a step of 0.05 turns 0
    // into "0.00".
    EXPECT_EQ(FigureTicks::TickText(0.30000000000000004, 0.1), "0.3");
    EXPECT_EQ(FigureTicks::TickText(1200, 200), "1200");
    EXPECT_EQ(FigureTicks::TickText(0, 0.05), "0.00");
    EXPECT_EQ(FigureTicks::TickText(2.5, 0.5), "2.5");

    // Labels 10 units wide along 100 units: steps keep them a gap apart.
    const auto ticks = FigureTicks::Place(
        1.022, 0, 100, 5, [](const std::string& s) { return 10.0 * double(s.size()) / 3; });
    ASSERT_GE(ticks.size(), 2u);
    const double step = ticks[1].value - ticks[0].value;
    EXPECT_TRUE(IsRoundStep(step)) << step;
    const double labelWidth = 10.0 * double(ticks.back().label.size()) / 3;
    // step / 1.022 * 100 is the distance between two numbers in axis units. With "0.2" being 10
    // wide and a gap of 5, a step of 0.1 gives 9.8 and is too tight, while 0.2 gives 19.6 and
    // passes.
    EXPECT_GE(step / 1.022 * 100, labelWidth + 5);
    EXPECT_LE(ticks.back().value, 1.022);
}

// One figure to lay out and what must come of it. Expected sizes are in points for a vector scene
// and in pixels for a raster one. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct LayoutCase
{
    const char* name;
    FigureSettings settings;
    int nSamples;
    bool bSpectrum;
    bool bRaster;
    double width; // expected, in the scene's units
    double height;
    double textSize;
};

// Its parameterised tests are registered as Figures/FigureLayoutTest, so the plain TESTs named
// FigureLayoutTest below form a separate suite and don't use this fixture.
class FigureLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(FigureLayoutTest, SizeTextsTicksAndSticks)
{
    const LayoutCase& c = GetParam();
    const std::vector<std::uint16_t> samples = Sweep(c.nSamples);
    // Every case also marks a range and carries a readout, so the readout must keep clear of the
    // other texts. In the case of 7 samples the range lies past the last one, and the layout has
    // to cope with that too.
    FigureData data = DataOf(samples, c.bSpectrum);
    data.nRangeFirst = 10;
    data.nRangeLast = 40;
    data.strReadout = "RMS[10 to 40] = 1234.56";
    // 1163 by 2140 is the size used when the settings give none; only the last case depends on it.
    const FigureScene scene
        = LayOutFigure(c.settings, data, c.bRaster, {1163, 2140}, FakeWidth, "DejaVu Sans");
    EXPECT_NEAR(scene.width, c.width, 0.01);
    EXPECT_NEAR(scene.height, c.height, 0.01);
    ExpectSoundFigure(scene, data, c.textSize);
}

namespace {

// Takes the settings by value, so a call can be wrapped around Sized. A null text leaves that
// setting as it was, which for a label differs from an empty one: the layout then chooses the axis
// title.
FigureSettings With(FigureSettings s, double rate, const char* x, const char* y, const char* title,
    FigureStyle style = FigureStyle::Window)
{
    s.rate = rate;
    if (x)
        s.xLabel = x;
    if (y)
        s.yLabel = y;
    if (title)
        s.title = title;
    s.style = style;
    return s;
}

// Points in a millimetre, about 2.835: 89 * kMm is 252.28.
const double kMm = 72 / 25.4;

} // namespace

// Vector cases are in points: 5 x 3 in is 360 x 216. Raster cases are in pixels at 300 dpi, so 8
// pt text is 8 * 300 / 72 = 33.3 pixels high. A size given in px counts 96 pixels to the inch, so
// the default 9 pt becomes 12. Without any size the text is 12.
INSTANTIATE_TEST_SUITE_P(Figures, FigureLayoutTest,
    ::testing::Values(LayoutCase {"ColumnPdf", Sized(89, 60, FigureUnit::Mm, 8), 1023, false, false,
                          89 * kMm, 60 * kMm, 8},
        LayoutCase {"ColumnPng300", Sized(89, 60, FigureUnit::Mm, 8), 1023, false, true, 1051, 709,
            8 * 300.0 / 72},
        LayoutCase {"TitledTime",
            With(Sized(89, 60, FigureUnit::Mm, 8), 1000, nullptr, "Counts", "A sweep"), 1023, false,
            false, 89 * kMm, 60 * kMm, 8},
        LayoutCase {"SpectrumHz",
            With(Sized(89, 60, FigureUnit::Mm, 8), 1000, nullptr, "|X|", nullptr,
                FigureStyle::Paper),
            1023, true, false, 89 * kMm, 60 * kMm, 8},
        LayoutCase {"SpectrumKHzPng",
            With(Sized(8.9, 6, FigureUnit::Cm), 48000, nullptr, nullptr, "Spectrum"), 1023, true,
            true, 1051, 709, 9 * 300.0 / 72},
        LayoutCase {"MicrosecondsInches",
            With(Sized(5, 3, FigureUnit::In, 12), 2e6, "t", "v", "Fast"), 300, false, false, 360,
            216, 12},
        LayoutCase {"FewSamplesPixels",
            With(Sized(640, 480, FigureUnit::Px), 0, "Sample", "Value", nullptr), 7, false, true,
            640, 480, 9 * 96.0 / 72},
        LayoutCase {"LargeFontSmallFigure", Sized(40, 30, FigureUnit::Mm, 12), 1023, false, false,
            40 * kMm, 30 * kMm, 12},
        LayoutCase {"NoSizeIsThePicturesSize", With(FigureSettings {}, 0, nullptr, nullptr, "T"),
            1023, false, false, 1163, 2140, 12}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(FigureLayoutTest, AxisTitlesFollowTheRateUnlessGiven)
{
    const std::vector<std::uint16_t> samples = Sweep(1023);
    struct Case
    {
        double rate;
        bool bSpectrum;
        const char* xLabel;
        const char* expected;
    };
    // 1023 samples last 1.02 s at 1000 a second but only 21 ms at 48000, which explains the two
    // time units. A label that is given replaces the title whole, and a rate of 0 means no rate,
    // so no title.
    for (const Case& c :
        {Case {1000, false, nullptr, "Time (s)"}, Case {48000, false, nullptr, "Time (ms)"},
            Case {1000, true, nullptr, "Frequency (Hz)"},
            Case {48000, true, nullptr, "Frequency (kHz)"},
            Case {48000, true, "f / kHz", "f / kHz"}, Case {0, false, nullptr, nullptr}}) {
        FigureSettings s = Sized(89, 60, FigureUnit::Mm);
        s.rate = c.rate;
        if (c.xLabel)
            s.xLabel = c.xLabel;
        const FigureScene scene
            = LayOutFigure(s, DataOf(samples, c.bSpectrum), false, {}, FakeWidth, "DejaVu Sans");
        bool bFound = false;
        // A bracket or slash marks the candidates for the axis title, since the tick numbers
        // contain neither.
        for (const FigureText& t : scene.texts) {
            if (t.text.find('(') != std::string::npos || t.text.find('/') != std::string::npos)
                bFound = bFound || t.text == (c.expected ? c.expected : "");
        }
        EXPECT_EQ(bFound, c.expected != nullptr) << c.rate << " " << c.bSpectrum;
    }
}

TEST(FigureLayoutTest, HertzAxisPutsBinKAtKTimesRateOverN)
{
    // 1000 bins at 1000 Hz: bin k is k Hz, so the number 200 stands where bin 200 does.
    std::vector<std::uint16_t> samples(1000, 10);
    FigureSettings s = Sized(200, 100, FigureUnit::Mm, 8);
    s.rate = 1000;
    const FigureScene scene
        = LayOutFigure(s, DataOf(samples, true), false, {}, FakeWidth, "DejaVu Sans");
    // -1 stands for not found, since a position in the figure is never negative.
    double x200 = -1;
    for (const FigureText& t : scene.texts) {
        if (t.text == "200" && t.box.top >= scene.frame.bottom)
            x200 = t.x;
    }
    ASSERT_GE(x200, 0);
    double stick200 = -1;
    // Counts sticks in the scene's order to reach bin 200. This relies on a vector figure having
    // one stick for each bin, added from bin 0 upwards.
    int k = 0;
    for (const FigureLine& line : scene.lines) {
        if (line.x1 == line.x2 && line.y1 > line.y2 && line.y1 < scene.frame.bottom) {
            if (k++ == 200)
                stick200 = line.x1;
        }
    }
    EXPECT_NEAR(x200, stick200, 1e-6);
}

TEST(FigureLayoutTest, VectorSticksOneEachRasterColumnsKeepTheirTallest)
{
    // 1023 low samples with one peak in every hundred: on a figure narrower than the samples
    // every peak must still reach its height.
    std::vector<std::uint16_t> samples(1023, 100);
    // The peaks are single samples with low neighbours on both sides, so a column that took an
    // average, or its first sample, would lose them.
    for (std::size_t i = 37; i < samples.size(); i += 100)
        samples[i] = 2000;
    const FigureData data = DataOf(samples);
    const FigureSettings s = Sized(300, 200, FigureUnit::Px);
    const FigureScene raster = LayOutFigure(s, data, true, {}, FakeWidth, "DejaVu Sans");
    int nPeaks = 0;
    int nColumns = 0;
    for (const FigureLine& line : raster.lines) {
        // Passes over whatever is not an upright line ending at or above the frame's bottom; the
        // next test drops the frame's own sides.
        if (line.x1 != line.x2 || !(line.y1 > line.y2) || line.y1 > raster.frame.bottom)
            continue;
        if (line.x1 <= raster.frame.left || line.x1 >= raster.frame.right)
            continue;
        ++nColumns;
        // Whole pixels: a column's middle, a height in whole rows.
        EXPECT_EQ(line.x1 - std::floor(line.x1), 0.5);
        EXPECT_EQ(line.y2, std::floor(line.y2));
        nPeaks += line.y2 <= raster.frame.top + 2;
    }
    EXPECT_EQ(nPeaks, 10); // samples 37, 137, ..., 937
    EXPECT_LT(nColumns, 1023);

    // 50 mm is 142 points, far fewer than the 1023 samples, yet a vector figure must keep a stick
    // for each of them and merge none.
    const FigureScene vector
        = LayOutFigure(Sized(50, 30, FigureUnit::Mm), data, false, {}, FakeWidth, "DejaVu Sans");
    int nSticks = 0;
    for (const FigureLine& line : vector.lines)
        nSticks += line.x1 == line.x2 && line.y1 > line.y2 && line.x1 > vector.frame.left
            && line.x1 < vector.frame.right && line.y1 < vector.frame.bottom;
    EXPECT_EQ(nSticks, 1023);
}

TEST(FigureLayoutTest, PaperStyleIsWhiteBlackAndOneAccentWithoutReadout)
{
    const std::vector<std::uint16_t> samples = Sweep(200);
    FigureData data = DataOf(samples);
    data.nRangeFirst = 50;
    data.nRangeLast = 80;
    data.nSingle = 120;
    data.strReadout = "RMS[50 to 80] = 1.00";
    FigureSettings s = Sized(89, 60, FigureUnit::Mm);
    s.style = FigureStyle::Paper;
    const FigureScene paper = LayOutFigure(s, data, false, {}, FakeWidth, "DejaVu Sans");
    EXPECT_EQ(paper.background, RGB(255, 255, 255));
    for (const FigureText& t : paper.texts) {
        EXPECT_EQ(t.colour, RGB(0, 0, 0)) << t.text;
        EXPECT_NE(t.text, data.strReadout);
    }
    int nAccent = 0;
    // The only colours allowed on paper are black and the accent, so counting the accent lines
    // counts the marked samples.
    for (const FigureLine& line : paper.lines) {
        EXPECT_TRUE(line.colour == RGB(0, 0, 0) || line.colour == kFigurePaperAccent);
        nAccent += line.colour == kFigurePaperAccent;
    }
    // The range 50 to 80 includes both ends, which makes 31 sticks, and the single sample 120 adds
    // one.
    EXPECT_EQ(nAccent, 31 + 1);

    // The same data in the window's style is the counterpart: its background isn't white and the
    // readout is there, so the paper figure left it out because of the style.
    s.style = FigureStyle::Window;
    const FigureScene window = LayOutFigure(s, data, false, {}, FakeWidth, "DejaVu Sans");
    EXPECT_NE(window.background, RGB(255, 255, 255));
    bool bReadout = false;
    for (const FigureText& t : window.texts)
        bReadout = bReadout || t.text == data.strReadout;
    EXPECT_TRUE(bReadout);
}

TEST(FigureLayoutTest, EmptyAndFlatDocumentsStillMakeAFigure)
{
    const std::vector<std::uint16_t> none;
    const std::vector<std::uint16_t> zeros(50, 0);
    const std::vector<std::uint16_t> one {7};
    // Pointers avoid copying the vectors, and DataOf needs the originals to stay alive while the
    // figure is laid out.
    for (const auto* p : {&none, &zeros, &one}) {
        const FigureData data = DataOf(*p);
        const FigureScene scene = LayOutFigure(
            Sized(89, 60, FigureUnit::Mm), data, false, {}, FakeWidth, "DejaVu Sans");
        EXPECT_NEAR(scene.width, 89 * kMm, 1e-9);
        EXPECT_GT(scene.frame.Width(), 0);
        // Even without samples both axes must show a 0. The stick checks apply only to the single
        // sample of 7, which has to reach the top.
        ExpectSoundFigure(scene, data, 9);
    }
}

TEST(FigureLayoutTest, TextsThatLeaveThePlotNoRoomAreAnError)
{
    const std::vector<std::uint16_t> samples = Sweep(1023);
    const FigureData data = DataOf(samples);
    // The figure is only 85 x 57 points with a title and an axis title, so sizes up to 8 leave
    // room for the plot and 12 or more don't.
    for (const double font : {6.0, 8.0, 12.0, 40.0, 72.0}) {
        FigureSettings s = Sized(30, 20, FigureUnit::Mm, font);
        s.title = "T";
        s.yLabel = "Y";
        const FigureScene scene = LayOutFigure(s, data, false, {}, FakeWidth, "DejaVu Sans");
        // Checks both directions: an error where the texts don't fit, and none where they do. A
        // scene with an error is not examined further.
        EXPECT_EQ(scene.strError.empty(), font <= 8) << font << ": " << scene.strError;
        if (scene.strError.empty())
            ExpectSoundFigure(scene, data, font);
    }
}

TEST(FigureSvgTest, SizeInTheUnitAskedViewBoxInPointsTextsEscaped)
{
    const std::vector<std::uint16_t> samples = Sweep(100);
    FigureSettings s = Sized(89, 60, FigureUnit::Mm, 8);
    s.title = "a < b & \"c\" \xC3\xA9";
    const FigureScene scene = LayOutFigure(s, DataOf(samples), false, {}, FakeWidth, "DejaVu Sans");
    const CString svg = AfxFigureSvg(scene);
    // The size keeps the unit it was asked in while the viewBox is in points. Numbers drop
    // trailing zeros, so 170.078740 is written 170.07874.
    EXPECT_NE(svg.find("width=\"89mm\" height=\"60mm\" viewBox=\"0 0 252.283465 170.07874\""),
        CString::npos);
    EXPECT_NE(svg.find(">a &lt; b &amp; &quot;c&quot; \xC3\xA9</text>"), CString::npos);
    EXPECT_NE(svg.find("font-size=\"8\""), CString::npos);
    EXPECT_EQ(svg.find("a < b"), CString::npos);
    // The sticks of one colour are one path.
    std::size_t nPaths = 0;
    // Going on from at + 1 finds each path once. With 100 samples, one path per stick would be far
    // over the limit.
    for (std::size_t at = svg.find("<path"); at != CString::npos; at = svg.find("<path", at + 1))
        ++nPaths;
    EXPECT_LT(nPaths, 10u);
}

// The window's sample axis with a rate: round steps of seconds or hertz at their nearest
// sample, the unit after the last number, even where the count's label takes the axis's end.
TEST(FigureLayoutTest, WindowAxisInSecondsAndHertz)
{
    // Stands in for the window's mapping from samples to pixels: sample k is drawn at 101 + k.
    const auto x = [](int k) { return 101 + k; };
    struct Case
    {
        int nCount;
        double rate;
        bool bSpectrum;
        const char* unit;
        double step; // in the unit
    };
    for (const Case& c : {Case {1023, 1000, false, " s", 0.1}, Case {640, 48000, false, " ms", 1},
             Case {1023, 1000, true, " Hz", 100}, Case {640, 48000, true, " kHz", 5}}) {
        SCOPED_TRACE(c.unit);
        // The count's label, 36 wide and centred on the axis's end. The ticks have to keep clear
        // of it, so the last number may stand well before the last sample.
        const AxisTicks::Box count {101 + c.nCount - 18, 500, 101 + c.nCount + 18, 514};
        const auto ticks = AxisTicks::RateTicks(c.nCount, c.rate, c.bSpectrum, x, 500, {count});
        ASSERT_GE(ticks.size(), 3u);
        const std::string& last = ticks.back().text;
        EXPECT_EQ(last.substr(last.size() - std::strlen(c.unit)), c.unit);
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // strtod stops at the first character that isn't part of the number, so the last label
            // is read correctly although its unit follows.
            const double value = std::strtod(ticks[i].text.c_str(), nullptr);
            EXPECT_NEAR(value, double(i) * c.step, 1e-9) << ticks[i].text;
            // At the sample nearest the value.
            const double perUnit = c.bSpectrum ? c.nCount / c.rate : c.rate;
            // Brings a label's value back to seconds or hertz, so that times perUnit it becomes a
            // sample: 5 kHz in 640 bins at 48000 is 5 * 1000 * 640 / 48000 = 66.67, so the tick
            // belongs at bin 67, within the half sample allowed.
            const double scale = std::strcmp(c.unit, " ms") == 0 ? 1e-3
                : std::strcmp(c.unit, " kHz") == 0               ? 1e3
                                                                 : 1;
            EXPECT_NEAR(ticks[i].nValue, value * scale * perUnit, 0.5);
            EXPECT_EQ(ticks[i].nAt, x(ticks[i].nValue));
            // No number may crowd the count's label or, below, the number before it.
            EXPECT_FALSE(AxisTicks::Near(ticks[i].label, count, 1, 1)) << ticks[i].text;
            if (i > 0) {
                EXPECT_FALSE(AxisTicks::Near(ticks[i - 1].label, ticks[i].label, 1, 1));
            }
        }
    }
}
