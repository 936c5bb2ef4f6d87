// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawing surfaces behind CDC (memory, painter, SVG, client) and the SVG writer, on the
// offscreen platform.

#include "PlotTestSupport.h"
#include "SurfacePixels.h"
#include "framework/Bitmap.h"
#include "framework/DC.h"
#include "framework/ScrollView.h"
#include "framework/core/Brush.h"
#include "framework/core/CpuFeatures.h"
#include "framework/core/Pen.h"
#include "framework/core/SvgWriter.h"
#include "framework/qt/DCPaintDevice.h"
#include "framework/qt/DCRaster.h"
#include "framework/qt/DCSvg.h"
#include "framework/qt/FigurePainter.h"
#include "framework/qt/ViewHost.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBackground = RGB(222, 225, 245);

// ---------------------------------------------------------------------------------------------
// What every surface shares

// Surfaces that cannot draw answer so: a plain CDC, a memory surface without a bitmap, one
// deleted, and a client surface; none of them has pixels, and a block copy needs a memory
// surface with a bitmap as its source and another surface as its destination.
TEST(DCSurfaces, ThoseThatCannotDrawSaySo)
{
    CDC plain;
    CDC noBitmap;
    noBitmap.CreateCompatibleDC(nullptr);
    CDC deleted;
    deleted.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&deleted, 10, 10));
    deleted.SelectObject(&bitmap);
    ASSERT_EQ(deleted.GetPixel(0, 0), RGB(0, 0, 0));
    deleted.DeleteDC();
    EXPECT_EQ(AfxPixelsOf(deleted), nullptr);
    EXPECT_TRUE(bitmap.IsCreated()); // still there, no longer selected
    CClientDC client(nullptr);
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    CBrush brush(RGB(1, 2, 3));
    for (CDC* pDC : {&plain, &noBitmap, &deleted, static_cast<CDC*>(&client)}) {
        pDC->SelectObject(&pen);
        pDC->MoveTo(0, 0);
        EXPECT_FALSE(pDC->LineTo(5, 0));
        EXPECT_EQ(pDC->MoveTo(0, 0), (CPoint {5, 0})); // the position moves all the same
        EXPECT_FALSE(pDC->TextOut(0, 0, "x"));
        pDC->FillRect(CRect {0, 0, 5, 5}, &brush);
        EXPECT_EQ(pDC->GetPixel(0, 0), static_cast<COLORREF>(-1));
        CRect box;
        EXPECT_FALSE(pDC->GetClipBox(&box));
        EXPECT_FALSE(pDC->IsPicture());
        EXPECT_FALSE(pDC->IsPrinting());
        EXPECT_FALSE(pDC->IsVectorDevice());
    }

    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap sourceBitmap;
    sourceBitmap.CreateCompatibleBitmap(&source, 10, 10);
    source.SelectObject(&sourceBitmap);
    CDC target;
    target.CreateCompatibleDC(nullptr);
    CBitmap targetBitmap;
    targetBitmap.CreateCompatibleBitmap(&target, 10, 10);
    target.SelectObject(&targetBitmap);
    EXPECT_TRUE(target.BitBlt(0, 0, 10, 10, &source, 0, 0));
    EXPECT_FALSE(target.BitBlt(0, 0, 10, 10, &noBitmap, 0, 0));
    EXPECT_FALSE(target.BitBlt(0, 0, 10, 10, &plain, 0, 0));
    EXPECT_FALSE(target.BitBlt(0, 0, 10, 10, &target, 0, 0));
    EXPECT_FALSE(target.BitBlt(0, 0, 10, 10, nullptr, 0, 0));
    EXPECT_FALSE(target.BitBlt(0, 0, 0, 10, &source, 0, 0));
    EXPECT_FALSE(noBitmap.BitBlt(0, 0, 10, 10, &source, 0, 0));
    EXPECT_FALSE(plain.BitBlt(0, 0, 10, 10, &source, 0, 0));
}

