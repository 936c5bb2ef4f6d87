// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/WinAppPrivate.h"

#include "framework/MultiDocTemplate.h"
#include "framework/core/AfxRes.h"
#include "framework/qt/PrinterState.h"
#include "framework/qt/ProfileFile.h"

#include <QFile>

#include <algorithm>
#include <cstdio>

void CWinApp::SaveStdProfileSettings()
{
    // The file is checked again: what it is now decides whether it is read and written.
    if (d->bProfileLoaded && d->pSettings
        && AfxIsUsableProfile(d->pSettings->fileName(), nullptr)) {
        // Another instance may have written its list since this one read it: it is read again
        // and this run's openings and removals are merged into it, so that neither instance's
        // openings are lost, whichever quits last. QSettings writes the file whole or not at
        // all (a new file renamed over the old one), under its lock file.
        d->pSettings->sync();
        d->recentFiles.MergeAndSave(*d->pSettings);
        AfxSavePrintPreviewState(*d->pSettings);
        // Only the numbers this run wrote: another instance's choices stay as it wrote them.
        for (const auto& [key, nValue] : d->profileInts)
            d->pSettings->setValue(QString::fromStdString(key), nValue);
        for (const auto& [key, strValue] : d->profileStrings)
            d->pSettings->setValue(QString::fromStdString(key), QString::fromStdString(strValue));
        d->pSettings->sync();
        d->bProfileIntsChanged = false;
    }
}

int CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) const
{
    const CString key = CString(lpszSection) + "/" + lpszEntry;
    if (const auto it = d->profileInts.find(key); it != d->profileInts.end())
        return it->second;
    if (!d->bProfileLoaded || !d->pSettings)
        return nDefault;
    bool bNumber = false;
    const int nValue = d->pSettings->value(QString::fromStdString(key)).toInt(&bNumber);
    return bNumber ? nValue : nDefault;
}

void CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    d->profileInts[CString(lpszSection) + "/" + lpszEntry] = nValue;
    d->bProfileIntsChanged = true;
}

CString CWinApp::GetProfileString(
    LPCTSTR lpszSection, LPCTSTR lpszEntry, const CString& strDefault) const
{
    const CString key = CString(lpszSection) + "/" + lpszEntry;
    if (const auto it = d->profileStrings.find(key); it != d->profileStrings.end())
        return it->second;
    if (!d->bProfileLoaded || !d->pSettings)
        return strDefault;
    const QVariant value = d->pSettings->value(QString::fromStdString(key));
    return value.isValid() ? value.toString().toStdString() : strDefault;
}

void CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, const CString& strValue)
{
    d->profileStrings[CString(lpszSection) + "/" + lpszEntry] = strValue;
    d->bProfileIntsChanged = true;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    ResolveAppName();
    d->strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    QCoreApplication::setOrganizationName(QString::fromStdString(d->strRegistryKey));
    d->pSettings.reset();
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    ResolveAppName();
    if (!d->pSettings) {
        const CString organisation = d->strRegistryKey.empty() ? m_strAppName : d->strRegistryKey;
        const QString path = AfxProfilePath(
            QString::fromStdString(organisation), QString::fromStdString(m_strAppName));
        // QSettings reads the file as soon as it exists, so the check comes first; the one file
        // is named, so that no fallback file is read unchecked.
        CString strWhy;
        if (!AfxIsUsableProfile(path, &strWhy)) {
            std::fprintf(stderr,
                "%s: the profile \"%s\" is not used (%s); recent files are not kept.\n",
                m_strAppName.c_str(), QFile::encodeName(path).constData(), strWhy.c_str());
            return;
        }
        d->pSettings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    d->recentFiles.SetMaxSize(static_cast<int>(std::min<UINT>(nMaxMRU, CRecentFileList::kMaxSize)));
    if (!d->recentFiles.Load(*d->pSettings)) {
        // QSettings keeps every value it read; entries no path can be are rewritten away now
        // rather than held in memory for the whole run.
        d->recentFiles.Save(*d->pSettings);
        d->pSettings->sync();
    }
    AfxLoadPrintPreviewState(*d->pSettings);
    d->bProfileLoaded = true;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (lpszPathName)
        d->recentFiles.Add(lpszPathName);
}

const std::vector<CString>& CWinApp::GetRecentFiles() const
{
    return d->recentFiles.GetFiles();
}

void CWinApp::OnRecentFile(UINT nIndex)
{
    const std::vector<CString>& files = d->recentFiles.GetFiles();
    if (nIndex >= files.size())
        return;
    const CString path = files[nIndex];
    if (!OpenDocumentFile(path.c_str())) {
        // A file that no longer opens leaves the list; one whose read the user cancelled stays.
        const auto* pTemplate = dynamic_cast<const CMultiDocTemplate*>(GetFirstDocTemplate());
        if (pTemplate && pTemplate->WasLastOpenCancelled())
            return;
        const std::vector<CString>& now = d->recentFiles.GetFiles();
        const auto it = std::find(now.begin(), now.end(), path);
        if (it != now.end())
            d->recentFiles.Remove(static_cast<int>(it - now.begin()));
    }
}

void CWinApp::OnUpdateRecentFile(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(pCmdUI->m_nID - ID_FILE_MRU_FIRST < d->recentFiles.GetFiles().size());
}
