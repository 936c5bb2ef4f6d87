// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// PNG pictures: our palette writer decodes, through Qt's reader, to exactly the pixels it was
// given for every row filter, and refuses what it cannot write; a plot's export decodes to
// exactly the picture the view draws in one piece, for noisy and smooth samples, with and
// without a selection, and for a spectrum, and the file is no larger than gnuplot's.

#include "AppTestSupport.h"
#include "ScratchFolder.h"
#include "document/TavinDoc.h"
#include "frames/MainFrame.h"
#include "framework/ViewExport.h"
#include "framework/qt/DCPaintDevice.h"
#include "framework/qt/PngWriter.h"
#include "res/Resource.h"
#include "view/TavinView.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

QImage Decode(const std::string& data)
{
    return QImage::fromData(
        reinterpret_cast<const uchar*>(data.data()), qsizetype(data.size()), "PNG");
}

// Random indices into a palette of nColours, in rows of stride bytes with junk past width.
struct IndexedImage
{
    int width;
    int height;
    std::ptrdiff_t nStride;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> palette;
};

IndexedImage RandomImage(int width, int height, int nColours, unsigned seed)
{
    std::mt19937 random(seed);
    IndexedImage image {width, height, width + 3, {}, {}};
    for (int i = 0; i < nColours; ++i)
        image.palette.push_back(random() & 0xFFFFFFu);
    image.pixels.resize(std::size_t(image.nStride) * std::size_t(height), 0xEE);
    std::uniform_int_distribution<int> index(0, nColours - 1);
    // Runs and columns as a plot has them, and lone pixels between, so that every filter's
    // neighbours (left, above, above-left) matter.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[std::size_t(y * image.nStride + x)]
                = std::uint8_t(random() % 3 == 0 ? index(random) : (x % 5 == 0 ? nColours - 1 : 0));
    return image;
}

TEST(PngWriterTest, EveryFilterAndStrategyDecodesToTheSameColours)
{
    struct Case
    {
        int width;
        int height;
        int nColours;
    };
    const Case cases[] = {{1, 1, 1}, {1, 9, 2}, {9, 1, 3}, {257, 40, 256}, {64, 64, 17}};
    const PngFilter filters[]
        = {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average, PngFilter::Paeth};
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_RLE};
    for (const Case& c : cases) {
        const IndexedImage image = RandomImage(c.width, c.height, c.nColours, unsigned(c.width));
        for (const PngFilter filter : filters) {
            for (const int nStrategy : strategies) {
                SCOPED_TRACE(testing::Message()
                    << c.width << " x " << c.height << ", " << c.nColours << " colours, filter "
                    << int(filter) << ", strategy " << nStrategy);
                std::string data = "kept";
                std::string strError;
                ASSERT_TRUE(EncodePalettePng(c.width, c.height, image.pixels.data(), image.nStride,
                    image.palette, {filter, 1, nStrategy}, data, &strError))
                    << strError;
                ASSERT_EQ(data.substr(0, 4), "kept");
                const QImage decoded = Decode(data.substr(4));
                ASSERT_EQ(decoded.size(), QSize(c.width, c.height));
                int nWrong = 0;
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x) {
                        const std::uint8_t index = image.pixels[std::size_t(y * image.nStride + x)];
                        nWrong += decoded.pixel(x, y) != (image.palette[index] | 0xFF000000u);
                    }
                EXPECT_EQ(nWrong, 0);
            }
        }
    }
}

TEST(PngWriterTest, RefusesWhatItCannotWriteAndLeavesTheOutputAlone)
{
    const std::vector<std::uint8_t> pixels(16, 0);
    const std::vector<std::uint32_t> one {0x123456};
    struct Case
    {
        int width;
        int height;
        std::vector<std::uint32_t> palette;
        const char* pszError;
    };
    const Case cases[] = {
        {0, 4, one, "a picture of 0 x 4 cannot be made"},
        {4, -1, one, "a picture of 4 x -1 cannot be made"},
        {4, 4, {}, "a palette of 0 colours cannot be written"},
        {4, 4, std::vector<std::uint32_t>(257, 0), "a palette of 257 colours cannot be written"},
    };
    for (const Case& c : cases) {
        std::string data = "kept";
        std::string strError;
        EXPECT_FALSE(
            EncodePalettePng(c.width, c.height, pixels.data(), 4, c.palette, {}, data, &strError));
        EXPECT_EQ(strError, c.pszError);
        EXPECT_EQ(data, "kept");
    }
    std::string data = "kept";
    std::string strError;
    EXPECT_FALSE(EncodePalettePng(
        4, 4, pixels.data(), 4, one, {PngFilter::Up, 10, Z_DEFAULT_STRATEGY}, data, &strError));
    EXPECT_EQ(strError, "zlib refuses the compression settings");
    EXPECT_EQ(data, "kept");
}

// The program in this process, a plot window open on one file.
class PngExportTest : public AppFixture
{
protected:
    void Start(const std::string& path)
    {
        m_pApp = std::make_unique<CTavinApp>();
        m_pApp->SetArguments({path});
        ASSERT_TRUE(m_pApp->InitInstance());
        Idle();
        ASSERT_NE(ActiveView(), nullptr);
    }