// A bitmap is selected into one memory surface at a time: selecting it elsewhere, deleting it
// or selecting another takes it out, and SelectObject gives the one held before.
TEST(DCSurfaces, ABitmapIsInOneMemorySurfaceAtATime)
{
    CDC first;
    first.CreateCompatibleDC(nullptr);
    CDC second;
    second.CreateCompatibleDC(nullptr);
    CBitmap a;
    CBitmap b;
    ASSERT_TRUE(a.CreateCompatibleBitmap(&first, 8, 8));
    ASSERT_TRUE(b.CreateCompatibleBitmap(&first, 8, 8));
    CBrush red(RGB(255, 0, 0));
    EXPECT_EQ(first.SelectObject(&a), nullptr);
    first.FillRect(CRect {0, 0, 8, 8}, &red);
    EXPECT_EQ(second.SelectObject(&a), nullptr);
    EXPECT_EQ(first.GetPixel(1, 1), static_cast<COLORREF>(-1)); // a went to second
    EXPECT_EQ(second.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(second.SelectObject(&b), &a);
    EXPECT_EQ(second.GetPixel(1, 1), RGB(0, 0, 0)); // b is new and black
    b.DeleteObject();
    EXPECT_EQ(second.GetPixel(1, 1), static_cast<COLORREF>(-1));
    EXPECT_EQ(second.SelectObject(&a), nullptr); // deleting b took it out
    EXPECT_EQ(second.GetPixel(1, 1), RGB(255, 0, 0));
    CBitmap never;
    EXPECT_EQ(second.SelectObject(&never), &a); // an uncreated bitmap selects nothing
    EXPECT_EQ(second.GetPixel(1, 1), static_cast<COLORREF>(-1));
}

// A painter surface draws with a painter lent to it at its viewport origin and gives the
// painter its own transform back when it goes, so that the caller can go on drawing.
// A new bitmap is black, and takes memory only where it is drawn: a tall back buffer costs
// the rows shown, not the whole plot. Each row drawn is then exactly what was drawn.
TEST(DCSurfaces, ANewBitmapIsBlackAndTakesMemoryOnlyWhereDrawn)
{
    // Resident anonymous memory of this process, in KiB.
    const auto residentAnonymous = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("RssAnon:", 0) == 0)
                return std::stol(line.substr(8));
        return -1L;
    };
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    const long nBefore = residentAnonymous();
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 2000, 4000)); // 32 MB of pixels
    dc.SelectObject(&bitmap);
    CBrush brush(kBackground);
    dc.FillRect(CRect {0, 100, 2000, 200}, &brush); // 0.8 MB of them
    const long nAfter = residentAnonymous();
    ASSERT_GE(nBefore, 0);
    EXPECT_LT(nAfter - nBefore, 4 * 1024) << "KiB taken by a bitmap drawn on 100 rows of 4000";
    for (const CPoint point :
        {CPoint {0, 0}, CPoint {1999, 99}, CPoint {5, 200}, CPoint {1999, 3999}})
        EXPECT_EQ(dc.GetPixel(point.x, point.y), RGB(0, 0, 0)) << point.x << "," << point.y;
    EXPECT_EQ(dc.GetPixel(0, 100), kBackground);
    EXPECT_EQ(dc.GetPixel(1999, 199), kBackground);
    // Copied elsewhere, the black stays black.
    CDC target;
    target.CreateCompatibleDC(nullptr);
    CBitmap targetBitmap;
    ASSERT_TRUE(targetBitmap.CreateCompatibleBitmap(&target, 10, 10));
    target.SelectObject(&targetBitmap);
    target.FillRect(CRect {0, 0, 10, 10}, &brush);
    target.BitBlt(0, 0, 10, 10, &dc, 0, 95, SRCCOPY);
    EXPECT_EQ(target.GetPixel(0, 4), RGB(0, 0, 0));
    EXPECT_EQ(target.GetPixel(0, 5), kBackground);
    const QImage* pImage = AfxPixelsOf(target);
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->pixel(9, 0), qRgb(0, 0, 0));
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

TEST(DCSurfaces, ALentPainterGetsItsTransformBack)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(10, 5);
    const QTransform before = painter.worldTransform();
    {
        CDCPaintDevice dc(&painter, CDCPaintDevice::Target::Picture);
        ASSERT_TRUE(dc.IsValid());
        EXPECT_TRUE(dc.IsPicture());
        EXPECT_FALSE(dc.IsPrinting());
        dc.SetViewportOrg(3, 2);
        CBrush red(RGB(255, 0, 0));
        dc.FillRect(CRect {0, 0, 2, 2}, &red);
    }
    EXPECT_EQ(painter.worldTransform(), before);
    painter.end();
    EXPECT_EQ(image.pixel(13, 7), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(15, 9), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(12, 7), qRgb(255, 255, 255));
}

// A blank scrolling view in a window of its own.
class BlankScrollView : public CScrollView
{
public:
    void OnDraw(CDC*) override { }
};

