// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/RecentFileList.h"

#include <QSettings>
#include <QString>

#include <algorithm>

namespace {

const char* const kArrayName = "RecentFiles";
const char* const kPathKey = "path";

CString FileNamePart(const CString& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == CString::npos ? path : path.substr(slash + 1);
}

CString EscapeMnemonics(const CString& text)
{
    CString escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            escaped += '&';
        escaped += c;
    }
    return escaped;
}

} // namespace

CRecentFileList::CRecentFileList(int nMaxSize)
    : m_nMaxSize(std::clamp(nMaxSize, 0, kMaxSize))
{
}

void CRecentFileList::SetMaxSize(int nMaxSize)
{
    m_nMaxSize = std::clamp(nMaxSize, 0, kMaxSize);
    Trim();
}

void CRecentFileList::Add(const CString& path)
{
    if (path.empty())
        return;
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), path);
    Trim();
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_files.size()))
        return;
    m_files.erase(m_files.begin() + nIndex);
}

CString CRecentFileList::MenuLabel(const std::vector<CString>& files, int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(files.size()))
        return {};
    const CString& path = files[static_cast<std::size_t>(nIndex)];
    const CString name = FileNamePart(path);
    const bool bShared = std::count_if(files.begin(), files.end(), [&](const CString& other) {
        return FileNamePart(other) == name;
    }) > 1;
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a chain of operator+.
    CString label = "&";
    label += std::to_string(nIndex + 1);
    label += ' ';
    label += EscapeMnemonics(bShared ? path : name);
    return label;
}

void CRecentFileList::Load(QSettings& settings)
{
    m_files.clear();
    const int nSize = settings.beginReadArray(kArrayName);
    for (int i = 0; i < nSize; ++i) {
        settings.setArrayIndex(i);
        const CString path = settings.value(kPathKey).toString().toStdString();
        // Keep the stored order, newest first, without repeats or blanks.
        if (!path.empty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end())
            m_files.push_back(path);
    }
    settings.endArray();
    Trim();
}

void CRecentFileList::Save(QSettings& settings) const
{
    settings.remove(kArrayName);
    settings.beginWriteArray(kArrayName, static_cast<int>(m_files.size()));
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(kPathKey, QString::fromStdString(m_files[i]));
    }
    settings.endArray();
}

void CRecentFileList::Trim()
{
    if (m_files.size() > static_cast<std::size_t>(m_nMaxSize))
        m_files.resize(static_cast<std::size_t>(m_nMaxSize));
}
