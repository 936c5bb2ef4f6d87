// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FigureCommands.h"

#include "app/TavinApp.h"
#include "document/TavinDoc.h"
#include "framework/Dialog.h"
#include "framework/FileDialog.h"
#include "framework/FrameWnd.h"
#include "framework/core/CmdUI.h"
#include "framework/core/FileName.h"
#include "view/FigureView.h"
#include "view/TavinView.h"

#include <cmath>
#include <string>

namespace {

// Carries out the figure export and the sample rate commands on the active plot view. An export
// loads the last settings from the profile, lets the dialog change them, saves them, checks them
// and then prints or writes the figure. FigureSettingsOf turns the dialog's settings into the
// figure's, both for the dialog's callback and for the final output, so the two follow the same
// rules. The rate is not kept in the profile: it is read from the document, where the sample rate
// command sets it. Without an active plot both commands return at once.
CTavinView* ActivePlot(CWnd* pMainWnd)
{
    auto* pFrame = dynamic_cast<CFrameWnd*>(pMainWnd);
    return pFrame ? dynamic_cast<CTavinView*>(pFrame->GetActiveView()) : nullptr;
}

// Compares with the name of each unit exactly; any other text, which a profile may hold, gives
// nullopt.
std::optional<FigureUnit> UnitOf(const CString& name)
{
    for (const FigureUnit unit :
        {FigureUnit::Mm, FigureUnit::Cm, FigureUnit::In, FigureUnit::Pt, FigureUnit::Px}) {
        if (name == FigureUnitName(unit))
            return unit;
    }
    return std::nullopt;
}

// The numbers go through their text, as typed numbers do on the command line.
double Number(const CWinApp& app, const char* entry, double dDefault)
{
    // The default is passed as text too, so a missing entry takes the same path as a stored one.
    const CString text = app.GetProfileString(kFigureSection, entry, FigureNumberText(dDefault));
    try {
        // std::stod throws on text without a number and on one out of range, and both end in the
        // default; it stops at the first character that does not fit, so "12abc" gives 12.
        const double value = std::stod(text);
        // std::stod also accepts "inf" and "nan", which are no use as a size.
        return std::isfinite(value) ? value : dDefault;
    } catch (const std::exception&) {
        return dDefault;
    }
}

CFigureDialogSettings LoadSettings(const CWinApp& app)
{
    // The fields start with the dialog's own defaults, and each is handed over as the fallback for
    // its entry.
    CFigureDialogSettings s;
    s.width = Number(app, "Width", s.width);
    s.height = Number(app, "Height", s.height);
    s.strUnit = app.GetProfileString(kFigureSection, "Unit", s.strUnit);
    s.fontSize = Number(app, "FontSize", s.fontSize);
    s.dpi = app.GetProfileInt(kFigureSection, "Dpi", s.dpi);
    s.strXLabel = app.GetProfileString(kFigureSection, "XLabel", s.strXLabel);
    s.strYLabel = app.GetProfileString(kFigureSection, "YLabel", s.strYLabel);
    s.strTitle = app.GetProfileString(kFigureSection, "Title", s.strTitle);
    s.strStyle = app.GetProfileString(kFigureSection, "Style", s.strStyle);
    s.strFormat = app.GetProfileString(kFigureSection, "Format", s.strFormat);
    return s;
}

// The entry names must stay the same as in LoadSettings, or a setting falls back to its default.
// The rate is left out because it belongs to the document.
void SaveSettings(CWinApp& app, const CFigureDialogSettings& s)
{
    app.WriteProfileString(kFigureSection, "Width", FigureNumberText(s.width));
    app.WriteProfileString(kFigureSection, "Height", FigureNumberText(s.height));
    app.WriteProfileString(kFigureSection, "Unit", s.strUnit);
    app.WriteProfileString(kFigureSection, "FontSize", FigureNumberText(s.fontSize));
    app.WriteProfileInt(kFigureSection, "Dpi", s.dpi);
    app.WriteProfileString(kFigureSection, "XLabel", s.strXLabel);
    app.WriteProfileString(kFigureSection, "YLabel", s.strYLabel);
    app.WriteProfileString(kFigureSection, "Title", s.strTitle);
    app.WriteProfileString(kFigureSection, "Style", s.strStyle);
    app.WriteProfileString(kFigureSection, "Format", s.strFormat);
}

// What the command line would refuse, in its words; empty when the settings make a figure.
CString Check(const CFigureDialogSettings& s)
{
    std::string error;
    // Joined as one option text: 80, 60 and "mm" are checked as "80x60mm".
    const CString size = FigureNumberText(s.width) + "x" + FigureNumberText(s.height) + s.strUnit;
    if (!ParseFigureSize(size, &error))
        return "The size " + size + " " + error + ".";
    if (s.strUnit == "px" && s.strFormat != "png")
        return "A size in px is for PNG figures; give SVG and PDF figures a size in mm, cm, in or "
               "pt.";
    // The first text refused ends the check, so the user sees one problem at a time.
    for (const CString* pText : {&s.strTitle, &s.strXLabel, &s.strYLabel}) {
        if (!ParseFigureText(*pText, &error))
            return "\"" + AfxDisplayName(*pText) + "\" " + error + ".";
    }
    return {};
}

} // namespace

