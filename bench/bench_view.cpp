// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plot's drawing costs on the offscreen platform, each measured through a real paint of
// the view's window: all three layers (BM_FullRedraw, also with Fit Height on, which is what a
// rescale on a resize or a toggle costs) and one handled drag step in range mode (BM_DragStep:
// the sample layer, the readout and the one block copy), each with View > Axis Numbers off and
// on (axis_numbers: the numbered ticks and the grid drawn with the axes, the grid rows again
// under the lines) and zoomed along the samples (zoom: a SampleZoom step, 4 samples a column at
// -4) with the window in the middle of the plot. A drag step's cost follows the pixels it
// changes: at 4 pixels a sample, 20 samples are four times the pixels of 20 at one, which is why
// the zoomed entries move 20 pixels. BM_StickRows times the inner loop of a full redraw's sample
// layer alone, once per build of it (four lanes, and eight on AVX2).

#include "bench/BenchPlot.h"
#include "document/TavinDoc.h"
#include "framework/core/CpuFeatures.h"
#include "framework/qt/DCRaster.h"
#include "framework/qt/ScrollArea.h"
#include "framework/qt/ViewHost.h"
#include "view/PlotGeometry.h"
#include "view/TavinView.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

// 1023 samples of maximum 2000: all at the maximum, or random.
std::vector<std::uint16_t> Samples(bool bAllAtMaximum)
{
    std::vector<std::uint16_t> values(1023, 2000);
    if (!bAllAtMaximum) {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> value(0, 2000);
        for (auto& v : values)
            v = std::uint16_t(value(random));
        values[511] = 2000;
    }
    return values;
}

// A plot of those samples at a zoom step, the window scrolled to put sample 400 in its middle,
// painted once.
class Plot : public BenchPlot
{
public:
    explicit Plot(
        bool bAllAtMaximum, bool bFitHeight = false, int nZoomStep = 1, bool bAxisNumbers = false)
        : BenchPlot(Samples(bAllAtMaximum), bFitHeight, nZoomStep)
    {
        View().SetAxisNumbers(bAxisNumbers);
        View().ScrollToPosition({View().GetViewport().GetZoom().SampleToX(400) - 600, 0});
        Paint();
    }
    // The client x of sample i.
    int ClientX(int i)
    {
        return View().GetViewport().GetZoom().SampleToX(i) - View().GetScrollPosition().x;
    }
};

void BM_FullRedraw(benchmark::State& state)
{
    Plot plot(state.range(0) != 0, state.range(1) != 0, int(state.range(2)), state.range(3) != 0);
    for (auto _ : state) {
        plot.Doc().UpdateAllViews(nullptr); // requests all three layers
        plot.Paint();
    }
    if (plot.View().GetBackBuffer().GetRedraw() != 0)
        state.SkipWithError("the paint left layers pending");
    if (plot.View().GetViewport().GetFitHeight() != (state.range(1) != 0))
        state.SkipWithError("Fit Height is not as asked");
    if (plot.View().GetViewport().GetZoom().GetStep() != state.range(2))
        state.SkipWithError("the zoom is not as asked");
    if (plot.View().GetAxes().HasNumbers() != (state.range(3) != 0))
        state.SkipWithError("Axis Numbers are not as asked");
}
BENCHMARK(BM_FullRedraw)
    ->ArgNames({"all_at_maximum", "fit_height", "zoom", "axis_numbers"})
    ->ArgsProduct({{0, 1}, {0, 1}, {1}, {0, 1}})
    ->ArgsProduct({{0, 1}, {0}, {4, -4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state)
{
    Plot plot(state.range(0) != 0, false, int(state.range(1)), state.range(3) != 0);
    plot.Doc().OnSelectRange();
    plot.View().OnLButtonDown(MK_LBUTTON, {plot.ClientX(299), 300});
    plot.Paint();
    // Back and forth between two ends move pixels apart, each step a handled move that
    // changes the range's end by as many columns: by 20 samples at one pixel per sample, at
    // the other zooms by the same 20 pixels on screen or (move 80 at 4, 5 at a quarter) by 20
    // samples.
    const int x0 = plot.ClientX(499);
    const int x1 = x0 + int(state.range(2));
    int step = 0;
    for (auto _ : state) {
        const int x = (step++ & 1) ? x1 : x0;
        plot.View().OnMouseMove(MK_LBUTTON, {x, 300});
        plot.Flush();
    }
    if (plot.View().GetSelection().GetMarkers().GetRangeEndX() < PlotGeometry::kFirstSampleX + 480
        || plot.View().GetBackBuffer().GetRedraw() != 0)
        state.SkipWithError("the moves were not handled or not painted");
}
BENCHMARK(BM_DragStep)
    ->ArgNames({"all_at_maximum", "zoom", "move", "axis_numbers"})
    ->ArgsProduct({{0, 1}, {1, 4, -4}, {20}, {0, 1}})
    ->Args({0, 4, 80, 0})
    ->Args({1, 4, 80, 0})
    ->Args({0, -4, 5, 0})
    ->Args({1, -4, 5, 0})
    ->Unit(benchmark::kMicrosecond);

// A key that stretches the range's free end by one sample, back and forth: the readout is
// rebuilt and the sample layer redrawn and painted, as after a release.
void BM_KeyStep(benchmark::State& state)
{
    Plot plot(state.range(0) != 0);
    plot.Doc().OnSelectRange();
    const int x0 = plot.ClientX(299);
    const int x1 = plot.ClientX(499);
    plot.View().OnLButtonDown(MK_LBUTTON, {x0, 300});
    plot.View().OnMouseMove(MK_LBUTTON, {x1, 300});
    plot.View().OnLButtonUp(0, {x1, 300});
    plot.Paint();
    const int nEnd = plot.View().GetSelection().GetMarkers().GetRangeEndX();
    int step = 0;
    for (auto _ : state) {
        plot.View().OnKeyDown((step++ & 1) ? VK_LEFT : VK_RIGHT, 1, 0);
        plot.Flush();
    }
    if (plot.View().GetSelection().GetMarkers().GetRangeEndX() != nEnd + (step & 1)
        || plot.View().GetBackBuffer().GetRedraw() != 0)
        state.SkipWithError("the keys were not handled or not painted");
}
BENCHMARK(BM_KeyStep)->ArgName("all_at_maximum")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The rows BM_FullRedraw's sample layer writes: 1023 columns of random heights up to 2000, every
// row from the tallest line's top to the baseline, each row written fresh over the cleared block.
void BM_StickRows(benchmark::State& state)
{
    const bool bAvx2 = state.range(0) != 0;
    if (bAvx2 && !AfxCpuHasAvx2()) {
        state.SkipWithError("this CPU has no AVX2");
        return;
    }
    const auto pSelect = bAvx2 ? AfxSelectNewRowAvx2 : AfxSelectNewRow;
    constexpr int kColumns = 1023;
    constexpr int kRows = 2001;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 2000);
    std::vector<int> tops(kColumns);
    for (int& top : tops)
        top = kRows - value(random);
    const std::vector<QRgb> colours(kColumns, qRgb(50, 10, 100));
    std::vector<QRgb> pixels(std::size_t(kColumns) * kRows);
    for (auto _ : state) {
        for (int y = 0; y < kRows; ++y)
            pSelect(pixels.data() + std::size_t(y) * kColumns, tops.data(), colours.data(),
                qRgb(222, 225, 245), y, kColumns);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StickRows)->ArgName("avx2")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
