// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plot's rules without a window: placements and scale, the back buffer's size, the
// selection that presses and drags move, and the rows of the buffer that are drawn.

#include "view/PlotGeometry.h"
#include "view/PlotSelection.h"
#include "view/ValidRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

// The expected numbers follow simple sums: width is the larger of count + 140 and 121 + 12 *
// readoutLength, height is max + 140 and baseline is max + 40. With 800 samples a readout of 19
// needs only 349, so the width stays 940; with one sample a readout of 20 needs 361 and wins over
// 141.
TEST(PlotGeometryTest, PlacesThePlotByCountMaximumAndReadout)
{
    struct Case
    {
        const char* name;
        int count;
        int max;
        int readoutLength;
        int width;
        int height;
        int baseline;
        // Equals baseline - max + 1, so it stays at 41 for any maximum drawn at one pixel per
        // unit. With a maximum of 0 the baseline is 40 and the top lies below it, which means a
        // stick without any rows.
        int tallestTop;
    };
    const Case cases[] = {
        // The test curve: the last line runs from (900, 598) towards (900, 40), excluded.
        {"test curve", 800, 558, 0, 940, 698, 598, 41},
        {"test curve with a readout", 800, 558, 19, 940, 698, 598, 41},
        {"one sample of 0", 1, 0, 0, 141, 140, 40, 41},
        // A short series' readout reaches past count + 140.
        {"one sample and a readout", 1, 0, 20, 121 + 12 * 20, 140, 40, 41},
        {"empty", 0, 0, 0, 140, 140, 40, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotGeometry geometry;
        geometry.SetScaleMax(c.max);
        // A scaled maximum equal to the real one gives one pixel per unit. That is why ExtentY,
        // which follows the scale, and PictureHeight, which does not, must agree here.
        geometry.SetScaledMax(c.max);
        EXPECT_EQ(PlotGeometry::PictureWidth(c.count, c.readoutLength), c.width);
        EXPECT_EQ(geometry.PictureHeight(), c.height);
        EXPECT_EQ(geometry.ExtentY(), c.height);
        EXPECT_EQ(geometry.Baseline(), c.baseline);
        EXPECT_EQ(geometry.TallestTop(), c.tallestTop);
    }
}

// Sample i stands at x = 101 + i, so the valid columns run from 101 to 100 + count, both included.
// For one sample both ends are 101, and 40 and 102 both land there. The INT_MIN and INT_MAX cases
// require that clamping does not do arithmetic on x that could overflow.
TEST(PlotGeometryTest, ClampsToTheSamples)
{
    struct Case
    {
        int count;
        int x;
        int clamped;
    };
    const Case cases[]
        = {{800, INT_MIN, 101}, {800, -5, 101}, {800, 100, 101}, {800, 101, 101}, {800, 500, 500},
            {800, 900, 900}, {800, 901, 900}, {800, INT_MAX, 900}, {1, 40, 101}, {1, 102, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " samples, x " << c.x);
        EXPECT_EQ(PlotGeometry::ClampX(c.x, c.count), c.clamped);
    }
}

// A buffer is kept while both its sides are at least the needed size and at most 400 larger. If
// either side leaves that band, both sides are remade at needed + 200, which leaves slack so that
// small resizes in either direction keep the buffer.
TEST(PlotGeometryTest, BufferIsRemadeOnlyOutsideItsBand)
{
    using Size = PlotGeometry::Size;
    struct Case
    {
        const char* name;
        Size current;
        Size needed;
        Size result;
    };
    // For example, 1140 x 898 against 1200 x 700 is too narrow, so the height changes as well,
    // from 898 to 900. A height of 1001 against 600 is 401 over and is remade at 800, while 1100 x
    // 1000 against 700 x 600 is exactly 400 over on both sides and stays.
    const Case cases[] = {
        // The test curve (940 x 698) in a client of 600 x 400, then enlarged.
        {"first buffer", {0, 0}, {940, 698}, {1140, 898}},
        {"1000 x 700 keeps it", {1140, 898}, {1000, 700}, {1140, 898}},
        {"1200 x 700 is wider", {1140, 898}, {1200, 700}, {1400, 900}},
        // Ten samples of at most 100 (150 x 240) in a client of 1000 x 800, then narrowed.
        {"ten samples", {0, 0}, {1000, 800}, {1200, 1000}},
        {"700 wide is 500 too narrow", {1200, 1000}, {700, 800}, {900, 1000}},
        {"exactly 400 larger keeps it", {1100, 1000}, {700, 600}, {1100, 1000}},
        {"401 larger in height", {900, 1001}, {700, 600}, {900, 800}},
        {"one pixel too low", {900, 799}, {700, 800}, {900, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlotGeometry::BufferSize(c.current, c.needed), c.result);
    }
}

// The height is v * scaledMax / max, rounded to the nearest pixel with halves going up. For 1 of 4
// at a scaled maximum of 2 that is 0.5, giving 1; for 1 of 6 it is 0.33, giving 0.
TEST(PlotGeometryTest, ScalesSticksAlikeRoundingHalvesUp)
{
    struct Case
    {
        int max;
        int scaledMax;
        int v;
        int height;
    };
    // The 65535 rows need a product of about 6.5 thousand million, beyond 32 bits, so the
    // multiplication has to be done in a wider type. 32768 * 100000 / 65535 is 50000.76, hence
    // 50001. A maximum of 0 must give 0 before any division takes place.
    const Case cases[] = {
        {558, 558, 300, 300}, // one pixel per unit
        {558, 260, 558, 260}, // the largest is exactly the fitted height
        {558, 260, 0, 0}, {4, 2, 1, 1}, // 0.5 rounds up
        {4, 2, 3, 2}, // 1.5 rounds up
        {3, 2, 1, 1}, // 0.67
        {6, 2, 1, 0}, // 0.33
        {65535, 100000, 65535, 100000}, // no overflow on the way
        {65535, 100000, 32768, 50001}, {0, 10, 5, 0}, // no maximum: nothing to scale by
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " of " << c.max << " at " << c.scaledMax);
        PlotGeometry geometry;
        geometry.SetScaleMax(c.max);
        geometry.SetScaledMax(c.scaledMax);
        EXPECT_EQ(geometry.ScaleY(c.v), c.height);
    }
}

// The fitted maximum is clientHeight - 140, but not below the smaller of 10 and the real maximum.
// A client of 100 would give -40, so 558 is held at 10 and 5 stays at 5. An all-zero series gives
// 0 however high the client is.
TEST(PlotGeometryTest, FitsTheWindowHeightButNoLowerThanTheFloor)
{
    struct Case
    {
        int max;
        int clientHeight;
        int fitted;
    };
    const Case cases[] = {
        {558, 800, 660}, {558, 140, 10}, {558, 100, 10}, {5, 100, 5}, {5, 400, 260}, {0, 800, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max << " in " << c.clientHeight);
        PlotGeometry geometry;
        // Only the real maximum is set: the fitted value is computed from it and the client
        // height, and takes effect once it is passed to SetScaledMax, as done below.
        geometry.SetScaleMax(c.max);
        EXPECT_EQ(geometry.FittedMax(c.clientHeight), c.fitted);
    }
    // Fitted, the plot's own extent follows; the picture for pages and files does not.
    PlotGeometry geometry;
    geometry.SetScaleMax(558);
    // 800 - 140 gives a scaled maximum of 660, so the baseline moves to 660 + 40 = 700 and the
    // tallest stick still starts at 41. PictureHeight keeps using 558 + 140 = 698, so exported and
    // printed plots don't depend on the window.
    geometry.SetScaledMax(geometry.FittedMax(800));
    EXPECT_EQ(geometry.ExtentY(), 800);
    EXPECT_EQ(geometry.Baseline(), 700);
    EXPECT_EQ(geometry.TallestTop(), 41);
    EXPECT_EQ(geometry.PictureHeight(), 698);
}

// A press or a drag of a selection scenario, and what the last one answers.
struct Step
{
    enum class Kind { Press, Drag } kind;
    int x;
    // Given with each step because a scenario may change mode between presses, and the new mode
    // has to clear what the old one marked.
    SelectMode mode;
};

// The expected marker columns, where -1 means not set. The range includes both start and end, so a
// range press with start equal to end marks one line.
struct Markers
{
    int single;
    int anchor;
    int start;
    int end;
    // The x of the last press or drag exactly as passed in, not clamped: a press at 40 leaves the
    // marker at 101 but 40 here. Drags are compared with this value to drop repeats.
    int last;
};

// Follows the selection through presses and drags and checks both the markers and the span of
// lines to redraw. An empty ColumnSpan means the step was handled but no pen changed; nullopt
// means the step was ignored, which happens to a drag repeated at the same x but not to a press.
TEST(PlotSelectionTest, PressesAndDragsMoveTheMarkers)
{
    constexpr auto Press = Step::Kind::Press;
    constexpr auto Drag = Step::Kind::Drag;
    constexpr auto Single = SelectMode::Single;
    constexpr auto Range = SelectMode::Range;
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        Markers after;
        // What the last step answers; nullopt: the step was dropped.
        std::optional<ColumnSpan> changed;
    };
    const Case cases[] = {
        {"single click", {{Press, 200, Single}}, {200, -1, -1, -1, 200}, ColumnSpan {200, 200}},
        {"press left of the axis", {{Press, 40, Single}}, {101, -1, -1, -1, 40},
            ColumnSpan {101, 101}},
        {"press right of the samples", {{Press, 5000, Single}}, {900, -1, -1, -1, 5000},
            ColumnSpan {900, 900}},
        {"single drag", {{Press, 200, Single}, {Drag, 210, Single}}, {210, -1, -1, -1, 210},
            ColumnSpan {200, 210}},
        {"range dragged left", {{Press, 300, Range}, {Drag, 250, Range}}, {-1, 300, 250, 300, 250},
            ColumnSpan {250, 299}},
        {"range dragged back across its anchor",
            {{Press, 300, Range}, {Drag, 250, Range}, {Drag, 350, Range}}, {-1, 300, 300, 350, 350},
            ColumnSpan {250, 350}},
        // The anchor is compared with the unclamped x.
        {"anchor clamped, drag left of it", {{Press, 40, Range}, {Drag, 60, Range}},
            {-1, 101, 101, 101, 60}, ColumnSpan {}},
        {"anchor clamped, drag right", {{Press, 40, Range}, {Drag, 60, Range}, {Drag, 150, Range}},
            {-1, 101, 101, 150, 150}, ColumnSpan {102, 150}},
        // Moves in the margin are handled although the marker stays.
        {"moves in the margin", {{Press, 40, Single}, {Drag, 41, Single}, {Drag, 42, Single}},
            {101, -1, -1, -1, 42}, ColumnSpan {}},
        {"drag at the last x is dropped",
            {{Press, 300, Range}, {Drag, 350, Range}, {Drag, 350, Range}}, {-1, 300, 300, 350, 350},
            std::nullopt},
        {"second press at the last x starts anew",
            {{Press, 300, Range}, {Drag, 350, Range}, {Press, 350, Range}},
            {-1, 350, 350, 350, 350}, ColumnSpan {300, 349}},
        {"range press clears the single marker", {{Press, 200, Single}, {Press, 400, Range}},
            {-1, 400, 400, 400, 400}, ColumnSpan {200, 400}},
        {"single press clears the range",
            {{Press, 300, Range}, {Drag, 305, Range}, {Press, 303, Single}},
            {303, 300, -1, -1, 303}, ColumnSpan {300, 305}},
        // Without a press in range mode there is no anchor: the range starts at -1 and takes in
        // every line up to its end.
        {"range drag without an anchor", {{Drag, 150, Range}}, {-1, -1, -1, 150, 150},
            ColumnSpan {101, 150}},
        // Left of -1 the unclamped x is below the missing anchor: the range ends at -1, empty.
        {"range drag without an anchor, left of the area", {{Drag, -5, Range}},
            {-1, -1, 101, -1, -5}, ColumnSpan {}},
    };
    constexpr int kCount = 800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotSelection selection;
        std::optional<ColumnSpan> changed;
        // Each step overwrites the answer, so only the last one is compared; the earlier steps
        // show up through the markers they leave behind.
        for (const Step& step : c.steps) {
            changed = step.kind == Step::Kind::Press ? selection.Press(step.x, step.mode, kCount)
                                                     : selection.Drag(step.x, step.mode, kCount);
        }
        EXPECT_EQ(selection.GetSingleX(), c.after.single);
        EXPECT_EQ(selection.GetAnchorX(), c.after.anchor);
        EXPECT_EQ(selection.GetRangeStartX(), c.after.start);
        EXPECT_EQ(selection.GetRangeEndX(), c.after.end);
        EXPECT_EQ(selection.GetLastX(), c.after.last);
        // Compared as optionals, so a dropped step and a handled step with an empty span count as
        // different results.
        EXPECT_EQ(changed, c.changed);
    }
}

