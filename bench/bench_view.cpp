// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plot's drawing costs on the offscreen platform, each measured through a real paint of
// the view's window: all three layers (BM_FullRedraw, also with Fit Height on, which is what a
// rescale on a resize or a toggle costs) and one handled drag step in range mode (BM_DragStep:
// the sample layer, the readout and the one block copy), each with View > Axis Numbers off and
// on (axis_numbers: the numbered ticks and the grid drawn with the axes, the grid rows again
// under the lines). BM_StickRows times the inner loop of a full redraw's sample layer alone,
// once per build of it (four lanes, and eight on AVX2).

#include "bench/BenchPlot.h"
#include "document/TavinDoc.h"
#include "framework/core/CpuFeatures.h"
#include "framework/qt/DCRaster.h"
#include "framework/qt/ScrollArea.h"
#include "framework/qt/ViewHost.h"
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

// A plot of those samples, painted once.
class Plot : public BenchPlot
{
public:
    explicit Plot(bool bAllAtMaximum, bool bFitHeight = false, bool bAxisNumbers = false)
        : BenchPlot(Samples(bAllAtMaximum), bFitHeight)
    {
        View().SetAxisNumbers(bAxisNumbers);
        Paint();
    }
};

void BM_FullRedraw(benchmark::State& state)
{
    Plot plot(state.range(0) != 0, state.range(1) != 0, state.range(2) != 0);
    for (auto _ : state) {
        plot.Doc().UpdateAllViews(nullptr); // requests all three layers
        plot.Paint();
    }
    if (plot.View().GetRedraw() != 0)
        state.SkipWithError("the paint left layers pending");
    if (plot.View().GetFitHeight() != (state.range(1) != 0))
        state.SkipWithError("Fit Height is not as asked");
    if (plot.View().GetAxisNumbers() != (state.range(2) != 0))
        state.SkipWithError("Axis Numbers are not as asked");
}
BENCHMARK(BM_FullRedraw)
    ->ArgNames({"all_at_maximum", "fit_height", "axis_numbers"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state)
{
    Plot plot(state.range(0) != 0, false, state.range(1) != 0);
    plot.Doc().OnSelectRange();
    plot.View().OnLButtonDown(MK_LBUTTON, {400, 300});
    plot.Paint();
    // Back and forth between two ends, each step a handled move that changes the range's end
    // by 20 samples.
    int step = 0;
    for (auto _ : state) {
        const int x = (step++ & 1) ? 620 : 600;
        plot.View().OnMouseMove(MK_LBUTTON, {x, 300});
        plot.Flush();
    }
    if (plot.View().GetRangeEndX() < 600 || plot.View().GetRedraw() != 0)
        state.SkipWithError("the moves were not handled or not painted");
}
BENCHMARK(BM_DragStep)
    ->ArgNames({"all_at_maximum", "axis_numbers"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A key that stretches the range's free end by one sample, back and forth: the readout is
// rebuilt and the sample layer redrawn and painted, as after a release.
void BM_KeyStep(benchmark::State& state)
{
    Plot plot(state.range(0) != 0);
    plot.Doc().OnSelectRange();
    plot.View().OnLButtonDown(MK_LBUTTON, {400, 300});
    plot.View().OnMouseMove(MK_LBUTTON, {600, 300});
    plot.View().OnLButtonUp(0, {600, 300});
    plot.Paint();
    int step = 0;
    for (auto _ : state) {
        plot.View().OnKeyDown((step++ & 1) ? VK_LEFT : VK_RIGHT, 1, 0);
        plot.Flush();
    }
    if (plot.View().GetRangeEndX() != 600 + (step & 1) || plot.View().GetRedraw() != 0)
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
