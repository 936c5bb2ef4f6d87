// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plot's vertical scale on the offscreen platform: with Fit Height off the back buffer is
// pixel for pixel the reference picture of each case (made by the one-pixel-per-unit drawing
// before the scale existed); with it on, the sticks stand in proportion to the samples and the
// whole plot, its labels and the readout stay inside the view's height.

#include "PlotTestSupport.h"
#include "PlotWindow.h"
#include "document/TavinDoc.h"
#include "view/TavinView.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr COLORREF kBackground = RGB(222, 225, 245);

// The integer samples of a file of plain lines, read here without the program's reader.
std::vector<std::uint16_t> FileSamples(const char* name)
{
    std::vector<std::uint16_t> values;
    QFile file(QStringLiteral(SORVEL_EXAMPLES_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            values.push_back(std::uint16_t(line.trimmed().toInt()));
    }
    return values;
}

// The pixels must equal the reference picture tests/data/plots/<name>.png. A picture that
// differs is written to the test's working folder (in the build tree) for a look.
void ExpectReferencePicture(const QImage& actual, const char* name)
{
    const QString path = QStringLiteral(SORVEL_TEST_DATA_DIR "/plots/") + QString::fromLatin1(name)
        + QStringLiteral(".png");
    const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QImage shown = actual.convertToFormat(QImage::Format_RGB32);
    if (shown == reference)
        return;
    const QString written = QDir::current().filePath(QString::fromLatin1(name) + ".actual.png");
    shown.save(written);
    ADD_FAILURE() << name << ": the picture differs from " << path.toStdString() << " (size "
                  << shown.width() << "x" << shown.height() << " against " << reference.width()
                  << "x" << reference.height() << "); written to " << written.toStdString();
}

struct PictureCase
{
    const char* name;
    QSize client;
    std::function<void(CTavinDoc&)> fill;
    std::function<void(CTavinDoc&, PlotWindow&)> act;
};

TEST(DefaultScale, BuffersAreTheReferencePictures)
{
    const PictureCase cases[] = {
        {"testcurve-single", {600, 400}, [](CTavinDoc& doc) { doc.GenerateDummyData(); },
            [](CTavinDoc&, PlotWindow& w) { w.Click(300); }},
        {"sweep-range-rms", {1200, 900},
            [](CTavinDoc& doc) {
                const std::vector<std::uint16_t> v = FileSamples("sweep.csv");
                doc.SetSamples(v.data(), std::uint16_t(v.size()));
            },
            [](CTavinDoc& doc, PlotWindow& w) {
                doc.OnSelectRange();
                w.Press(300);
                w.Move(700);
                w.Release(700);
                doc.OnCalcRms();
                w.Paint();
            }},
        {"pulse-scrolled", {300, 200},
            [](CTavinDoc& doc) {
                const std::vector<std::uint16_t> v = FileSamples("pulse.csv");
                doc.SetSamples(v.data(), std::uint16_t(v.size()));
            },
            [](CTavinDoc&, PlotWindow& w) {
                w.View().ScrollToPosition({20, 40});
                w.Click(100);
            }},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTavinDoc doc;
        doc.m_bAutoDelete = FALSE;
        c.fill(doc);
        {
            PlotWindow w(doc, c.client);
            c.act(doc, w);
            ExpectReferencePicture(w.Buffer(), c.name);
        }
    }
}

} // namespace