FigureSettings FigureSettingsOf(const CFigureDialogSettings& dialog)
{
    FigureSettings s;
    std::string ignored;
    // The error text is dropped here; Check is what reports a refused size.
    s.size = ParseFigureSize(
        FigureNumberText(dialog.width) + "x" + FigureNumberText(dialog.height) + dialog.strUnit,
        &ignored);
    // A size that the parser refuses is still passed on as it stands when its unit is known. With
    // an unknown unit the size stays unset.
    if (!s.size && UnitOf(dialog.strUnit))
        s.size = FigureSize {dialog.width, dialog.height, *UnitOf(dialog.strUnit)};
    s.fontSize = dialog.fontSize;
    // A size in px already gives the dots, so no dots per inch go with it.
    if (dialog.strFormat == "png" && dialog.strUnit != "px")
        s.dpi = dialog.dpi;
    if (!dialog.strXLabel.empty())
        s.xLabel = dialog.strXLabel;
    if (!dialog.strYLabel.empty())
        s.yLabel = dialog.strYLabel;
    if (!dialog.strTitle.empty())
        s.title = dialog.strTitle;
    s.rate = dialog.rate > 0 ? dialog.rate : 0;
    // Any style other than "window", even an unknown one from the profile, becomes Paper.
    s.style = dialog.strStyle == "window" ? FigureStyle::Window : FigureStyle::Paper;
    return s;
}

void CTavinApp::OnUpdateNeedsPlot(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(ActivePlot(m_pMainWnd) != nullptr);
}

void CTavinApp::OnFileExportFigure()
{
    CTavinView* pView = ActivePlot(m_pMainWnd);
    if (!pView)
        return;
    const auto* pDoc = dynamic_cast<const CTavinDoc*>(pView->GetDocument());
    CFigureDialogSettings settings = LoadSettings(*this);
    // Set after loading, since the profile holds no rate; 0 stands for none.
    settings.rate = pDoc ? pDoc->GetRate() : 0;
    // The callback may get settings that Check would refuse, as the check comes after the dialog
    // has closed.
    const FigureDialogAction action
        = AfxFigureDialog(&settings, [pView](const CFigureDialogSettings& s) {
              return BuildViewFigure(*pView, FigureSettingsOf(s), s.strFormat == "png");
          });
    if (action == FigureDialogAction::Cancel)
        return;
    // Saved before the check, so that entries which are refused are offered again the next time
    // instead of being lost. Cancel has returned above and leaves the profile as it was.
    SaveSettings(*this, settings);
    if (const CString problem = Check(settings); !problem.empty()) {
        AfxMessageBox(problem, MB_ICONEXCLAMATION);
        return;
    }
    const FigureSettings figure = FigureSettingsOf(settings);
    if (action == FigureDialogAction::Print) {
        CString strError;
        // A failure without a reason shows no box.
        if (!AfxPrintFigure(BuildViewFigure(*pView, figure, false), &strError) && !strError.empty())
            AfxMessageBox("Cannot print the figure: " + strError + ".", MB_ICONEXCLAMATION);
        return;
    }
    // Any format other than "png" and "svg" is offered as PDF.
    const CString filter = settings.strFormat == "png" ? "PNG image (*.png)"
        : settings.strFormat == "svg"                  ? "SVG drawing (*.svg)"
                                                       : "PDF document (*.pdf)";
    const CString path = AfxGetSaveFileName("Export Figure", filter);
    if (path.empty())
        return;
    CString strError;
    std::vector<CString> notes;
    if (!ExportFigure(pView, figure, path, &strError, &notes)) {
        AfxMessageBox(
            "Cannot write \"" + AfxDisplayName(path) + "\": " + strError + ".", MB_ICONEXCLAMATION);
        return;
    }
    // Notes come with a figure that was written, so they are shown as information, one box for
    // each.
    for (const CString& note : notes)
        AfxMessageBox(
            "\"" + AfxDisplayName(path) + "\" is written, but " + note + ".", MB_ICONINFORMATION);
}

void CTavinApp::OnViewSampleRate()
{
    CTavinView* pView = ActivePlot(m_pMainWnd);
    auto* pDoc = pView ? dynamic_cast<CTavinDoc*>(pView->GetDocument()) : nullptr;
    if (!pDoc)
        return;
    // A document without a rate starts with a blank field, not "0", to match what the prompt says
    // of a blank.
    std::vector<CString> answers {pDoc->GetRate() > 0 ? FigureNumberText(pDoc->GetRate()) : ""};
    if (!AfxGetTextInputs("Sample Rate",
            {"&Samples per second (blank: none, the axes count samples):"}, &answers))
        return;
    // Blank is handled before parsing because it is a valid answer: it sets the rate to 0, and the
    // axes count samples again.
    if (answers[0].empty()) {
        pDoc->SetRate(0);
        return;
    }
    std::string error;
    const std::optional<double> rate = ParseFigureRate(answers[0], &error);
    if (!rate) {
        // A refused text leaves the document's rate unchanged.
        AfxMessageBox("\"" + AfxDisplayName(answers[0]) + "\" " + error + ".", MB_ICONEXCLAMATION);
        return;
    }
    pDoc->SetRate(*rate);
}