// A client surface made for a view is already prepared as the view prepares surfaces: its
// origin is minus the scroll position.
TEST(DCSurfaces, AClientSurfaceIsPreparedForItsView)
{
    auto* pView = new BlankScrollView;
    std::unique_ptr<QWidget> pWindow(AfxCreateViewWindow(pView, nullptr));
    pView->SetScrollSizes(MM_TEXT, CSize {2000, 1500});
    pWindow->resize(300, 200);
    pWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    pView->ScrollToPosition({500, 350});
    ASSERT_EQ(pView->GetScrollPosition(), (CPoint {500, 350}));
    CClientDC dc(pView);
    EXPECT_EQ(dc.GetViewportOrg(), (CPoint {-500, -350}));
    CPoint point {20, 30};
    dc.DPtoLP(&point);
    EXPECT_EQ(point, (CPoint {520, 380}));
    CClientDC unprepared(nullptr);
    EXPECT_EQ(unprepared.GetViewportOrg(), (CPoint {0, 0}));
}

// ---------------------------------------------------------------------------------------------
// Drawing surfaces

// A memory surface over a white bitmap, and the same picture drawn by a plain painter surface
// on an image: the memory surface writes axis-aligned lines and fills straight into its image,
// the painter surface goes through QPainter; both must give the same pixels.
class DCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_mem.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&m_mem, 60, 40));
        m_mem.SelectObject(&m_bitmap);
        CBrush white(RGB(255, 255, 255));
        m_mem.FillRect(CRect {0, 0, 60, 40}, &white);
    }

    QImage Image() const { return Pixels(&m_mem); }

    CDC m_mem;
    CBitmap m_bitmap;
};

TEST_F(DCTest, LineToLeavesOutItsEndPointInEveryDirection)
{
    struct Case
    {
        CPoint from, to;
        QRect painted;
    };
    const Case cases[] = {
        {{10, 30}, {10, 20}, QRect(10, 21, 1, 10)}, // up: rows 21..30
        {{12, 20}, {12, 30}, QRect(12, 20, 1, 10)}, // down: rows 20..29
        {{20, 5}, {30, 5}, QRect(20, 5, 10, 1)}, // right
        {{30, 8}, {20, 8}, QRect(21, 8, 10, 1)}, // left
        {{40, 10}, {40, 10}, QRect()}, // zero length: nothing
        {{55, 10}, {65, 10}, QRect(55, 10, 5, 1)}, // off the right edge
    };
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    m_mem.SelectObject(&pen);
    CBrush white(RGB(255, 255, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line to " << c.to.x << "," << c.to.y);
        m_mem.FillRect(CRect {0, 0, 60, 40}, &white);
        m_mem.MoveTo(c.from.x, c.from.y);
        EXPECT_TRUE(m_mem.LineTo(c.to.x, c.to.y));
        EXPECT_EQ(InkBox(Image(), QRect(0, 0, 60, 40), qRgb(255, 255, 255)), c.painted);
        if (!c.painted.isNull()) {
            EXPECT_EQ(m_mem.GetPixel(c.painted.x(), c.painted.y()), RGB(1, 2, 3));
        }
        EXPECT_EQ(m_mem.MoveTo(0, 0), c.to); // the end point is the new position
    }
}

TEST_F(DCTest, FillRectLeavesOutRightAndBottomEdgesAndColoursAreExact)
{
    CBrush brush(RGB(10, 20, 200)); // red in the low byte: not qRgb order
    m_mem.FillRect(CRect {5, 6, 15, 9}, &brush);
    const QImage image = Image();
    EXPECT_EQ(InkBox(image, image.rect(), qRgb(255, 255, 255)), QRect(5, 6, 10, 3));
    EXPECT_EQ(image.pixel(5, 6), qRgb(10, 20, 200));
    EXPECT_EQ(m_mem.GetPixel(14, 8), RGB(10, 20, 200));
    EXPECT_EQ(m_mem.GetPixel(15, 8), RGB(255, 255, 255));
    EXPECT_EQ(m_mem.GetPixel(60, 0), static_cast<COLORREF>(-1));
    // An inverted rectangle fills nothing.
    m_mem.FillRect(CRect {30, 30, 20, 20}, &brush);
    EXPECT_EQ(m_mem.GetPixel(25, 25), RGB(255, 255, 255));
}

TEST_F(DCTest, TextOutPutsTheCellTopLeftAtThePointOnTheBackgroundColour)
{
    m_mem.SetBkColor(RGB(255, 0, 0));
    EXPECT_TRUE(m_mem.TextOut(10, 5, "800"));
    const QImage image = Image();
    // The cell: opaque background from the point down by the font's height.
    QRect cell;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0))
                cell |= QRect(x, y, 1, 1);
    EXPECT_EQ(cell.topLeft(), QPoint(10, 5));
    EXPECT_GE(cell.height(), 12);
    EXPECT_LE(cell.height(), 16);
    // Black glyphs inside the cell, and nothing outside it.
    const QRect ink = InkBox(image, cell, qRgb(255, 0, 0));
    EXPECT_TRUE(cell.contains(ink));
    EXPECT_GT(ink.width(), 10);
    EXPECT_EQ(InkBox(image, QRect(0, 0, 60, 5), qRgb(255, 255, 255)), QRect());
    bool black = false;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            black = black || image.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_TRUE(black);
}

