// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window's figures: File > Export Figure... writes the bytes the command line writes with
// the same settings, remembers them in the profile, and View > Sample Rate... sets the rate the
// figures and a spectrum take.

#include "AppTestSupport.h"
#include "ExportedFiles.h"
#include "RunSorvelQt.h"
#include "ScratchFolder.h"
#include "app/FigureCommands.h"
#include "document/TavinDoc.h"
#include "framework/Dialog.h"
#include "framework/FigureDialog.h"
#include "framework/FileDialog.h"
#include "res/Resource.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Runs the application inside the test process with sweep.csv open and answers its dialogs through
// hooks instead of a user. ExportFigure carries out the export command with given settings and
// hands back what the dialog held on opening, so a test can check both the written file and the
// remembered values. The tests compare that file with one from a separate command line run, look
// for refusals in m_messages, measure a word in a printed PDF, and follow a sample rate from its
// dialog to the document and its spectrum.
class FigureWindowTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_scratch.IsValid());
        m_pApp = std::make_unique<CTavinApp>();
        // The argument has to be set before InitInstance, which opens the file it names; the tests
        // rely on that document being active.
        m_pApp->SetArguments({ExamplePath("sweep.csv").toStdString()});
        ASSERT_TRUE(m_pApp->InitInstance());
        QApplication::setActiveWindow(Window());
        Idle();
        ASSERT_NE(ActiveDoc(), nullptr);
    }
    void TearDown() override
    {
        // The hooks are set through free functions, not on the fixture, and some hold references
        // to locals of a finished call or test. Clearing them here keeps a later dialog from
        // reaching those dead locals.
        AfxSetFigureDialogHook({});
        AfxSetSaveFileHook({});
        AfxSetTextInputsHook({});
        AppFixture::TearDown();
    }

    // File > Export Figure... answered with settings (and the action), writing to path.
    // Returns the settings the dialog was opened with.
    CFigureDialogSettings ExportFigure(const CFigureDialogSettings& settings, const QString& path,
        FigureDialogAction action = FigureDialogAction::Export)
    {
        CFigureDialogSettings opened;
        AfxSetFigureDialogHook([&](CFigureDialogSettings* pSettings) {
            // Copied before the answer overwrites it, so the caller sees what the command itself
            // put in the dialog, even when the action is Cancel.
            opened = *pSettings;
            *pSettings = settings;
            return action;
        });
        // The path is captured by value because this hook stays set after the function returns.
        AfxSetSaveFileHook([path](const CString&) { return path.toStdString(); });
        // A null second argument carries the command out; a CCmdUI there would only ask for its
        // state.
        EXPECT_TRUE(m_pApp->OnCmdMsg(ID_FILE_EXPORT_FIGURE, nullptr));
        return opened;
    }

    CScratch m_scratch;
};

} // namespace

TEST_F(FigureWindowTest, DialogsFileIsTheCommandLinesInEveryFormat)
{
    for (const char* format : {"pdf", "svg", "png"}) {
        SCOPED_TRACE(format);
        CFigureDialogSettings settings;
        settings.width = 89;
        settings.height = 60;
        settings.strUnit = "mm";
        settings.fontSize = 8;
        // No batch argument below gives a resolution, so equal PNG files also depend on the
        // command line's own default agreeing with this 300.
        settings.dpi = 300;
        settings.strTitle = "Sweep \xC3\xA9";
        settings.strYLabel = "Counts";
        settings.rate = 1000;
        settings.strStyle = "paper";
        settings.strFormat = format;
        const QString window
            = QString::fromStdString(m_scratch / (std::string("window.") + format));
        ExportFigure(settings, window);
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();

        // The extension is the only place where the batch arguments name the format.
        const QString batch = QString::fromStdString(m_scratch / (std::string("batch.") + format));
        QStringList args {ExamplePath("sweep.csv"), "--size", "89x60mm", "--font-size", "8",
            "--title", "Sweep \u00e9", "--ylabel", "Counts", "--rate", "1000", "--style", "paper",
            "--export", batch};
        const ProcessResult result = RunSorvel(args);
        ASSERT_EQ(result.nExitCode, 0) << result.strErr.toStdString();
        const QByteArray a = ReadAll(window);
        const QByteArray b = ReadAll(batch);
        // Two files that could not be read would compare equal, so an empty one has to fail first.
        ASSERT_FALSE(a.isEmpty());
        // The two PDFs are made at different moments, so their creation dates are taken out before
        // the bytes are compared.
        if (QLatin1String(format) == QLatin1String("pdf"))
            EXPECT_EQ(WithoutCreationDate(a), WithoutCreationDate(b));
        else
            EXPECT_EQ(a, b);
    }
}

TEST_F(FigureWindowTest, DialogOpensWithTheLastSettingsAndTheDocumentsRate)
{
    CFigureDialogSettings settings;
    settings.width = 5;
    settings.height = 3;
    settings.strUnit = "in";
    settings.fontSize = 10;
    settings.strTitle = "Last";
    settings.strXLabel = "t";
    settings.strStyle = "window";
    settings.strFormat = "svg";
    const CFigureDialogSettings first
        = ExportFigure(settings, QString::fromStdString(m_scratch / "a.svg"));
    EXPECT_EQ(first, CFigureDialogSettings {});

    // The rate was left at 0 in the exported settings, so 48000 in the next dialog can only come
    // from the document.
    ActiveDoc()->SetRate(48000);
    CFigureDialogSettings again = ExportFigure(
        settings, QString::fromStdString(m_scratch / "b.svg"), FigureDialogAction::Cancel);
    EXPECT_EQ(again.rate, 48000);
    // With the document's rate set back to 0, every other field must match the first export's
    // settings.
    again.rate = 0;
    EXPECT_EQ(again, settings);
}

