// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The build's writer of the manual page and the shell completions: it takes the options from
// the program's own command line (CTavinApp::CreateCommandLineInfo), the one --help is written
// from, so that a new option reaches all of them with no edit here.
//   sorvel_shell_docs man SECTIONS DATE OUT   the manual page, with SECTIONS' hand-written parts
//   sorvel_shell_docs bash OUT                the bash completion script
//   sorvel_shell_docs zsh OUT                 the zsh completion function

#include "app/TavinApp.h"
#include "document/SerialSettings.h"
#include "framework/CommandLineInfo.h"
#include "framework/ManPage.h"
#include "framework/ShellCompletion.h"
#include "framework/core/AfxRes.h"
#include "framework/core/FileName.h"
#include "framework/core/Resources.h"
#include "res/SorvelResources.h"
#include "view/FigureSettings.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class CShellDocsApp : public CTavinApp
{
public:
    using CTavinApp::CreateCommandLineInfo;
};

CCompletion SorvelCompletion(const CString& command)
{
    const CValueCompletion samples {CValueCompletion::Files, "csv"};
    return {command, samples,
        {
            {"export", {{CValueCompletion::Files, "png|svg|pdf|csv"}}},
            {"follow", {{CValueCompletion::AnyFile, ""}}},
            {"jobs", {{CValueCompletion::Count, ""}}},
            {"print", {samples}},
            {"print-to", {samples, {CValueCompletion::Printers, "pdf"}}},
            {"style", {{CValueCompletion::Words, "", kFigureStyleNames}}},
            {"baud", {{CValueCompletion::Words, "", SupportedBaudsText()}}},
        }};
}

bool ReadFile(const char* path, CString* pText)
{
    std::ifstream file(path, std::ios::binary);
    pText->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad() && file.is_open();
}

bool WriteFile(const char* path, const CString& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    return !file.fail();
}

} // namespace

int main(int argc, char** argv)
{
    AfxSetResources(SorvelResources());
    CShellDocsApp app;
    const std::unique_ptr<CCommandLineInfo> pInfo = app.CreateCommandLineInfo();
    const CString command = AfxLowerAscii(AfxLoadString(AFX_IDS_APP_TITLE));
    const CString mode = argc > 1 ? argv[1] : "";

    CString text;
    const char* out = nullptr;
    if (mode == "man" && argc == 5) {
        CManPage page {command, AfxGetResources().strVersion, argv[3], {}};
        if (!ReadFile(argv[2], &page.strSections)) {
            std::fprintf(stderr, "sorvel_shell_docs: cannot read %s\n", argv[2]);
            return 1;
        }
        text = AfxManPageText(*pInfo, page);
        out = argv[4];
    } else if ((mode == "bash" || mode == "zsh") && argc == 3) {
        text = mode == "bash" ? AfxBashCompletionScript(*pInfo, SorvelCompletion(command))
                              : AfxZshCompletionScript(*pInfo, SorvelCompletion(command));
        out = argv[2];
    } else {
        std::fprintf(
            stderr, "usage: sorvel_shell_docs man SECTIONS DATE OUT | bash OUT | zsh OUT\n");
        return 2;
    }
    if (!WriteFile(out, text)) {
        std::fprintf(stderr, "sorvel_shell_docs: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