TEST_F(DCTest, WidthTwoPensCoverTheRowAboveAndTheColumnLeft)
{
    CPen pen(PS_SOLID, 2, RGB(0, 0, 255));
    m_mem.SelectObject(&pen);
    m_mem.MoveTo(20, 30);
    m_mem.LineTo(30, 30);
    m_mem.MoveTo(10, 30);
    m_mem.LineTo(10, 20);
    const QImage image = Image();
    EXPECT_EQ(InkBox(image, QRect(15, 25, 20, 10), qRgb(255, 255, 255)), QRect(20, 29, 10, 2));
    EXPECT_EQ(InkBox(image, QRect(5, 15, 10, 20), qRgb(255, 255, 255)), QRect(9, 20, 2, 10));
}

TEST_F(DCTest, BitBltCopiesTheBlockAtTheViewportOrigin)
{
    CBrush red(RGB(255, 0, 0));
    m_mem.FillRect(CRect {20, 10, 30, 20}, &red);
    CDC target;
    target.CreateCompatibleDC(&m_mem);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&target, 30, 30);
    target.SelectObject(&bitmap);
    target.SetViewportOrg(-15, -5);
    // Logical (15, 5) is device (0, 0) of the target.
    EXPECT_TRUE(target.BitBlt(15, 5, 30, 30, &m_mem, 15, 5, SRCCOPY));
    const QImage copied = Pixels(&target);
    EXPECT_EQ(copied.pixel(5, 5), qRgb(255, 0, 0)); // logical (20, 10)
    EXPECT_EQ(copied.pixel(4, 5), qRgb(255, 255, 255));
    EXPECT_EQ(copied.pixel(14, 14), qRgb(255, 0, 0)); // logical (29, 19)
    EXPECT_EQ(copied.pixel(15, 15), qRgb(255, 255, 255));
    CPoint p {0, 0};
    target.DPtoLP(&p);
    EXPECT_EQ(p, (CPoint {15, 5}));
    target.LPtoDP(&p);
    EXPECT_EQ(p, (CPoint {0, 0}));
}

// The same 80 x 50 picture drawn two ways at a pixel ratio: a painter surface on the image
// reference, and a memory surface over a bitmap of its own.
struct SurfacePair
{
    explicit SurfacePair(qreal ratio)
        : reference(Blank(ratio))
        , painterDC(&reference, false)
    {
        source.CreateCompatibleDC(&painterDC);
        if (bitmap.CreateCompatibleBitmap(&source, 80, 50))
            source.SelectObject(&bitmap);
    }
    static QImage Blank(qreal ratio)
    {
        QImage image(int(80 * ratio), int(50 * ratio), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        return image;
    }

    QImage reference;
    CDCPaintDevice painterDC;
    CDC source;
    CBitmap bitmap;
};

// A clip rectangle limits the memory surface's own pixel writing (fills, lines, sticks with
// their cleared block) exactly as QPainter's clip limits the painter, at 1 and 2 device pixels
// per unit and with a viewport origin; nothing outside it changes, and ClearClip lifts it.
TEST(DCFastPath, ClipRectangleLimitsEveryOperationAsThePaintersClip)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        SurfacePair surfaces(ratio);
        ASSERT_TRUE(surfaces.painterDC.IsValid());
        ASSERT_TRUE(surfaces.bitmap.IsCreated());
        const QImage& reference = surfaces.reference;
        CDCPaintDevice& painterDC = surfaces.painterDC;
        CDC& source = surfaces.source;

