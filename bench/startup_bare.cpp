// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick of the start-up benchmark: a bare Qt 6 QMainWindow with the program's menus
// and a status bar, reading the same sample file and painting its sticks in a scroll area,
// ending once they are on screen (see FirstPaintProbe.h).
#include "FirstPaintProbe.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>

#include <vector>

namespace {

// Draws one vertical line per sample, one pixel apart, at fixed viewport positions. The class sets
// no scroll range and applies no scroll offset, so sticks beyond the viewport are simply cut off.
class PlotArea : public QAbstractScrollArea
{
public:
    explicit PlotArea(std::vector<int> samples)
        : m_samples(std::move(samples))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A scroll area's paint events are those of its viewport, so the painter must be opened on
        // the viewport and not on the area itself.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), QColor(222, 225, 245));
        // Starting from 0 keeps the baseline at y = 40 when there are no samples.
        int nMax = 0;
        for (int v : m_samples)
            nMax = std::max(nMax, v);
        // With samples 3 and 7 the baseline is y = 47: the first stick runs at x = 101 up to 44,
        // the second at x = 102 up to 40.
        for (std::size_t i = 0; i < m_samples.size(); ++i)
            painter.drawLine(int(i) + 101, nMax + 40, int(i) + 101, nMax + 40 - m_samples[i]);
    }

private:
    std::vector<int> m_samples;
};

// An item with no characters becomes a separator. The text after a tab is only shown in the
// shortcut column; it binds no key.
void AddMenu(QMenuBar* pBar, const char* title, std::initializer_list<const char*> items)
{
    QMenu* pMenu = pBar->addMenu(QString::fromLatin1(title));
    for (const char* item : items) {
        if (*item)
            pMenu->addAction(QString::fromLatin1(item));
        else
            pMenu->addSeparator();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::vector<int> samples;
    // Without an argument, or when the file does not open, the samples stay empty and the window
    // still comes up with a blank plot.
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly)) {
            // A line that is not a number converts to 0, so it still takes its place on the x
            // axis.
            while (!file.atEnd())
                samples.push_back(file.readLine().trimmed().toInt());
        }
    }
    QMainWindow window;
    window.setWindowTitle("Sorvel - sweep.csv");
    QMenuBar* pBar = window.menuBar();
    AddMenu(pBar, "&File",
        {"&New\tCtrl+N", "&Open...\tCtrl+O", "&Close", "", "&Print...\tCtrl+P", "Print Pre&view",
            "P&rint Setup...", "", "Recent File", "", "E&xit"});
    AddMenu(pBar, "&View",
        {"&Toolbar", "&Status Bar", "", "Select Single", "Select Range", "", "Average", "RMS",
            "Fourier"});
    AddMenu(pBar, "&Window", {"&New Window", "&Cascade", "&Tile", "&Arrange Icons"});
    AddMenu(pBar, "&Help", {"&About Sorvel"});
    window.statusBar()->addWidget(new QLabel("Ready"), 1);
    for (const char* indicator : {"CAP", "NUM", "SCRL"})
        window.statusBar()->addPermanentWidget(new QLabel(indicator));
    window.setCentralWidget(new PlotArea(std::move(samples)));
    window.resize(1050, 750);
    window.show();
    return app.exec();
}
