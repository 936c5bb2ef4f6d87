// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/WritePath.h"

#include "framework/core/FileWriter.h"

#include <cerrno>
#include <climits>
#include <random>
#include <vector>

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Splits a target's path as text, follows its symbolic links, makes up hidden names beside it and
// identifies the file a write would reach. AfxWriteTargetOf asks the kernel first and follows
// links by text only when nothing is found there. The folder and name helpers cut at the same last
// slash, so their results joined give the path back.
CString RandomSuffix()
{
    static const char kAlphabet[]
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[8];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device device;
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    CString suffix;
    for (unsigned char byte : bytes)
        suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
    return suffix;
}

} // namespace

CString AfxWriteFolderOf(const CString& path)
{
    const std::size_t nSlash = path.find_last_of('/');
    if (nSlash == CString::npos)
        return {};
    return path.substr(0, nSlash + 1);
}

CString AfxWriteNameOf(const CString& path)
{
    const std::size_t nSlash = path.find_last_of('/');
    return nSlash == CString::npos ? path : path.substr(nSlash + 1);
}

bool AfxResolveWriteLinks(CString& path, int* pnError)
{
    for (int nHops = 0; nHops < 40; ++nHops) {
        struct stat info
        {
        };
        // A failed lstat ends the walk as a success too, since a dangling link leads to a name
        // that does not exist yet.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t nLength = ::readlink(path.c_str(), target.data(), target.size());
        if (nLength < 0) {
            *pnError = errno;
            return false;
        }
        // readlink does not report a cut text, so a completely filled buffer counts as too long.
        if (static_cast<std::size_t>(nLength) >= target.size()) {
            *pnError = ENAMETOOLONG;
            return false;
        }
        const CString text(target.data(), static_cast<std::size_t>(nLength));
        // A relative text starts from the link's own folder: link "a/b" with text "c" gives "a/c",
        // while "/c" replaces the whole path.
        path = !text.empty() && text[0] == '/' ? text : AfxWriteFolderOf(path) + text;
    }
    *pnError = ELOOP;
    return false;
}

CString AfxHiddenNameBeside(const CString& target)
{
    // A hidden name longer than the file system allows would fail where the target's does not.
    CString base = AfxWriteNameOf(target);
    // Two dots and eight random characters add ten bytes, so with a NAME_MAX of 255 the base is
    // cut to 244 and the name has at most 254.
    constexpr std::size_t kMaxBase = NAME_MAX - 11;
    if (base.size() > kMaxBase)
        base.resize(kMaxBase);
    return AfxWriteFolderOf(target) + "." + base + "." + RandomSuffix();
}

CWriteTarget AfxWriteTargetOf(const CString& path)
{
    CWriteTarget target;
    struct stat info
    {
    };
    CString resolved = path;
    int nError = 0;
    if (path.empty())
        return target;
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT || !AfxResolveWriteLinks(resolved, &nError)
            || AfxWriteNameOf(resolved).empty())
            return target;
        const CString folder = AfxWriteFolderOf(resolved);
        if (::stat(resolved.c_str(), &info) != 0) {
            if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                return target;
            // A missing file has no inode, so its folder's device and inode stand in, with the
            // name: "out/a.txt" gives "a.txt" and the identity of "out/".
            target.strName = AfxWriteNameOf(resolved);
        }
    }
    target.bKnown = true;
    target.bStream = target.strName.empty() && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
    target.nDevice = static_cast<std::uint64_t>(info.st_dev);
    target.nInode = static_cast<std::uint64_t>(info.st_ino);
    return target;
}