        CPen pens[] = {{PS_SOLID, 1, RGB(50, 10, 100)}, {PS_SOLID, 1, RGB(80, 80, 220)}};
        std::vector<std::uint16_t> heights(70);
        std::vector<CPen*> stickPens(70);
        for (std::size_t i = 0; i < heights.size(); ++i) {
            heights[i] = std::uint16_t((i * 13) % 45);
            stickPens[i] = &pens[i % 3 == 0 ? 1 : 0];
        }
        const QRgb outside = qRgb(255, 255, 255);
        for (CDC* pDC : {static_cast<CDC*>(&painterDC), &source}) {
            CBrush white(RGB(255, 255, 255));
            CBrush back(kBackground);
            pDC->FillRect(CRect {0, 0, 80, 50}, &white);
            pDC->SetViewportOrg(-3, 2);
            pDC->IntersectClipRect(CRect {5, 4, 70, 40});
            pDC->IntersectClipRect(CRect {8, -10, 60, 31}); // the two meet in (8, 4)-(60, 31)
            pDC->FillRect(CRect {-10, -10, 30, 100}, &back);
            const CRect block {30, 0, 90, 44};
            pDC->DrawSticks(
                2, 44, heights.data(), stickPens.data(), int(heights.size()), &back, &block);
            pDC->SelectObject(&pens[1]);
            pDC->MoveTo(0, 20);
            pDC->LineTo(100, 20);
            pDC->ClearClip();
            CBrush red(RGB(255, 0, 0));
            pDC->FillRect(CRect {70, 40, 75, 45}, &red); // outside the clip, after it is lifted
            pDC->SetViewportOrg(0, 0);
        }
        painterDC.DeleteDC();
        const QImage pixels = Pixels(&source);
        EXPECT_TRUE(pixels == reference);
        // Device-independent (5, 6)-(57, 33) is the clip; (67, 42)-(72, 47) the lifted fill.
        const QRect inside(5, 6, 52, 27);
        const QRect later(67, 42, 5, 5);
        int nOutsideChanged = 0;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 80; ++x) {
                if (!inside.contains(x, y) && !later.contains(x, y))
                    nOutsideChanged += source.GetPixel(x, y) != RGB(255, 255, 255);
            }
        }
        EXPECT_EQ(nOutsideChanged, 0);
        EXPECT_EQ(source.GetPixel(69, 44), RGB(255, 0, 0));
        EXPECT_NE(InkBox(pixels, QRect(QPoint(0, 0), pixels.size()), outside), QRect());
    }
}

// The memory surface's own pixel writing against QPainter, at 1 and 2 device pixels per unit,
// with lines and fills that run off every edge.
TEST(DCFastPath, GivesThePixelsOfThePainterAtEveryPixelRatio)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        SurfacePair surfaces(ratio);
        ASSERT_TRUE(surfaces.painterDC.IsValid());
        ASSERT_TRUE(surfaces.bitmap.IsCreated());
        const QImage& reference = surfaces.reference;
        CDCPaintDevice& painterDC = surfaces.painterDC;
        CDC& source = surfaces.source;
        CBitmap& bitmap = surfaces.bitmap;
        EXPECT_EQ(bitmap.GetSize(), (CSize {80, 50}));
        EXPECT_EQ(Pixels(&source).size(), reference.size());

        CPen pens[] = {{PS_SOLID, 1, RGB(50, 10, 100)}, {PS_SOLID, 1, RGB(80, 80, 220)}};
        for (CDC* pDC : {static_cast<CDC*>(&painterDC), &source}) {
            CBrush back(kBackground);
            pDC->FillRect(CRect {-10, -10, 100, 100}, &back);
            for (int x = -3; x < 85; x += 3) {
                pDC->MoveTo(x, 45);
                pDC->SelectObject(&pens[(x / 3) % 2 == 0 ? 0 : 1]);
                pDC->LineTo(x, 45 - (x * 7) % 60);
            }
            pDC->MoveTo(-5, 2);
            pDC->LineTo(90, 2);
            pDC->MoveTo(70, 60);
            pDC->LineTo(70, -4);
        }
        painterDC.DeleteDC();
        EXPECT_TRUE(Pixels(&source) == reference);
        if (ratio == 2.0) { // one logical unit is a 2 x 2 block
            EXPECT_EQ(Pixels(&source).pixel(140, 2), Pixels(&source).pixel(141, 3));
            EXPECT_EQ(Pixels(&source).pixel(140, 2), ToRgb(RGB(50, 10, 100)));
        }
    }
}

// A surface's pixels before a stick drawing: background with a few coloured blocks, so that
// what the sticks must leave alone is not all one colour.
void FillPattern(CDC& dc)
{
    CBrush back(kBackground);
    dc.FillRect(CRect {-10, -10, 200, 200}, &back);
    CBrush red(RGB(200, 0, 0));
    CBrush green(RGB(0, 200, 0));
    for (int i = 0; i < 6; ++i)
        dc.FillRect(CRect {i * 13, i * 7, i * 13 + 9, i * 7 + 11}, i % 2 ? &green : &red);
}