    // The view's picture drawn in one piece in true colour, as a reference independent of the
    // export's strips, palette and encoder.
    static QImage DrawnWhole(CTavinView* pView)
    {
        const CSize size = pView->GetPictureSize();
        QImage image(size.cx, size.cy, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        {
            CDCPaintDevice dc(&painter, CDCPaintDevice::Target::Picture);
            pView->OnPrepareDC(&dc);
            dc.SetViewportOrg(0, 0);
            pView->OnDraw(&dc);
        }
        painter.end();
        return image;
    }

    // The export of pView decodes as a palette image to exactly the picture drawn, in a file
    // of at most nMaxBytes.
    void ExpectExportIsTheDrawnPicture(CTavinView* pView, qint64 nMaxBytes = 1 << 20)
    {
        const std::string path = m_scratch.Path() + "/out.png";
        CString strError;
        ASSERT_TRUE(AfxExportViewPicture(pView, pView->GetPictureSize(), path, &strError))
            << strError;
        EXPECT_LE(QFileInfo(QString::fromStdString(path)).size(), nMaxBytes);
        const QImage exported(QString::fromStdString(path));
        ASSERT_EQ(exported.format(), QImage::Format_Indexed8);
        const QImage drawn = DrawnWhole(pView);
        ASSERT_EQ(exported.size(), drawn.size());
        // A plot has its pens, background and text shades: a blank picture would prove nothing.
        QSet<QRgb> colours;
        for (int y = 0; y < drawn.height(); y += 3)
            for (int x = 0; x < drawn.width(); ++x)
                colours.insert(drawn.pixel(x, y));
        EXPECT_GE(colours.size(), 4);
        EXPECT_TRUE(exported.convertToFormat(QImage::Format_RGB32) == drawn);
    }

    std::string NoisyFile()
    {
        const std::string path = m_scratch.Path() + "/noisy.csv";
        std::ofstream out(path);
        std::mt19937 random(11);
        std::uniform_int_distribution<int> value(0, 2000);
        for (int i = 0; i < 1023; ++i)
            out << (i == 511 ? 2000 : value(random)) << '\n';
        return path;
    }

    // One folder for the whole suite: the program keeps the files it has read from being
    // written, by their inode, for as long as the process runs, and a folder made afresh for
    // each test could hand a read file's inode on to the next test's export.
    static void SetUpTestSuite() { s_pScratch = new CScratch; }
    static void TearDownTestSuite()
    {
        delete s_pScratch;
        s_pScratch = nullptr;
    }

    static CScratch* s_pScratch;
    CScratch& m_scratch = *s_pScratch;
};

CScratch* PngExportTest::s_pScratch = nullptr;

// Noisy samples (each row differs from the next at many sticks) and smooth ones.
// Each with the size of gnuplot's png terminal's file of the same sticks at the same size.
struct PlotCase
{
    const char* pszName;
    qint64 nGnuplotBytes;
};

void PrintTo(const PlotCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class PngExportPlotTest : public PngExportTest, public testing::WithParamInterface<PlotCase>
{
};

TEST_P(PngExportPlotTest, ExportIsThePixelsDrawnAndNoLargerThanGnuplots)
{
    ASSERT_TRUE(m_scratch.IsValid());
    const std::string name = GetParam().pszName;
    Start(name == "noisy" ? NoisyFile() : ExamplePath(name.c_str()).toStdString());
    CTavinView* pView = ActiveView();
    ExpectExportIsTheDrawnPicture(pView, GetParam().nGnuplotBytes);
    // One sample, then a range with its readout.
    pView->OnLButtonDown(MK_LBUTTON, {300, 300});
    pView->OnLButtonUp(0, {300, 300});
    Idle();
    ExpectExportIsTheDrawnPicture(pView);
    ActiveDoc()->OnSelectRange();
    pView->OnLButtonDown(MK_LBUTTON, {200, 300});
    pView->OnMouseMove(MK_LBUTTON, {500, 300});
    pView->OnLButtonUp(0, {500, 300});
    Idle();
    ASSERT_GE(pView->GetSelection().GetMarkers().GetRangeEndX(), 0);
    ExpectExportIsTheDrawnPicture(pView);
}
INSTANTIATE_TEST_SUITE_P(Plots, PngExportPlotTest,
    testing::Values(
        PlotCase {"noisy", 48638}, PlotCase {"sweep.csv", 36031}, PlotCase {"decay.csv", 6774}),
    [](const testing::TestParamInfo<PlotCase>& info) {
        return std::string(info.param.pszName).substr(0, 5);
    });

TEST_F(PngExportTest, ASpectrumsExportIsThePixelsDrawn)
{
    Start(ExamplePath("sweep.csv").toStdString());
    CTavinView* pSource = ActiveView();
    Frame()->ExecuteCommand(ID_CALC_FOURIER);
    Idle();
    ASSERT_NE(ActiveView(), pSource);
    ASSERT_FALSE(ActiveDoc()->IsSourceData());
    ExpectExportIsTheDrawnPicture(ActiveView());
}

} // namespace