TEST_F(FigureWindowTest, SettingsTheCommandLineRefusesAreReportedAndWriteNothing)
{
    CFigureDialogSettings settings;
    settings.strUnit = "px";
    settings.width = 800;
    settings.height = 600;
    settings.strFormat = "pdf";
    const QString path = QString::fromStdString(m_scratch / "px.pdf");
    ExportFigure(settings, path);
    // Exactly one message is required before the first is read, since indexing an empty vector is
    // undefined.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("px is for PNG"), CString::npos) << m_messages[0];
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FigureWindowTest, PrintingPutsTheFigureAtItsSizeOnThePage)
{
    // What Print... draws, to a PDF through the printer: the page is the printer's, the
    // figure at its size in its middle. A word at the figure's centre shows where it went.
    const FigureScene scene = [&] {
        FigureScene s;
        // 89 mm is 89 / 25.4 * 72 = 252.28 points, and 60 mm is 170.08 in the same way.
        s.width = s.widthPt = 252.28;
        s.height = s.heightPt = 170.08;
        s.frame = {10, 10, 240, 160};
        s.lines.push_back({10, 160, 240, 160, 1, RGB(0, 0, 0)});
        FigureText t;
        t.x = 126.14;
        // The text is placed by its baseline, and y grows downwards: 0.35 * 8 = 2.8 points below
        // the centre at 85.04 brings the middle of the letters, not their feet, to the centre.
        t.y = 85.04 + 0.35 * 8;
        t.size = 8;
        t.anchor = FigureAnchor::Centre;
        t.text = "Centre";
        s.texts.push_back(t);
        return s;
    }();
    const QString pdf = QString::fromStdString(m_scratch / "print.pdf");
    CString strError;
    ASSERT_TRUE(AfxPrintFigure(scene, &strError, pdf.toStdString())) << strError;
    const QByteArray data = ReadAll(pdf);
    EXPECT_TRUE(data.startsWith("%PDF"));
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The position checks need pdftotext and are passed over where it is not installed; the rest
    // of the test still runs.
    if (!tool.isEmpty()) {
        QProcess process;
        // With -bbox the tool writes the page size and a box for each word, in points, and the
        // last argument sends that to standard output.
        process.start(tool, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QRegularExpression page(
            QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
        const QRegularExpression word(QStringLiteral(
            "xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">Centre<"));
        const auto p = page.match(out);
        const auto w = word.match(out);
        ASSERT_TRUE(p.hasMatch() && w.hasMatch()) << out.toStdString();
        const double midX = (w.captured(1).toDouble() + w.captured(3).toDouble()) / 2;
        const double midY = (w.captured(2).toDouble() + w.captured(4).toDouble()) / 2;
        EXPECT_NEAR(midX, p.captured(1).toDouble() / 2, 1.0);
        EXPECT_NEAR(midY, p.captured(2).toDouble() / 2, 2.0);
        // At its size: 8 pt text, not scaled to the page.
        EXPECT_NEAR(w.captured(4).toDouble() - w.captured(2).toDouble(), 8 * 1.16, 1.0);
    }

    FigureScene huge = scene;
    // 5000 points is about 69 inches. Only the point sizes change, so the refusal must come from
    // them and not from width or height.
    huge.widthPt = huge.heightPt = 5000;
    EXPECT_FALSE(AfxPrintFigure(huge, &strError, pdf.toStdString()));
    EXPECT_NE(strError.find("larger than the page"), CString::npos);
}

TEST_F(FigureWindowTest, SampleRateIsTheDocumentsAndTheSpectrumTakesIt)
{
    std::vector<CString> answers {"44.1e3"};
    // answers is captured by reference, so assigning to it below changes the next reply without
    // setting the hook again.
    AfxSetTextInputsHook([&](const std::vector<CString>&, std::vector<CString>* pTexts) {
        *pTexts = answers;
        return TRUE;
    });
    ASSERT_TRUE(m_pApp->OnCmdMsg(ID_VIEW_SAMPLE_RATE, nullptr));
    CTavinDoc* pSource = ActiveDoc();
    EXPECT_EQ(pSource->GetRate(), 44100);

    answers = {"fast"};
    ASSERT_TRUE(m_pApp->OnCmdMsg(ID_VIEW_SAMPLE_RATE, nullptr));
    EXPECT_EQ(pSource->GetRate(), 44100);
    // One message in all also shows that the accepted 44.1e3 reported nothing.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("is not a sample rate"), CString::npos);

    CTavinDoc* pSpectrum = pSource->OpenSpectrumDocument();
    ASSERT_NE(pSpectrum, nullptr);
    EXPECT_EQ(pSpectrum->GetRate(), 44100);

    answers = {""};
    ASSERT_TRUE(m_pApp->OnCmdMsg(ID_VIEW_SAMPLE_RATE, nullptr));
    // The active document is asked for again because opening the spectrum can change which one the
    // command reaches.
    EXPECT_EQ(ActiveDoc()->GetRate(), 0);
}