// The sticks' row-by-row writing against the line-by-line drawing it replaces, on a memory
// surface and on a painter over an image (a picture file's), at 1 and 2 pixels per unit, with
// lines off every edge, skipped lines and the background cleared in the same pass.
TEST(DCSticks, GiveThePixelsOfLineByLineDrawing)
{
    struct Case
    {
        const char* pszName;
        int x0;
        int nBaseline;
        CPoint origin;
        bool bAllTall;
        bool bSkipSome;
        CRect clear; // empty: no clearing
    };
    const Case cases[] = {
        {"random heights", 3, 40, {0, 0}, false, false, {}},
        {"all at the top", 3, 40, {0, 0}, true, false, {}},
        {"some skipped", 3, 40, {0, 0}, false, true, {}},
        {"off every edge", -4, 55, {-3, -6}, false, true, {}},
        {"cleared block", 5, 44, {0, 0}, false, false, {5, 4, 80, 44}},
        {"cleared, all tall", 5, 44, {2, 1}, true, false, {0, 6, 200, 44}},
        {"cleared, skipped", 5, 44, {0, 0}, false, true, {5, 4, 95, 44}},
        {"cleared across part", 5, 40, {0, 0}, false, true, {20, 10, 60, 48}},
        {"cleared off the edges", -4, 40, {-3, -6}, false, false, {-10, -10, 200, 45}},
    };
    CPen pens[] = {{PS_SOLID, 1, RGB(50, 10, 100)}, {PS_SOLID, 1, RGB(120, 120, 160)},
        {PS_SOLID, 1, RGB(80, 80, 220)}};
    CBrush clear(kBackground);
    std::mt19937 random(3);
    for (const qreal ratio : {1.0, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.pszName << ", ratio " << ratio);
            const int nCount = 90;
            std::vector<std::uint16_t> heights(nCount);
            std::vector<CPen*> linePens(nCount);
            std::uniform_int_distribution<int> height(0, 60);
            for (int i = 0; i < nCount; ++i) {
                heights[std::size_t(i)] = std::uint16_t(c.bAllTall ? 60 : height(random));
                linePens[std::size_t(i)] = c.bSkipSome && i % 7 == 2 ? nullptr : &pens[i % 3];
            }
            heights[10] = 0;

            QImage picture(int(80 * ratio), int(50 * ratio), QImage::Format_RGB32);
            picture.setDevicePixelRatio(ratio);
            CDCPaintDevice pictureDC(&picture, CDCPaintDevice::Target::Picture);
            ASSERT_TRUE(pictureDC.IsValid());
            CDC reference;
            reference.CreateCompatibleDC(&pictureDC);
            CBitmap referenceBitmap;
            referenceBitmap.CreateCompatibleBitmap(&reference, 80, 50);
            reference.SelectObject(&referenceBitmap);
            CDC memory;
            memory.CreateCompatibleDC(&pictureDC);
            CBitmap memoryBitmap;
            memoryBitmap.CreateCompatibleBitmap(&memory, 80, 50);
            memory.SelectObject(&memoryBitmap);
            ASSERT_EQ(Pixels(&memory).size(), picture.size());
            for (CDC* pDC : {&reference, &memory, static_cast<CDC*>(&pictureDC)}) {
                pDC->SetViewportOrg(c.origin.x, c.origin.y);
                FillPattern(*pDC);
            }

            // The reference: the fill, then each line on its own.
            const bool bClear = c.clear.right > c.clear.left;
            if (bClear)
                reference.FillRect(c.clear, &clear);
            for (int i = 0; i < nCount; ++i) {
                CPen* pPen = linePens[std::size_t(i)];
                if (!pPen)
                    continue;
                const int x = c.x0 + i;
                const int h = heights[std::size_t(i)];
                reference.MoveTo(x, c.nBaseline);
                reference.SelectObject(pPen);
                reference.LineTo(x, c.nBaseline - h);
            }
            for (CDC* pDC : {&memory, static_cast<CDC*>(&pictureDC)}) {
                pDC->MoveTo(7, 8);
                pDC->DrawSticks(c.x0, c.nBaseline, heights.data(), linePens.data(), nCount,
                    bClear ? &clear : nullptr, bClear ? &c.clear : nullptr);
                EXPECT_EQ(pDC->MoveTo(0, 0), (CPoint {7, 8})); // the position is kept
            }
            pictureDC.DeleteDC();
            EXPECT_TRUE(Pixels(&memory) == Pixels(&reference));
            EXPECT_TRUE(picture == Pixels(&reference));
        }
    }
}

