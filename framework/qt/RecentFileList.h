// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <vector>

class QSettings;

// The recent-file list: paths, newest first, at most GetMaxSize() of them. Adding a path that
// is already listed moves it to the top; adding beyond the cap drops the oldest.
class CRecentFileList
{
public:
    explicit CRecentFileList(int nMaxSize = 4);

    // Changes the cap (0 to 16) and drops the entries beyond it.
    void SetMaxSize(int nMaxSize);
    int GetMaxSize() const { return m_nMaxSize; }

    // Puts path at the top; an empty path is ignored.
    void Add(const CString& path);
    // Drops entry nIndex; an index outside the list is ignored.
    void Remove(int nIndex);
    const std::vector<CString>& GetFiles() const { return m_files; }

    // The menu text of entry nIndex: "&1 run.csv", each '&' of the name doubled. The name is
    // the file's name, or its whole path when another entry has the same file name; past
    // kMaxLabelChars characters it is shortened in the middle with "…", a path keeping its
    // start and its file name.
    CString GetMenuLabel(int nIndex) const { return MenuLabel(m_files, nIndex); }
    static CString MenuLabel(const std::vector<CString>& files, int nIndex);

    // Reads and writes the list in the profile (array "RecentFiles", key "path"; a path that
    // is not UTF-8 is stored as bytes). Load reads at most GetMaxSize() entries, whatever the
    // array's size claims, and skips entries longer than a path can be; it returns FALSE when
    // it skipped any of those, so that the caller can rewrite the profile without them.
    BOOL Load(QSettings& settings);
    void Save(QSettings& settings) const;

    static constexpr int kMaxSize = 16;
    static constexpr std::size_t kMaxLabelChars = 60;

private:
    void Trim();

    int m_nMaxSize;
    std::vector<CString> m_files;
};
