// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <vector>

class QSettings;

// The recent-file list: paths, newest first, at most GetMaxSize() of them. Adding a path that
// is already listed moves it to the top; adding beyond the cap drops the oldest. The list also
// remembers what this run did to it since it was last read or written (its additions and
// removals, in order), so that another instance's list, written meanwhile, can be merged in.
class CRecentFileList
{
public:
    explicit CRecentFileList(int nMaxSize = 4);

    // Changes the cap (0 to 16) and drops the entries beyond it.
    void SetMaxSize(int nMaxSize);
    int GetMaxSize() const { return m_nMaxSize; }

    // Puts path at the top; an empty path is ignored.
    void Add(const CString& path);
    // Drops entry nIndex; an index outside the list is ignored. The path stays dropped when
    // the list is merged with a stored one that still holds it.
    void Remove(int nIndex);
    const std::vector<CString>& GetFiles() const { return m_files; }
    // Whether anything was added or removed since the list was last read or written.
    bool HasChanges() const { return !m_changes.empty(); }

    // The menu text of entry nIndex: "&1 run.csv", each '&' of the name doubled. The name is
    // the file's name, or its whole path when another entry has the same file name; past
    // kMaxLabelChars characters it is shortened in the middle with "…", a path keeping its
    // start and its file name.
    CString GetMenuLabel(int nIndex) const { return MenuLabel(m_files, nIndex); }
    static CString MenuLabel(const std::vector<CString>& files, int nIndex);

    // Reads and writes the list in the profile (array "RecentFiles", key "path"; a path that
    // is not UTF-8 is stored as bytes). Load reads at most GetMaxSize() entries, whatever the
    // array's size claims, and skips entries longer than a path can be; it returns FALSE when
    // it skipped any of those, so that the caller can rewrite the profile without them. Load
    // forgets the changes of the run so far.
    BOOL Load(QSettings& settings);
    void Save(QSettings& settings) const;
    // Writes the list merged with the one settings holds now (another instance may have
    // written it since this one read it): the stored list, read as Load reads it, with this
    // run's additions put on top and its removals taken out again, in the order they were
    // made, then capped. The merged list becomes this list, and its changes are forgotten.
    // settings should have been synchronised with its file just before.
    void MergeAndSave(QSettings& settings);

    static constexpr int kMaxSize = 16;
    static constexpr std::size_t kMaxLabelChars = 60;

private:
    void Trim();
    // Reads the stored list into files; FALSE when it skipped entries too long to be paths.
    BOOL Read(QSettings& settings, std::vector<CString>& files) const;
    // Records a change to path, replacing any earlier one: only the last counts in a merge.
    void Record(const CString& path, bool bAdded);

    struct CChange
    {
        CString strPath;
        bool bAdded;
    };

    int m_nMaxSize;
    std::vector<CString> m_files;
    // This run's changes since the last read or write, oldest first, one per path.
    std::vector<CChange> m_changes;
};