// The two builds of the stick rows' inner loop give the same row, including the columns past
// the last whole step of four or eight and lines that begin on the row itself.
TEST(DCSticks, BothBuildsOfTheRowLoopAgree)
{
    if (!AfxCpuHasAvx2())
        GTEST_SKIP() << "this CPU has no AVX2";
    std::mt19937 random(5);
    std::uniform_int_distribution<int> top(0, 12);
    for (const std::size_t nColumns :
        {std::size_t(1), std::size_t(7), std::size_t(8), std::size_t(13), std::size_t(67)}) {
        SCOPED_TRACE(testing::Message() << nColumns << " columns");
        std::vector<int> tops(nColumns);
        std::vector<QRgb> colours(nColumns);
        for (std::size_t k = 0; k < nColumns; ++k) {
            tops[k] = top(random);
            colours[k] = qRgb(int(k), 10, 100);
        }
        for (int y = 0; y < 12; ++y) {
            std::vector<QRgb> four(nColumns, 0);
            std::vector<QRgb> eight(nColumns, 1);
            AfxSelectNewRow(four.data(), tops.data(), colours.data(), qRgb(9, 9, 9), y, nColumns);
            AfxSelectNewRowAvx2(
                eight.data(), tops.data(), colours.data(), qRgb(9, 9, 9), y, nColumns);
            EXPECT_EQ(four, eight) << "row " << y;
            for (std::size_t k = 0; k < nColumns; ++k)
                EXPECT_EQ(four[k], y >= tops[k] ? colours[k] : qRgb(9, 9, 9));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The SVG writer

struct SvgDocument
{
    QString fontFamily;
    QStringList texts;
    QStringList paths;
};

// The document as an XML parser reads it; it must be well-formed.
SvgDocument ParseSvg(const CString& svg)
{
    SvgDocument document;
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("svg"))
            document.fontFamily = xml.attributes().value(QLatin1String("font-family")).toString();
        else if (xml.name() == QLatin1String("text"))
            document.texts << xml.readElementText();
        else if (xml.name() == QLatin1String("path"))
            document.paths << xml.attributes().value(QLatin1String("d")).toString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << svg;
    return document;
}

TEST(SvgWriterTest, TextIsEscapedAndTheDocumentStaysWellFormed)
{
    struct Case
    {
        const char* pszName;
        CString text;
        QString expected;
    };
    const QChar bad(0xFFFD);
    const Case cases[] = {
        {"markup", "a & b < c > d \"e\" 'f' ]]> &amp;", "a & b < c > d \"e\" 'f' ]]> &amp;"},
        {"utf8",
            "Gr\xC3\xB6\xC3\x9F"
            "e \xC2\xB5V \xE2\x80\x93 \xE6\x97\xA5 \xF0\x9F\x98\x80",
            QString::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                              "e \xC2\xB5V \xE2\x80\x93 \xE6\x97\xA5 "
                              "\xF0\x9F\x98\x80")},
        // One replacement for each byte that does not begin a well-formed sequence: a stray
        // byte, an overlong form, a surrogate, a sequence cut short at the end.
        {"not utf8",
            "a\xFF"
            "b\xC0\x80"
            "c\xED\xA0\x80"
            "d\xE2\x82",
            QString("a") + bad + "b" + bad + bad + "c" + bad + bad + bad + "d" + bad + bad},
        {"controls",
            CString("t\tx\x01y\x1F"
                    "z\0!",
                9),
            QString("t\tx") + bad + "y" + bad + "z" + bad + "!"},
        {"padding", "RMS[1 to 2] = 3.00      ", "RMS[1 to 2] = 3.00      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CSvgWriter writer(40, 30, "Fam'ily & \"Co\"; \\x", 12);
        writer.Text(1, 2, c.text, RGB(1, 2, 3), RGB(4, 5, 6));
        const SvgDocument document = ParseSvg(writer.Finish());
        EXPECT_EQ(document.texts, QStringList {c.expected});
        EXPECT_EQ(document.fontFamily, QStringLiteral("'Family & Co x', sans-serif"));
    }
    // An empty text draws nothing.
    CSvgWriter writer(40, 30, "", 12);
    writer.Text(1, 2, "", RGB(1, 2, 3), RGB(4, 5, 6));
    const SvgDocument document = ParseSvg(writer.Finish());
    EXPECT_TRUE(document.texts.isEmpty());
    EXPECT_EQ(document.fontFamily, QStringLiteral("sans-serif"));
}

TEST(SvgWriterTest, LinesOfOneColourAndWidthInARowShareAPath)
{
    CSvgWriter writer(40, 30, "Sans", 12);
    writer.Line(-1.5, 0.5, 2, -3, RGB(1, 2, 3), 1);
    writer.Line(0.25, 1e-3, 10.5, 1024.5, RGB(1, 2, 3), 1);
    writer.Line(1, 1, 2, 2, RGB(1, 2, 3), 2);
    writer.Line(3, 3, 4, 4, RGB(9, 9, 9), 2);
    writer.FillRect(0, 0, 1, 1, RGB(0, 0, 0));
    writer.Line(5, 5, 6, 6, RGB(9, 9, 9), 2);
    const SvgDocument document = ParseSvg(writer.Finish());
    EXPECT_EQ(document.paths,
        (QStringList {
            "M-1.5,0.5L2,-3 M0.25,0.001L10.5,1024.5", "M1,1L2,2", "M3,3L4,4", "M5,5L6,6"}));
}

// The SVG surface puts a one-unit line along the middle of the pixels a raster line covers
// (end point left out, so a line running up or left is one unit further on), the sticks one
// path per pen in the order the pens first appear after the cleared block, and reports the
// document's area in logical units; every point is moved by the viewport origin.
TEST(SvgSurfaceTest, LinesAndSticksLieOnTheRasterPixels)
{
    CSvgWriter writer(40, 30, "Sans", 12);
    CString svg;
    {
        CDCSvg dc(writer, CSize {40, 30});
        EXPECT_TRUE(dc.IsPicture());
        EXPECT_TRUE(dc.IsVectorDevice());
        dc.SetViewportOrg(2, 3);
        CRect box;
        ASSERT_TRUE(dc.GetClipBox(&box));
        EXPECT_EQ(box, (CRect {-2, -3, 38, 27}));
        CPen thin(PS_SOLID, 1, RGB(1, 2, 3));
        dc.SelectObject(&thin);
        dc.MoveTo(10, 30);
        EXPECT_TRUE(dc.LineTo(10, 20)); // up
        dc.MoveTo(30, 8);
        EXPECT_TRUE(dc.LineTo(20, 8)); // left
        dc.MoveTo(20, 5);
        EXPECT_TRUE(dc.LineTo(30, 5)); // right
        EXPECT_TRUE(dc.LineTo(30, 5)); // no length: nothing
        CPen a(PS_SOLID, 1, RGB(10, 0, 0));
        CPen b(PS_SOLID, 1, RGB(20, 0, 0));
        const std::uint16_t heights[] = {3, 0, 2, 4, 1};
        CPen* const pens[] = {&a, &b, &a, nullptr, &b};
        CBrush clear(kBackground);
        const CRect block {5, 0, 10, 11};
        dc.MoveTo(7, 7);
        dc.DrawSticks(5, 10, heights, pens, 5, &clear, &block);
        EXPECT_EQ(dc.MoveTo(0, 0), (CPoint {7, 7}));
        svg = writer.Finish();
    }
    const SvgDocument document = ParseSvg(svg);
    EXPECT_EQ(document.paths,
        (QStringList {"M12.5,34L12.5,24 M33,11.5L23,11.5 M22,8.5L32,8.5",
            "M7.5,14L7.5,11 M9.5,14L9.5,12", "M11.5,14L11.5,13"}));
    EXPECT_EQ(QString::fromStdString(svg).count("<rect"), 1);
}

} // namespace

// The export dialog's preview shows a figure far smaller than it is: 100 sticks a third of a
// preview pixel wide are each drawn dark, not as a faint grey, and a line wider than a pixel
// keeps its width.
TEST(FigurePreview, DrawsSticksThinnerThanAPixelInTheirColour)
{
    FigureScene scene;
    scene.width = scene.widthPt = 252;
    scene.height = scene.heightPt = 168;
    scene.background = RGB(255, 255, 255);
    for (int i = 0; i < 100; ++i) {
        const double x = 20 + 2.2 * i;
        scene.lines.push_back({x, 150, x, 30, 0.2, RGB(0, 0, 0)});
    }
    scene.lines.push_back({240, 150, 240, 30, 3, RGB(0, 0, 0)});
    const QImage image = AfxFigurePreviewImage(scene, 420);
    ASSERT_EQ(image.width(), 420);
    const double scale = 420.0 / 252;
    const auto darkest = [&](int column) {
        int nDarkest = 255;
        for (int y = int(40 * scale); y < int(140 * scale); ++y)
            nDarkest = std::min(nDarkest, qGray(image.pixel(column, y)));
        return nDarkest;
    };
    for (int i = 0; i < 100; ++i) {
        const int column = int(std::floor((20 + 2.2 * i) * scale));
        EXPECT_LT(std::min({darkest(column - 1), darkest(column), darkest(column + 1)}), 64)
            << "stick " << i;
    }
    int nWide = 0;
    for (int x = int(236 * scale); x < int(244 * scale); ++x)
        nWide += darkest(x) < 64;
    EXPECT_GE(nWide, 4);
}
