// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A folder of the test's own under the system's temporary folder, removed with everything in
// it, however deep (by descriptors, since its paths may be longer than a path can be).
class CScratch
{
public:
    // mkdtemp replaces the X's in place, so pattern then holds the folder's real name. If it
    // fails, the path stays empty, the open fails too, and IsValid() returns false.
    CScratch()
    {
        std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")
            + "/sorvel-test-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_strPath = pattern;
        m_nFd = ::open(m_strPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~CScratch()
    {
        // RemoveContents closes the descriptor it is given, so it gets a duplicate and m_nFd stays
        // open for the close below. The rmdir comes last because it removes only an empty folder.
        RemoveContents(::dup(m_nFd));
        ::close(m_nFd);
        ::rmdir(m_strPath.c_str());
    }
    // A copy would close the same descriptor and remove the same folder a second time.
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;
    bool IsValid() const { return m_nFd >= 0; }
    const std::string& Path() const { return m_strPath; }
    int Fd() const { return m_nFd; }
    std::string operator/(const std::string& name) const { return m_strPath + "/" + name; }

    // Replaces a file that already exists. A failed ASSERT returns from this function only, so the
    // calling test runs on unless it checks for fatal failures.
    void Write(const std::string& name, const std::string& content) const
    {
        const int fd
            = ::openat(m_nFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(
            ::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        ::close(fd);
    }
    std::string Read(const std::string& name) const
    {
        // A file that can't be opened reads as an empty string, just like an empty file.
        const int fd = ::openat(m_nFd, name.c_str(), O_RDONLY | O_CLOEXEC);
        std::string content;
        char buffer[4096];
        ssize_t n;
        while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
            content.append(buffer, static_cast<std::size_t>(n));
        if (fd >= 0)
            ::close(fd);
        return content;
    }
    // The names in the folder, or in its subfolder, sorted.
    std::set<std::string> Entries(const char* pszSubfolder = ".") const
    {
        std::set<std::string> names;
        // The stream takes over the descriptor, and closedir closes both. A subfolder that can't
        // be opened gives an empty set.
        DIR* pDir = ::fdopendir(::openat(m_nFd, pszSubfolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!pDir)
            return names;
        ::rewinddir(pDir);
        while (const dirent* pEntry = ::readdir(pDir)) {
            const std::string name = pEntry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(pDir);
        return names;
    }

    // The same names, hidden ones too, joined by blanks.
    std::string Listing(const char* pszSubfolder = ".") const
    {
        std::string joined;
        // The blank goes before every name but the first: files "b" and ".a" give ".a b".
        for (const std::string& name : Entries(pszSubfolder))
            joined += (joined.empty() ? "" : " ") + name;
        return joined;
    }

private:
    static void RemoveContents(int nFd)
    {
        DIR* pDir = ::fdopendir(nFd);
        if (!pDir)
            return;
        // The names are collected before anything is removed, since deleting entries during a
        // readdir scan can affect what it returns.
        std::vector<std::string> names;
        while (const dirent* pEntry = ::readdir(pDir)) {
            const std::string name = pEntry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        for (const std::string& name : names) {
            // Files and symbolic links go here, a link without its target. For a subfolder this
            // call fails, so it is emptied first and then removed with AT_REMOVEDIR.
            if (::unlinkat(::dirfd(pDir), name.c_str(), 0) == 0)
                continue;
            const int nChild
                = ::openat(::dirfd(pDir), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            RemoveContents(nChild);
            ::unlinkat(::dirfd(pDir), name.c_str(), AT_REMOVEDIR);
        }
        ::closedir(pDir);
    }

    std::string m_strPath;
    int m_nFd = -1;
};