// Replays one selection through both modes, so each step starts from the markers the previous one
// left. The expected span is worked out from PenAt alone, independently of the stored markers.
TEST(PlotSelectionTest, AnswersEveryLineWhosePenChanged)
{
    // The answer covers every line that is drawn with another pen now, and no other outside
    // it: checked line by line against the pens before and after.
    PlotSelection selection;
    constexpr int kCount = 50;
    // The first drag extends the mark from 120 to 110..120, so 110 to 119 change. The last drag
    // goes to 400, which is clamped to 150, the column of the 50th sample: 149 already has the
    // range pen, and only 150 changes.
    const Step steps[] = {{Step::Kind::Press, 120, SelectMode::Range},
        {Step::Kind::Drag, 110, SelectMode::Range}, {Step::Kind::Drag, 140, SelectMode::Range},
        {Step::Kind::Press, 130, SelectMode::Single}, {Step::Kind::Drag, 105, SelectMode::Single},
        {Step::Kind::Press, 149, SelectMode::Range}, {Step::Kind::Drag, 400, SelectMode::Range}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "to " << step.x);
        // The pens must be read before the step, since Press and Drag change the selection in
        // place. Index x - 101 turns a column back into its place in this vector.
        std::vector<SelectionPen> before;
        for (int x = 101; x < 101 + kCount; ++x)
            before.push_back(selection.PenAt(x));
        const std::optional<ColumnSpan> changed = step.kind == Step::Kind::Press
            ? selection.Press(step.x, step.mode, kCount)
            : selection.Drag(step.x, step.mode, kCount);
        // Stops here if the step was dropped, because the optional is dereferenced below. None of
        // these steps repeats the previous x.
        ASSERT_TRUE(changed);
        int first = INT_MAX;
        int last = INT_MIN;
        for (int x = 101; x < 101 + kCount; ++x) {
            if (before[std::size_t(x - 101)] != selection.PenAt(x)) {
                first = std::min(first, x);
                last = x;
            }
        }
        // If no pen had changed, first would still be INT_MAX and last INT_MIN. This check
        // therefore also demands that each step in the list has a visible effect.
        ASSERT_LE(first, last);
        EXPECT_EQ(*changed, (ColumnSpan {first, last}));
    }
}

