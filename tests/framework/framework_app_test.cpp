// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object and its dialogs: the run's exit status, the platform it asks for, Qt's
// messages, dialogs and message boxes.
#include "FrameworkQtFixture.h"
#include "framework/Dialog.h"
#include "framework/qt/QtMessageFilter.h"

#include <QFontMetrics>
#include <QLabel>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Qt's warnings stay off standard error; what a user must see reaches it, named.
TEST(QtMessageFilterTest, OnlyCriticalMessagesReachStandardError)
{
    QTemporaryDir dir;
    const QByteArray capture = QFile::encodeName(dir.filePath("stderr"));
    // Text already buffered goes out first; otherwise it would land in the capture file and spoil
    // the exact comparison below.
    std::fflush(stderr);
    const int nSaved = ::dup(2);
    const int nFile = ::open(capture.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(nFile, 0);
    ::dup2(nFile, 2);
    ::close(nFile);
    // Passing nullptr returns the handler in force and leaves Qt's own in place; the returned one
    // is put back at the end.
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    AfxInstallQtMessageFilter("Sorvel");
    qWarning("QPageSetupDialog: Cannot be used on non-native printers");
    qWarning("QPainter::begin(): Returned false");
    qDebug("a note for developers");
    qCritical("something the user must know");
    std::fflush(stderr);
    qInstallMessageHandler(previous);
    ::dup2(nSaved, 2);
    ::close(nSaved);
    QFile file(dir.filePath("stderr"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "Sorvel: something the user must know\n");
}

// An application whose start-up is given by the test.
class CScriptedApp : public CWinApp
{
public:
    explicit CScriptedApp(std::function<BOOL(CScriptedApp&)> init)
        : m_init(std::move(init))
    {
    }
    BOOL InitInstance() override { return m_init(*this); }

private:
    std::function<BOOL(CScriptedApp&)> m_init;
};

TEST_F(FrameworkQtTest, RunReturnsTheExitStatus)
{
    // The fixture's application goes first, since each case below makes and runs a CWinApp of its
    // own.
    m_pApp.reset();
    char name[] = "sorvel";
    char* argv[] = {name, nullptr};
    const struct
    {
        std::function<BOOL(CScriptedApp&)> init;
        int nExpected;
    } cases[] = {
        {[](CScriptedApp&) { return FALSE; }, 1},
        {[](CScriptedApp& app) {
             // Start-up returns FALSE as in the first case, but the code set here replaces the 1
             // that a bare FALSE gives.
             app.SetExitCode(0);
             return FALSE;
         },
            0},
        {[](CScriptedApp&) {
             // QCoreApplication::exit does nothing before the event loop runs, so a zero timer
             // delays it until Run is inside the loop.
             QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(3); });
             return TRUE;
         },
            3},
        {[](CScriptedApp& app) {
             // The loop ends when the main window closes; Run destroys it.
             auto* pFrame = new CMDIFrameWnd;
             if (!pFrame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW))
                 return FALSE;
             app.m_pMainWnd = pFrame;
             pFrame->ShowWindow(SW_SHOW);
             QTimer::singleShot(0, qApp, [&app] { app.OnAppExit(); });
             return TRUE;
         },
            0},
    };
    for (const auto& c : cases) {
        CScriptedApp app(c.init);
        EXPECT_EQ(app.Run(1, argv), c.nExpected);
        // The last case sets this pointer, so Run must clear it when the frame is destroyed.
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        EXPECT_EQ(app.GetAppName(), "Sorvel");
    }
}

// The platform decision is made from the arguments alone, before Qt is asked anything.
class COffscreenProbe : public CWinApp
{
public:
    using CWinApp::UseOffscreenPlatform;
};

