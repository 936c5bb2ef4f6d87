// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recent-file list and the profile that keeps it.
#include "FrameworkQtFixture.h"
#include "framework/qt/ProfileFile.h"
#include "framework/qt/RecentFileList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(RecentFileListTest, KeepsNewestFirstCappedWithoutRepeats)
{
    CRecentFileList list(3);
    for (const char* path : {"/d/a.csv", "/d/b.csv", "/d/c.csv", "/d/a.csv", "/d/x&y.csv", ""})
        list.Add(path);
    EXPECT_EQ(list.GetFiles(), (std::vector<CString> {"/d/x&y.csv", "/d/a.csv", "/d/c.csv"}));
    EXPECT_EQ(list.GetMenuLabel(0), "&1 x&&y.csv");
    EXPECT_EQ(list.GetMenuLabel(2), "&3 c.csv");
    EXPECT_EQ(list.GetMenuLabel(3), "");
    // Two entries of the same name show their whole paths.
    list.SetMaxSize(4);
    list.Add("/e/c.csv");
    EXPECT_EQ(list.GetMenuLabel(0), "&1 /e/c.csv");
    EXPECT_EQ(list.GetMenuLabel(3), "&4 /d/c.csv");
    EXPECT_EQ(list.GetMenuLabel(1), "&2 x&&y.csv");
    list.SetMaxSize(1);
    EXPECT_EQ(list.GetFiles(), (std::vector<CString> {"/e/c.csv"}));
    list.Remove(5);
    list.Remove(0);
    EXPECT_TRUE(list.GetFiles().empty());
}

TEST(RecentFileListTest, LongNamesAreShortenedInTheMiddle)
{
    const CString longName = CString(100, 'n') + ".csv";
    const CString deepFolder = "/home/user/" + CString(80, 'd') + "/";
    CString accented;
    for (int i = 0; i < 70; ++i)
        accented += "\xc3\xa9"; // é, two bytes each
    struct Case
    {
        std::vector<CString> files;
        CString strLabel;
    };
    const Case cases[] = {
        {{"/d/run.csv"}, "&1 run.csv"},
        // 60 characters: 29 of the start, "…", 30 of the end.
        {{"/d/" + longName}, "&1 " + CString(29, 'n') + "\u2026" + CString(26, 'n') + ".csv"},
        // A path keeps its start and the whole file name.
        {{deepFolder + "run.csv", "/x/run.csv"},
            "&1 " + ("/home/user/" + CString(40, 'd')) + "\u2026/run.csv"},
        // A file name too long for that keeps a little of the folder and both ends of itself.
        {{deepFolder + longName, "/x/" + longName},
            "&1 /home/us\u2026/" + CString(24, 'n') + "\u2026" + CString(21, 'n') + ".csv"},
        {{"/d/a&b" + longName},
            "&1 a&&b" + CString(26, 'n') + "\u2026" + CString(26, 'n') + ".csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.front());
        EXPECT_EQ(CRecentFileList::MenuLabel(c.files, 0), c.strLabel);
    }
    // Cut between characters, never inside one.
    const CString label = CRecentFileList::MenuLabel({"/d/" + accented + ".csv"}, 0);
    const QString text = QString::fromStdString(label);
    EXPECT_EQ(text.toStdString(), label);
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(text.size(), 3 + 60);
}

TEST(RecentFileListTest, ProfileIsReadWithinTheListsBoundsAndPathsStayBytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("profile.conf");
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.beginWriteArray("RecentFiles", 6);
        const QStringList paths
            = {"/a.csv", QString(5000, 'x'), "/b.csv", "/a.csv", "/c.csv", "/d.csv"};
        for (int i = 0; i < paths.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue("path", paths[i]);
        }
        settings.endArray();
        // A size no list has.
        settings.setValue("RecentFiles/size", 2147483647);
    }
    QSettings settings(file, QSettings::IniFormat);
    CRecentFileList list(4);
    // Four entries read: the too long one and the repeat are dropped from them, and the long
    // one makes the profile worth rewriting.
    EXPECT_FALSE(list.Load(settings));
    EXPECT_EQ(list.GetFiles(), (std::vector<CString> {"/a.csv", "/b.csv"}));

    // A name that is not UTF-8 comes back byte for byte.
    const CString odd = "/d/in\xff.csv";
    list.Add(odd);
    list.Save(settings);
    settings.sync();
    CRecentFileList again(4);
    QSettings reread(file, QSettings::IniFormat);
    EXPECT_TRUE(again.Load(reread));
    EXPECT_EQ(again.GetFiles(), (std::vector<CString> {odd, "/a.csv", "/b.csv"}));
}

