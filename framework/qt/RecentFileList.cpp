// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/RecentFileList.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <climits>

namespace {

const char* const kArrayName = "RecentFiles";
const char* const kPathKey = "path";

CString FileNamePart(const CString& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == CString::npos ? path : path.substr(slash + 1);
}

// Byte offsets where the characters of UTF-8 text start (a stray byte counts as one), plus
// the end.
std::vector<std::size_t> CharacterStarts(const CString& text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    starts.push_back(text.size());
    return starts;
}

// text in at most nMax characters: its first and last characters with "…" between.
CString ShortenMiddle(const CString& text, std::size_t nMax)
{
    const std::vector<std::size_t> starts = CharacterStarts(text);
    const std::size_t nChars = starts.size() - 1;
    if (nChars <= nMax)
        return text;
    const std::size_t nHead = (nMax - 1) / 2;
    const std::size_t nTail = nMax - 1 - nHead;
    return text.substr(0, starts[nHead]) + "\u2026" + text.substr(starts[nChars - nTail]);
}

// A path in at most nMax characters, keeping its start and as much of its file name as fits:
// "/home/user/…/run.csv".
CString ShortenPath(const CString& path, std::size_t nMax)
{
    if (CharacterStarts(path).size() - 1 <= nMax)
        return path;
    const CString name = FileNamePart(path);
    const CString folder = path.substr(0, path.size() - name.size());
    const std::vector<std::size_t> folderStarts = CharacterStarts(folder);
    const std::size_t nFolderChars = folderStarts.size() - 1;
    const std::size_t nNameChars = CharacterStarts(name).size() - 1;
    // At least this much of a folder is kept, so that the label still says where it is.
    constexpr std::size_t kMinHead = 8;
    if (nFolderChars <= kMinHead)
        return folder + ShortenMiddle(name, nMax - nFolderChars);
    if (nNameChars + kMinHead + 2 <= nMax)
        return folder.substr(0, folderStarts[nMax - nNameChars - 2]) + "\u2026/" + name;
    return folder.substr(0, folderStarts[kMinHead]) + "\u2026/"
        + ShortenMiddle(name, nMax - kMinHead - 2);
}

// A profile entry as stored: text when the path is UTF-8, its bytes otherwise, so that any
// file name comes back as it went in.
QVariant StoredPath(const CString& path)
{
    const QString text = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    if (text.toUtf8() == QByteArray(path.data(), static_cast<qsizetype>(path.size())))
        return text;
    return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
}

CString LoadedPath(const QVariant& value)
{
    const QByteArray bytes
        = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    return CString(bytes.constData(), static_cast<std::size_t>(bytes.size()));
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
    Record(path, true);
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_files.size()))
        return;
    Record(m_files[static_cast<std::size_t>(nIndex)], false);
    m_files.erase(m_files.begin() + nIndex);
}

void CRecentFileList::Record(const CString& path, bool bAdded)
{
    m_changes.erase(std::remove_if(m_changes.begin(), m_changes.end(),
                        [&path](const CChange& change) { return change.strPath == path; }),
        m_changes.end());
    m_changes.push_back({path, bAdded});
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
    label += EscapeMnemonics(
        bShared ? ShortenPath(path, kMaxLabelChars) : ShortenMiddle(name, kMaxLabelChars));
    return label;
}

BOOL CRecentFileList::Read(QSettings& settings, std::vector<CString>& files) const
{
    BOOL bSound = TRUE;
    files.clear();
    // The stored size is only a claim: no more entries are read than the list holds, and none
    // longer than a path can be.
    const int nSize = std::min(settings.beginReadArray(kArrayName), m_nMaxSize);
    for (int i = 0; i < nSize; ++i) {
        settings.setArrayIndex(i);
        const CString path = LoadedPath(settings.value(kPathKey));
        if (path.size() >= PATH_MAX) {
            bSound = FALSE;
            continue;
        }
        // Keep the stored order, newest first, without repeats or blanks.
        if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    }
    settings.endArray();
    return bSound;
}

BOOL CRecentFileList::Load(QSettings& settings)
{
    const BOOL bSound = Read(settings, m_files);
    m_changes.clear();
    return bSound;
}

void CRecentFileList::MergeAndSave(QSettings& settings)
{
    std::vector<CString> merged;
    Read(settings, merged);
    // Replayed in the order made, the list is what this run would have made of the stored one;
    // the cap comes last, so that a removal lets an older stored entry back in.
    for (const CChange& change : m_changes) {
        merged.erase(std::remove(merged.begin(), merged.end(), change.strPath), merged.end());
        if (change.bAdded)
            merged.insert(merged.begin(), change.strPath);
    }
    m_files = std::move(merged);
    Trim();
    m_changes.clear();
    Save(settings);
}

void CRecentFileList::Save(QSettings& settings) const
{
    settings.remove(kArrayName);
    settings.beginWriteArray(kArrayName, static_cast<int>(m_files.size()));
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(kPathKey, StoredPath(m_files[i]));
    }
    settings.endArray();
}

void CRecentFileList::Trim()
{
    if (m_files.size() > static_cast<std::size_t>(m_nMaxSize))
        m_files.resize(static_cast<std::size_t>(m_nMaxSize));
}
