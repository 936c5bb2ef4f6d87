// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// PNG exports of the plot, on the offscreen platform: BM_Export times the whole export (the
// drawing in strips, the palette and the encoding, into a file), and BM_Encode times the
// encoding alone of the same palette pixels by Qt's writer at two settings and by our own
// writer at a few filters and zlib settings. The "bytes" counter is the file's size. The
// plots: 1023 random samples of 0..2000 (noisy), examples/sweep.csv and examples/decay.csv
// (smooth).

#include "bench/BenchPlot.h"
#include "document/TavinDoc.h"
#include "framework/ViewExport.h"
#include "framework/qt/PngWriter.h"
#include "framework/qt/ScrollArea.h"
#include "framework/qt/ViewHost.h"
#include "view/TavinView.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

enum Input { kNoisy, kSweep, kDecay };

std::vector<std::uint16_t> Samples(int input)
{
    std::vector<std::uint16_t> values;
    if (input == kNoisy) {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> value(0, 2000);
        for (int i = 0; i < 1023; ++i)
            values.push_back(std::uint16_t(value(random)));
        values[511] = 2000;
        return values;
    }
    QFile file(QStringLiteral(SORVEL_EXAMPLES_DIR)
        + (input == kSweep ? QStringLiteral("/sweep.csv") : QStringLiteral("/decay.csv")));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                values.push_back(std::uint16_t(line.trimmed().toInt()));
        }
    }
    return values;
}

// A plot of one input in a window, as the batch run and the window export it.
class Plot : public BenchPlot
{
public:
    explicit Plot(int input)
        : BenchPlot(Samples(input))
    {
    }
};

void BM_Export(benchmark::State& state)
{
    Plot plot(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.png"));
    for (auto _ : state) {
        if (!plot.Export(path)) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_Export)->ArgName("input")->DenseRange(kNoisy, kDecay)->Unit(benchmark::kMillisecond);

enum Encoder {
    kQtFastest,
    kQtDefault,
    kNone1,
    kUp1,
    kUpRle,
    kUp6,
    kUp9,
    kSub1,
    kPaeth1,
    kUpFiltered1
};

void BM_Encode(benchmark::State& state)
{
    QImage image;
    {
        Plot plot(int(state.range(0)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.png"));
        if (!plot.Export(path)) {
            state.SkipWithError("the export failed");
            return;
        }
        image = QImage(path);
    }
    if (image.format() != QImage::Format_Indexed8) {
        state.SkipWithError("the export is not a palette image");
        return;
    }
    std::vector<std::uint32_t> palette;
    for (const QRgb rgb : image.colorTable())
        palette.push_back(rgb);
    const auto encoder = Encoder(state.range(1));
    const PngEncoding encodings[]
        = {{}, {}, {PngFilter::None, 1, Z_DEFAULT_STRATEGY}, {PngFilter::Up, 1, Z_DEFAULT_STRATEGY},
            {PngFilter::Up, 1, Z_RLE}, {PngFilter::Up, 6, Z_DEFAULT_STRATEGY},
            {PngFilter::Up, 9, Z_DEFAULT_STRATEGY}, {PngFilter::Sub, 1, Z_DEFAULT_STRATEGY},
            {PngFilter::Paeth, 1, Z_DEFAULT_STRATEGY}, {PngFilter::Up, 1, Z_FILTERED}};
    std::size_t nBytes = 0;
    for (auto _ : state) {
        if (encoder == kQtFastest || encoder == kQtDefault) {
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG", encoder == kQtFastest ? 80 : -1);
            nBytes = std::size_t(data.size());
        } else {
            std::string data;
            EncodePalettePng(image.width(), image.height(), image.constBits(), image.bytesPerLine(),
                palette, encodings[encoder], data, nullptr);
            nBytes = data.size();
        }
    }
    state.counters["bytes"] = double(nBytes);
}
BENCHMARK(BM_Encode)
    ->ArgNames({"input", "encoder"})
    ->ArgsProduct({benchmark::CreateDenseRange(kNoisy, kDecay, 1),
        benchmark::CreateDenseRange(kQtFastest, kUpFiltered1, 1)})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