// The profile checks look at the file QSettings itself would use.
TEST(ProfileFileTest, PathIsQSettingsOwnAndOnlyRegularFilesAreUsable)
{
    EXPECT_EQ(AfxProfilePath("Some Organisation", "Sorvel"),
        QSettings("Some Organisation", "Sorvel").fileName());
    QTemporaryDir dir;
    EXPECT_TRUE(AfxIsUsableProfile(dir.filePath("missing.conf"), nullptr));
    QFile regular(dir.filePath("regular.conf"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    EXPECT_TRUE(AfxIsUsableProfile(regular.fileName(), nullptr));
    CString why;
    EXPECT_FALSE(AfxIsUsableProfile(dir.path(), &why));
    EXPECT_EQ(why, "it is a folder");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.conf")).constData(), 0644), 0);
    EXPECT_FALSE(AfxIsUsableProfile(dir.filePath("fifo.conf"), &why));
    EXPECT_EQ(why, "it is a FIFO");
}

TEST_F(FrameworkQtTest, RecentFilesFillTheFileMenuAndSurviveARestart)
{
    CQtMenu* pFile = Popup(0);
    QAction* pFirst = pFile->FindAction(ID_FILE_MRU_FILE1);
    ShowPopup(pFile);
    EXPECT_EQ(pFirst->text(), "Recent File");
    EXPECT_FALSE(pFirst->isEnabled());

    const QString a = WriteFile("a.csv");
    const QString b = WriteFile("b&c.csv");
    ASSERT_NE(m_pApp->OpenDocumentFile(a.toStdString().c_str()), nullptr);
    ASSERT_NE(m_pApp->OpenDocumentFile(b.toStdString().c_str()), nullptr);
    m_pApp->AddToRecentFileList(m_dir.filePath("gone.csv").toStdString().c_str());
    m_pApp->AddToRecentFileList(a.toStdString().c_str()); // a repeat moves to the top
    EXPECT_EQ(m_pApp->GetRecentFiles(),
        (std::vector<CString> {
            a.toStdString(), m_dir.filePath("gone.csv").toStdString(), b.toStdString()}));

    pFile = Popup(0);
    ShowPopup(pFile);
    QStringList labels;
    for (const QAction* pAction : pFile->GetQMenu()->actions()) {
        if (pAction->isVisible() && IdOf(pAction) >= ID_FILE_MRU_FIRST
            && IdOf(pAction) <= ID_FILE_MRU_LAST) {
            labels << pAction->text();
            EXPECT_TRUE(pAction->isEnabled());
        }
    }
    EXPECT_EQ(labels, (QStringList {"&1 a.csv", "&2 gone.csv", "&3 b&&c.csv"}));

    // An entry that no longer opens is reported and dropped.
    for (QAction* pAction : pFile->GetQMenu()->actions()) {
        if (IdOf(pAction) == ID_FILE_MRU_FILE2)
            pAction->trigger();
    }
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("gone.csv"), CString::npos);
    EXPECT_EQ(m_pApp->GetRecentFiles(), (std::vector<CString> {a.toStdString(), b.toStdString()}));

    // Written at exit; a new application object reads the same list.
    m_pApp->ExitInstance();
    m_pApp.reset();
    QSettings settings(kOrganisation, "Sorvel");
    ASSERT_EQ(settings.beginReadArray("RecentFiles"), 2);
    settings.setArrayIndex(0);
    EXPECT_EQ(settings.value("path").toString(), a);
    settings.endArray();
    ASSERT_NO_FATAL_FAILURE(MakeApp());
    EXPECT_EQ(m_pApp->GetRecentFiles(), (std::vector<CString> {a.toStdString(), b.toStdString()}));
}

} // namespace
