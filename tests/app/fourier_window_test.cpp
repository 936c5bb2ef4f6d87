// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestSupport.h"
#include "app/TavinApp.h"
#include "document/TavinDoc.h"
#include "frames/MainFrame.h"
#include "framework/BusyWork.h"
#include "res/Resource.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

std::vector<std::uint16_t> SamplesOf(const CTavinDoc& doc)
{
    return {doc.GetSamples(), doc.GetSamples() + doc.GetCount()};
}

// The application in this process with the window's busy runner, as the program runs it.
class FourierWindowTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_oldRunner = AfxSetBusyRunner(AfxWindowBusyRunner());
        m_pApp = std::make_unique<CTavinApp>();
        m_pApp->SetArguments({});
        ASSERT_TRUE(m_pApp->InitInstance());
        QApplication::setActiveWindow(Window());
        Idle();
        ASSERT_NE(ActiveDoc(), nullptr);
    }
    void TearDown() override
    {
        AfxSetBusyRunner(m_oldRunner);
        AppFixture::TearDown();
    }

    // A deliberately slow input in the active document: n samples of 977 but the first,
    // 977 + n, so that every bin is exactly 1 and is computed term by term (n^2 terms).
    CTavinDoc* SlowSource(int n)
    {
        std::vector<std::uint16_t> samples(static_cast<std::size_t>(n), 977);
        samples[0] = static_cast<std::uint16_t>(977 + n);
        CTavinDoc* pDoc = ActiveDoc();
        pDoc->SetSamples(samples.data(), static_cast<std::uint16_t>(n));
        pDoc->UpdateAllViews(nullptr);
        Frame()->OnIdleUpdateCmdUI(); // the tool bar's Fourier button follows
        return pDoc;
    }

    // Runs action while a 5 ms timer calls onTick; the number of ticks.
    static int WhileTicking(
        const std::function<void()>& action, const std::function<void()>& onTick)
    {
        int ticks = 0;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            onTick();
        });
        timer.start();
        action();
        timer.stop();
        return ticks;
    }

    static QProgressDialog* VisibleProgressDialog()
    {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            auto* pDialog = qobject_cast<QProgressDialog*>(pWidget);
            if (pDialog && pDialog->isVisible())
                return pDialog;
        }
        return nullptr;
    }

    AfxBusyRunner m_oldRunner;
};

// The window's timers run while the spectrum computes, under a wait cursor, and the spectrum is
// the one computed at once, as a batch run computes it.
TEST_F(FourierWindowTest, TimersRunWhileTheSpectrumComputesAndItIsTheSame)
{
    CTavinDoc* pSource = SlowSource(3000);
    bool bWaitCursor = false;
    const int ticks = WhileTicking([&] { ButtonAction(ID_CALC_FOURIER)->trigger(); },
        [&] { bWaitCursor = bWaitCursor || QApplication::overrideCursor(); });
    EXPECT_GE(ticks, 2);
    EXPECT_TRUE(bWaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    CTavinDoc* pThreaded = ActiveDoc();
    ASSERT_NE(pThreaded, pSource);
    ASSERT_EQ(Documents().size(), 2u);

    AfxSetBusyRunner({});
    pSource->OnCmdMsg(ID_CALC_FOURIER, nullptr);
    ASSERT_EQ(Documents().size(), 3u);
    const auto* pAtOnce = dynamic_cast<CTavinDoc*>(Documents().back());
    ASSERT_NE(pAtOnce, nullptr);
    EXPECT_EQ(SamplesOf(*pThreaded), SamplesOf(*pAtOnce));
    // Every bin is 1, or a hair below it after the arithmetic's roundings.
    EXPECT_LE(pThreaded->GetMax(), 1);
    EXPECT_EQ(pThreaded->GetCount(), 3000);
}

// A long computation shows its dialog after a moment; Cancel stops it, and nothing opens.
TEST_F(FourierWindowTest, CancelInTheProgressDialogOpensNothing)
{
    CTavinDoc* pSource = SlowSource(20000);
    const std::vector<std::uint16_t> before = SamplesOf(*pSource);
    QString label;
    WhileTicking([&] { ButtonAction(ID_CALC_FOURIER)->trigger(); },
        [&] {
            QProgressDialog* pDialog = VisibleProgressDialog();
            if (!pDialog || !label.isEmpty())
                return;
            label = pDialog->labelText();
            QPushButton* pCancel = pDialog->findChild<QPushButton*>();
            ASSERT_NE(pCancel, nullptr);
            QTest::mouseClick(pCancel, Qt::LeftButton);
        });
    EXPECT_TRUE(label.startsWith("Computing the spectrum of ")) << label.toStdString();
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_EQ(ActiveDoc(), pSource);
    EXPECT_EQ(SamplesOf(*pSource), before);
    EXPECT_EQ(VisibleProgressDialog(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The source's window closed while its spectrum computes: the command opens nothing and
// touches nothing of the closed document.
TEST_F(FourierWindowTest, ClosingTheSourceMeanwhileOpensNothing)
{
    CTavinDoc* pSource = SlowSource(8000);
    QMdiSubWindow* pWindow = Area()->activeSubWindow();
    ASSERT_NE(pWindow, nullptr);
    bool bClosed = false;
    CTavinDoc* pSpectrum = nullptr;
    WhileTicking([&] { pSpectrum = pSource->OpenSpectrumDocument(); },
        [&] {
            if (!bClosed && VisibleProgressDialog()) {
                bClosed = true;
                pWindow->close();
            }
        });
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(pSpectrum, nullptr);
    Idle();
    EXPECT_TRUE(Documents().empty());
}

// The application told to leave its loops while the spectrum computes (as the main window's
// last close does, through QCoreApplication::exit), before the dialog shows and while it shows:
// the computation stops, nothing opens, and the command returns.
TEST_F(FourierWindowTest, QuittingMeanwhileStopsAndOpensNothing)
{
    for (const bool bWithDialog : {false, true}) {
        SCOPED_TRACE(bWithDialog ? "while the dialog shows" : "before the dialog shows");
        CTavinDoc* pSource = SlowSource(20000);
        bool bQuit = false;
        WhileTicking([&] { ButtonAction(ID_CALC_FOURIER)->trigger(); },
            [&] {
                if (!bQuit && (!bWithDialog || VisibleProgressDialog())) {
                    bQuit = true;
                    QCoreApplication::exit(0);
                }
            });
        EXPECT_TRUE(bQuit);
        EXPECT_EQ(Documents().size(), 1u);
        EXPECT_EQ(ActiveDoc(), pSource);
        EXPECT_EQ(VisibleProgressDialog(), nullptr);
        // A main loop started and ended again lets later loops run.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
}

} // namespace