// The lines whose pen differs between two selections, as the view would redraw them.
ColumnSpan PensChanged(const PlotSelection& before, const PlotSelection& after, int nCount)
{
    // Starts inverted so that the first differing line sets both ends. As x only rises, last can
    // simply be overwritten.
    ColumnSpan span {INT_MAX, INT_MIN};
    for (int x = 101; x < 101 + nCount; ++x) {
        if (before.PenAt(x) != after.PenAt(x)) {
            span.first = std::min(span.first, x);
            span.last = x;
        }
    }
    // The inverted start value must not get out: a key that changes nothing, such as Left at
    // sample 0, answers with a default ColumnSpan, and the two are compared for equality.
    return span.first > span.last ? ColumnSpan {} : span;
}

// Keys move from the single marker or the range's free end, clamped to the current samples, and in
// range mode the anchor stays while the free end may cross it. Unlike presses and drags, keys
// leave the last mouse x alone, so the last marker value in each case is still the one from the
// setup, or -1 without one.
TEST(PlotSelectionTest, KeysMoveTheMarkersAndStopAtTheEnds)
{
    constexpr auto Press = Step::Kind::Press;
    constexpr auto Drag = Step::Kind::Drag;
    constexpr auto Single = SelectMode::Single;
    constexpr auto Range = SelectMode::Range;
    using enum KeyMove;
    struct Case
    {
        const char* name;
        // Presses and drags over setupCount samples, then the keys over 800.
        std::vector<Step> setup;
        std::vector<KeyMove> keys;
        SelectMode mode;
        Markers after;
        int x; // where the last key left the marker or the range's free end
        // Set to 1023 to place markers beyond the 800 samples the keys work on. The marker at 1000
        // is first clamped to 900, then Left takes it to 899. A range of 1050 to 1060 has both
        // ends clamped to 900 before the free end moves to 899.
        int setupCount = 800;
    };
    // With five Left keys the free end goes from 302 to 297, past the anchor at 300, so start and
    // end swap roles and the range becomes 297 to 300. Without a marker the step is counted from
    // sample 0, which is why the first Right gives 102 and not 101.
    const Case cases[] = {
        {"Left at sample 0", {{Press, 101, Single}}, {Left}, Single, {101, -1, -1, -1, 101}, 101},
        {"Right at the last sample", {{Press, 900, Single}}, {Right}, Single,
            {900, -1, -1, -1, 900}, 900},
        {"Left and Right by one", {{Press, 200, Single}}, {Right, Right, Left}, Single,
            {201, -1, -1, -1, 200}, 201},
        {"Ctrl+Right by ten", {{Press, 200, Single}}, {TenRight}, Single, {210, -1, -1, -1, 200},
            210},
        {"Ctrl+Left clamped at sample 0", {{Press, 105, Single}}, {TenLeft}, Single,
            {101, -1, -1, -1, 105}, 101},
        {"Ctrl+Right clamped at the last sample", {{Press, 895, Single}}, {TenRight}, Single,
            {900, -1, -1, -1, 895}, 900},
        {"Home", {{Press, 500, Single}}, {First}, Single, {101, -1, -1, -1, 500}, 101},
        {"End", {{Press, 500, Single}}, {Last}, Single, {900, -1, -1, -1, 500}, 900},
        {"no marker yet: from sample 0", {}, {Right}, Single, {102, -1, -1, -1, -1}, 102},
        {"no marker yet: End", {}, {Last}, Single, {900, -1, -1, -1, -1}, 900},
        {"single key goes on from the range's free end", {{Press, 300, Range}, {Drag, 250, Range}},
            {Right}, Single, {251, 300, -1, -1, 250}, 251},
        {"marker beyond a shorter series starts from its last sample", {{Press, 1000, Single}},
            {Left}, Single, {899, -1, -1, -1, 1000}, 899, 1023},

        {"first range key starts at the marked sample", {{Press, 200, Single}}, {Right}, Range,
            {-1, 200, 200, 201, 200}, 201},
        {"first range key without a marker starts at sample 0", {}, {Right}, Range,
            {-1, 101, 101, 102, -1}, 102},
        {"first range key Left at sample 0", {}, {Left}, Range, {-1, 101, 101, 101, -1}, 101},
        {"free end stretched from a dragged range", {{Press, 300, Range}, {Drag, 320, Range}},
            {Right, TenRight}, Range, {-1, 300, 300, 331, 320}, 331},
        {"free end crossing the anchor", {{Press, 300, Range}, {Drag, 302, Range}},
            {Left, Left, Left, Left, Left}, Range, {-1, 300, 297, 300, 302}, 297},
        {"free end left of the anchor crossing back", {{Press, 300, Range}, {Drag, 295, Range}},
            {TenRight}, Range, {-1, 300, 300, 305, 295}, 305},
        {"Ctrl steps of the free end clamped at the last sample", {{Press, 895, Range}},
            {TenRight, TenRight}, Range, {-1, 895, 895, 900, 895}, 900},
        {"Home and End swing the free end across the anchor", {{Press, 300, Range}}, {Last, First},
            Range, {-1, 300, 101, 300, 300}, 101},
        {"range beyond a shorter series clamps its anchor",
            {{Press, 1050, Range}, {Drag, 1060, Range}}, {Left}, Range, {-1, 900, 899, 900, 1060},
            899, 1023},
    };
    constexpr int kCount = 800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotSelection selection;
        for (const Step& step : c.setup) {
            if (step.kind == Step::Kind::Press)
                selection.Press(step.x, step.mode, c.setupCount);
            else
                selection.Drag(step.x, step.mode, c.setupCount);
        }
        KeyMoveResult result;
        for (KeyMove key : c.keys) {
            // A copy, because MoveByKey changes the selection in place and PensChanged needs both
            // states. This checks the redraw span after every key, while the markers are checked
            // once after the last.
            const PlotSelection before = selection;
            result = selection.MoveByKey(key, c.mode, kCount);
            EXPECT_EQ(result.changed, PensChanged(before, selection, kCount));
        }
        EXPECT_EQ(result.x, c.x);
        EXPECT_EQ(selection.GetSingleX(), c.after.single);
        EXPECT_EQ(selection.GetAnchorX(), c.after.anchor);
        EXPECT_EQ(selection.GetRangeStartX(), c.after.start);
        EXPECT_EQ(selection.GetRangeEndX(), c.after.end);
        EXPECT_EQ(selection.GetLastX(), c.after.last);
    }
}

