// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A plot view in its own scrolling window on the offscreen platform, for the view tests: the
// window sized to a client area, real mouse events on its viewport, and the pixels of its back
// buffer and of what it shows.

#include "SurfacePixels.h"
#include "document/TavinDoc.h"
#include "framework/Bitmap.h"
#include "framework/DC.h"
#include "framework/qt/ScrollArea.h"
#include "framework/qt/ViewHost.h"
#include "view/TavinView.h"

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

class PlotWindow
{
public:
    // pView, if given, is a new view the window takes.
    PlotWindow(CTavinDoc& doc, QSize client, CTavinView* pView = nullptr)
    {
        m_pView = pView ? pView : new CTavinView;
        doc.AddView(m_pView);
        m_pArea = static_cast<CScrollArea*>(AfxCreateViewWindow(m_pView, nullptr));
        m_pArea->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pArea));
        m_pView->OnInitialUpdate();
        SetClient(client);
        Paint();
    }
    ~PlotWindow() { delete m_pArea; }
    PlotWindow(const PlotWindow&) = delete;
    PlotWindow& operator=(const PlotWindow&) = delete;

    CTavinView& View() const { return *m_pView; }
    CScrollArea* Area() const { return m_pArea; }
    QWidget* Viewport() const { return m_pArea->viewport(); }

    // Resizes the window until its viewport (the client area) is client.
    void SetClient(QSize client)
    {
        for (int i = 0; i < 5 && Viewport()->size() != client; ++i) {
            m_pArea->resize(m_pArea->size() + client - Viewport()->size());
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(Viewport()->size(), client);
    }
    void Paint() { Viewport()->repaint(); }
    // Paints what is pending, as the event loop does.
    void Flush() { QCoreApplication::processEvents(); }
    // What the window shows now, as painted so far (the offscreen screen's copy of it).
    QImage Shown() const { return m_pArea->screen()->grabWindow(m_pArea->winId()).toImage(); }
    // The back buffer's picture once every row has been shown: the window scrolls through
    // the plot and back, and the drawn part of the buffer is returned (every row the window
    // can show, as wide as the layers reach).
    QImage Buffer()
    {
        const CPoint kept = m_pView->GetScrollPosition();
        const int nStep = std::max(1, Viewport()->height());
        const int nEnd = m_pView->GetTotalSize().cy;
        for (int y = 0; y < nEnd; y += nStep) {
            m_pView->ScrollToPosition({kept.x, y});
            Paint();
        }
        m_pView->ScrollToPosition(kept);
        Paint();
        const CRect drawn = m_pView->GetBackBuffer().GetDrawnRect();
        EXPECT_EQ(drawn.top, 0);
        const QImage image = Pixels(m_pView->GetBackBuffer().GetSurface());
        const qreal ratio = image.devicePixelRatio();
        return image.copy(0, 0, qRound(drawn.right * ratio), qRound(drawn.bottom * ratio));
    }
    // What the window shows.
    QImage Screen() const { return Viewport()->grab().toImage(); }
    // The strips that keep the axes in sight with the window scrolled to scroll.
    PlotAxes::Strips AxisStrips(CPoint scroll) const
    {
        return PlotAxes::StripsOf(m_pView->GetBackBuffer().GetGeometry(), scroll,
            {Viewport()->width(), Viewport()->height()});
    }
    // image, the window's size (what it shows, or the same block of its buffer), in RGB32 with
    // the pixels the axis strips cover at scroll black: the plot's own pixels.
    QImage OutsideAxisStrips(const QImage& image, CPoint scroll) const
    {
        QImage plot = image.convertToFormat(QImage::Format_RGB32);
        const PlotAxes::Strips strips = AxisStrips(scroll);
        const qreal ratio = plot.devicePixelRatio();
        const auto blacken = [&](QRect r) {
            const QRect device(qRound(r.x() * ratio), qRound(r.y() * ratio),
                qRound(r.width() * ratio), qRound(r.height() * ratio));
            for (int y = std::max(0, device.top());
                 y <= std::min(plot.height() - 1, device.bottom()); ++y)
                for (int x = std::max(0, device.left());
                     x <= std::min(plot.width() - 1, device.right()); ++x)
                    plot.setPixel(x, y, 0xFF000000u);
        };
        const int cw = Viewport()->width();
        const int ch = Viewport()->height();
        if (strips.bSample)
            blacken(QRect(0, strips.nSampleTop, cw, ch - strips.nSampleTop));
        if (strips.bValue)
            blacken(QRect(0, 0, PlotGeometry::kFirstSampleX, ch));
        return plot;
    }

    void Press(int x, int y = 100)
    {
        QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        Paint();
    }
    void Move(int x, int y = 100)
    {
        QTest::mouseMove(Viewport(), QPoint(x, y));
        Paint();
    }
    void Release(int x, int y = 100)
    {
        QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        Paint();
    }
    void Click(int x)
    {
        Press(x);
        Release(x);
    }

private:
    CTavinView* m_pView;
    CScrollArea* m_pArea;
};