TEST(WinAppTest, AsksForTheOffscreenPlatformWhenNothingWillShow)
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    COffscreenProbe app;
    const std::vector<CString> always[]
        = {{"--help"}, {"-h"}, {"run.csv", "--version"}, {"-v"}, {"--bogus"}};
    // Printing takes the real platform when there is a display, and goes offscreen when there is
    // none.
    const std::vector<CString> printing[] = {{"/p", "run.csv"}, {"--print-to=run.csv", "out.pdf"}};
    // The last list is a path ending in help, without a dash: a file to open, not a switch.
    const std::vector<CString> never[] = {{}, {"run.csv"}, {"/home/lab/help"}};
    for (const bool bDisplay : {true, false}) {
        // Cleared in both rounds, so that a Wayland session of the person running the test cannot
        // count as a display in the second.
        qunsetenv("WAYLAND_DISPLAY");
        if (bDisplay)
            qputenv("DISPLAY", ":99");
        else
            qunsetenv("DISPLAY");
        for (const auto& args : always)
            EXPECT_TRUE(app.UseOffscreenPlatform(args)) << args[0];
        for (const auto& args : printing)
            EXPECT_EQ(app.UseOffscreenPlatform(args), bDisplay ? FALSE : TRUE) << args[0];
        // Reports the size because the first list is empty and has no args[0].
        for (const auto& args : never)
            EXPECT_FALSE(app.UseOffscreenPlatform(args)) << args.size();
    }
    // A null value means the variable was not set, so it is removed again instead of being set to
    // an empty string.
    display.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
    wayland.isNull() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", wayland);
}

TEST_F(FrameworkQtTest, DialogClosesWithOkOrEscape)
{
    const struct
    {
        // Key_unknown is not pressed: it marks the row that closes the box by its close button,
        // which must give the same result as Escape.
        Qt::Key key;
        INT_PTR nExpected;
    } cases[] = {{Qt::Key_Return, IDOK}, {Qt::Key_Escape, IDCANCEL}, {Qt::Key_unknown, IDCANCEL}};
    for (const auto& c : cases) {
        CDialog dialog(IDD_TEST_ABOUT);
        QSize size;
        QString caption;
        QStringList texts;
        // Stays invalid when no label carries a picture, so the check against 32 x 32 then fails.
        QSize iconSize;
        // Waits for the box to be up: it shows only once DoModal's loop runs.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, qApp, [&] {
            QWidget* pBox = QApplication::activeModalWidget();
            if (!pBox || !pBox->isVisible())
                return;
            poll.stop();
            size = pBox->size();
            caption = pBox->windowTitle();
            for (const QLabel* pLabel : pBox->findChildren<QLabel*>()) {
                texts << pLabel->text();
                if (!pLabel->pixmap().isNull())
                    iconSize = pLabel->pixmap().size();
            }
            if (c.key == Qt::Key_unknown)
                pBox->close(); // the close box
            else
                QTest::keyClick(pBox, c.key);
        });
        poll.start();
        EXPECT_EQ(dialog.DoModal(), c.nExpected);
        EXPECT_EQ(caption, "About Test");
        EXPECT_EQ(iconSize, QSize(32, 32));
        EXPECT_TRUE(texts.contains("Test &Version 1.0")); // no mnemonic processing asked for
        // 235 x 55 dialog units in the dialog's font.
        QFont font = QApplication::font();
        font.setFamily("MS Shell Dlg");
        font.setPointSize(8);
        const QFontMetrics metrics(font);
        // A horizontal unit is a quarter of the average character width, a vertical one an eighth
        // of the height. With metrics of 6 and 13 the size is 235 * 6 / 4 = 352 by 55 * 13 / 8 =
        // 89; dividing first would give 6 / 4 = 1 and a width of 235.
        EXPECT_EQ(size, QSize(235 * metrics.averageCharWidth() / 4, 55 * metrics.height() / 8));
    }
}

TEST_F(FrameworkQtTest, MessageBoxGoesToTheHook)
{
    UINT nType = 0;
    AfxSetMessageBoxHook([&](const CString& text, UINT n) {
        m_boxes.push_back(text);
        nType = n;
        // The hook's answer becomes the call's result; it differs from the IDOK given without a
        // hook, so the two cannot be confused.
        return IDCANCEL;
    });
    EXPECT_EQ(AfxMessageBox("Something happened.", MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(m_boxes, std::vector<CString> {"Something happened."});
    EXPECT_EQ(nType, MB_ICONEXCLAMATION);
    // Without a hook, offscreen, the text goes to the error stream and the call returns.
    if (QGuiApplication::platformName() != "offscreen")
        return;
    AfxSetMessageBoxHook({});
    testing::internal::CaptureStderr();
    // The overload by number loads the string, here Ready, and the output adds the program's name
    // and a line end.
    EXPECT_EQ(AfxMessageBox(AFX_IDS_IDLEMESSAGE), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sorvel: Ready\n");
}

} // namespace