// Show clamps the asked rows to the buffer, returns those not yet drawn and adds them to the valid
// block. Spans include top and exclude bottom, so 0..400 and 400..800 touch and merge into 0..800.
// A view larger on both sides gives two spans, the one above first.
TEST(ValidRowsTest, DrawsOnlyTheRowsThatComeIntoView)
{
    struct Case
    {
        const char* name;
        RowSpan valid; // made valid first, on a buffer of 1000 rows
        RowSpan shown;
        std::vector<RowSpan> toDraw;
        RowSpan validAfter;
    };
    const Case cases[] = {
        {"nothing drawn yet", {0, 0}, {0, 400}, {{0, 400}}, {0, 400}},
        {"scrolled down", {0, 400}, {200, 600}, {{400, 600}}, {0, 600}},
        {"scrolled up", {300, 600}, {100, 400}, {{100, 300}}, {100, 600}},
        {"larger on both sides", {200, 300}, {100, 400}, {{100, 200}, {300, 400}}, {100, 400}},
        {"inside the drawn rows", {100, 600}, {200, 400}, {}, {100, 600}},
        {"just below", {0, 400}, {400, 800}, {{400, 800}}, {0, 800}},
        {"just above", {400, 600}, {200, 400}, {{200, 400}}, {200, 600}},
        // Rows apart from the drawn ones replace them: the valid rows stay one block.
        {"apart below", {0, 400}, {700, 900}, {{700, 900}}, {700, 900}},
        {"apart above", {600, 900}, {0, 300}, {{0, 300}}, {0, 300}},
        {"beyond the buffer", {0, 0}, {-50, 2000}, {{0, 1000}}, {0, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidRows rows;
        // Sets the drawn width and leaves no valid rows, so the first Show makes exactly its own
        // rows valid, even when they start at 300.
        rows.Restart(700);
        rows.Show(c.valid.top, c.valid.bottom, 1000);
        // Confirms the setup before the step under test; with other starting rows the expected
        // spans would mean nothing.
        ASSERT_EQ(rows.GetTop(), c.valid.top);
        ASSERT_EQ(rows.GetBottom(), c.valid.bottom);
        const RowsToDraw missing = rows.Show(c.shown.top, c.shown.bottom, 1000);
        EXPECT_EQ(
            std::vector<RowSpan>(missing.spans.begin(), missing.spans.begin() + missing.count),
            c.toDraw);
        EXPECT_EQ(rows.GetTop(), c.validAfter.top);
        EXPECT_EQ(rows.GetBottom(), c.validAfter.bottom);
        // Showing rows must leave the width given to Restart untouched.
        EXPECT_EQ(rows.GetRight(), 700);
    }
}

TEST(ValidRowsTest, RestartAndClearForgetTheDrawnRows)
{
    ValidRows rows;
    rows.Restart(900);
    rows.Show(0, 500, 1000);
    rows.Restart(1200);
    EXPECT_EQ(rows.GetRight(), 1200);
    // Rows 100 to 300 lie inside the 0 to 500 drawn before, so without the second Restart nothing
    // would be missing. Getting them back as one span shows that the old rows were forgotten.
    const RowsToDraw again = rows.Show(100, 300, 1000);
    ASSERT_EQ(again.count, 1);
    EXPECT_EQ(again.spans[0], (RowSpan {100, 300}));
    // Clear also resets the width to 0, whereas Restart replaces it with a new one.
    rows.Clear();
    EXPECT_EQ(rows.GetTop(), 0);
    EXPECT_EQ(rows.GetBottom(), 0);
    EXPECT_EQ(rows.GetRight(), 0);
}

} // namespace
