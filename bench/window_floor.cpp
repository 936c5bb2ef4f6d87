// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor of the window's memory (bench/batch_vs_numpy.sh): a bare Qt 6 QMainWindow with
// menus, a tool bar, a status bar and a QMdiArea whose one maximised window shows the sample
// file's sticks in a scroll area, painted straight into Qt's own back buffer. It stays open
// until it is ended, as the program's window does.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace {

class PlotArea : public QAbstractScrollArea
{
public:
    // The maximum is taken from the member, not from the parameter, which has been moved from by
    // then. An empty list has no largest element to dereference, hence the 0.
    explicit PlotArea(std::vector<int> samples)
        : m_samples(std::move(samples))
        , m_nMax(m_samples.empty() ? 0 : *std::max_element(m_samples.begin(), m_samples.end()))
    {
    }

protected:
    // The ranges depend on the viewport's size, so they are worked out again at each resize. When
    // the plot fits, the range is 0 to 0 and there is nothing to scroll.
    void resizeEvent(QResizeEvent*) override
    {
        // 1023 samples with a maximum of 2000 make an extent of 1163 by 2140; a viewport 1000 wide
        // then scrolls horizontally from 0 to 163.
        const QSize extent(int(m_samples.size()) + 140, m_nMax + 140);
        horizontalScrollBar()->setRange(0, std::max(0, extent.width() - viewport()->width()));
        verticalScrollBar()->setRange(0, std::max(0, extent.height() - viewport()->height()));
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), QColor(222, 225, 245));
        // Only after the background is filled: the fill is in viewport coordinates and must cover
        // all that is visible, while what follows is in plot coordinates and moves with the scroll
        // bars.
        painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        // The largest sample's stick ends at y = 40 whatever its value: a maximum of 2000 puts the
        // baseline at 2040.
        const int nBaseline = m_nMax + 40;
        painter.setPen(QPen(QColor(50, 0, 60), 2));
        painter.drawLine(100, nBaseline + 1, int(m_samples.size()) + 110, nBaseline + 1);
        painter.drawLine(100, nBaseline + 1, 100, nBaseline - m_nMax - 10);
        painter.drawText(90 - 48, 28, QString::number(m_nMax));
        painter.setPen(QColor(0, 0, 255));
        for (std::size_t i = 0; i < m_samples.size(); ++i)
            painter.drawLine(int(i) + 101, nBaseline, int(i) + 101, nBaseline - m_samples[i]);
        painter.drawText(121, nBaseline + 26, QStringLiteral("Value[3] = 1203.00"));
    }

private:
    // Must stay declared before m_nMax, whose initialiser reads it.
    std::vector<int> m_samples;
    int m_nMax = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::vector<int> samples;
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly)) {
            // Reading stops after 1023 lines, and values are held to 0 to 2000, which bounds the
            // plot's extent: 2500 becomes 2000, -3 becomes 0, and so does a line that is not a
            // number.
            while (!file.atEnd() && samples.size() < 1023)
                samples.push_back(std::clamp(file.readLine().trimmed().toInt(), 0, 2000));
        }
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Sorvel - sweep.csv"));
    for (const char* title : {"&File", "&View", "&Window", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("&Open"));
    QToolBar* pToolBar = window.addToolBar(QStringLiteral("Standard"));
    for (const char* name : {"New", "Open", "Print", "Fourier", "About"})
        pToolBar->addAction(QString::fromLatin1(name));
    window.statusBar()->addWidget(new QLabel(QStringLiteral("Ready")), 1);
    for (const char* indicator : {"CAP", "NUM", "SCRL"})
        window.statusBar()->addPermanentWidget(new QLabel(QString::fromLatin1(indicator)));
    auto* pArea = new QMdiArea;
    window.setCentralWidget(pArea);
    // The area wraps the plot in a subwindow and owns both from here on.
    QMdiSubWindow* pChild = pArea->addSubWindow(new PlotArea(std::move(samples)));
    pChild->setWindowTitle(QStringLiteral("sweep.csv"));
    pChild->showMaximized();
    // Without a screen the window keeps its default size. An available 1920 by 1080 gives 1440 by
    // 810.
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        window.resize(pScreen->availableSize() * 3 / 4);
    window.show();
    return app.exec();
}
