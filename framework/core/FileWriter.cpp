// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/FileWriter.h"

#include "framework/core/File.h"
#include "framework/core/FileName.h"
#include "framework/core/FileWriterSeam.h"
#include "framework/core/TempFileTable.h"
#include "framework/core/WritePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// What every file the program writes can rely on. QSaveFile gives the temporary-and-rename
// part, but not the input check, the handling of FIFOs and devices, byte paths or the signal
// cleanup, so this writer does it all on the POSIX calls:
//
// - Never onto a protected file (a document's input): the target's device and inode are
//   compared, so other names, "..", symbolic and hard links all count.
// - Symbolic links are resolved first: a link to a regular file replaces the linked file, and
//   a link to any other node is that node.
// - A regular (or new) file is written whole or not at all, and no death of the program at any
//   moment (SIGKILL, a crash, the kernel's out-of-memory killer) leaves a partial file or a
//   temporary one behind. The file is made in the target's folder with O_TMPFILE and mode
//   0666 (so the kernel applies the umask, which the program never changes): it has no name,
//   and the kernel frees it with the last descriptor, whenever the process ends. Every write
//   is checked, and a closed copy of the descriptor reports what a file system keeps for the
//   close. Then it gets its name:
//     * a new target: linkat() gives it the target's name, which it gets whole or not at all
//       (EEXIST when a file appeared there meanwhile, which is then replaced as below);
//     * an existing target: linkat() onto a fresh random name beside it (".NAME.XXXXXXXX",
//       created by the link itself, so never another file), then rename() over the target,
//       the two calls back to back with INT, TERM and HUP held. Linux has no call that links
//       an unnamed file over an existing name, so this is the one moment at which anything
//       can be left: a SIGKILL or a power cut between the two calls leaves the complete new
//       file under the random name, and the target as it was. Linking to a temporary name
//       first and writing it afterwards would instead leave partial files for the whole
//       write; a rename of the random name is atomic, so the target is always whole.
//       That moment is kept short. On ext4 a rename over an existing file took 0.15 to 0.4 ms,
//       ten times the link: it writes out the new file's data (auto_da_alloc) and frees the
//       old file's blocks, under the folder's lock. So the data's write-out is started before
//       the link (sync_file_range, which does not wait for the disk), and the old file is held
//       open across the rename, so that its blocks are freed when it is let go, after the
//       rename; the rename then takes about 25 us (bench/kill_replace.sh).
//   Where the file system has no O_TMPFILE (or /proc is not mounted, which linkat needs) the
//   file is a named temporary beside the target, made with O_EXCL, removed by the INT, TERM
//   and HUP handler, and renamed over the target; only there can a SIGKILL during the write
//   leave it. A replaced file keeps its permission bits (mode & 0777: no set-id or sticky
//   bit) and, where allowed, its owner. No sync to disk: a system crash may lose the new
//   file, never the old one.
// - An existing target that is not a regular file is never replaced. FIFOs and character
//   devices (a terminal, /dev/null) are written into as a stream, every write checked; a FIFO
//   that no process reads is refused rather than waited for. Sockets, block devices and
//   folders are refused.
// - Every failure reports the failing call's own reason (strerror of its errno).
// - Named temporary files are kept in a table that the INT, TERM and HUP handler removes
//   before the program ends (TempFileTable.cpp).
// - A file-size limit (ulimit -f) is a failed write, "File too large": SIGXFSZ is ignored.
// - Paths are bytes and used as given: the temporary file is opened by the target's own
//   (possibly relative) folder name, never through an absolute or re-encoded path.

namespace {

struct FileId
{
    dev_t device;
    ino_t inode;
};

std::vector<FileId>& ProtectedFiles()
{
    static std::vector<FileId> files;
    return files;
}

// Starts writing the file's data out to its disk, without waiting for the disk. A rename over an
// existing file makes some file systems (ext4's auto_da_alloc) write the new file's data out
// first, inside the rename; started here, before the link, that time leaves the moment between
// the link and the rename. Only an optimisation: a file system that cannot do it is no failure.
void StartWritingOut(int fd)
{
    [[maybe_unused]] const int nIgnored = ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

// Holds the file that a rename replaces, so that the rename only takes its name away: freeing
// its blocks, which takes as long as the rename itself on ext4, happens when the holder goes,
// after the rename. Without a descriptor to spare it holds nothing, which is no failure.
class COldFileHeld
{
public:
    explicit COldFileHeld(const CString& path)
        : m_fd(::open(path.c_str(), O_PATH | O_CLOEXEC))
    {
    }
    ~COldFileHeld()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    COldFileHeld(const COldFileHeld&) = delete;
    COldFileHeld& operator=(const COldFileHeld&) = delete;

private:
    int m_fd;
};

// Constant-initialised, so set before any object's start-up can set it.
CFileWriterSeam* g_pSeam = nullptr;

void SeamBeforeRename()
{
    if (g_pSeam)
        g_pSeam->BeforeRename();
}

bool IsProtected(const struct stat& info)
{
    for (const FileId& id : ProtectedFiles()) {
        if (id.device == info.st_dev && id.inode == info.st_ino)
            return true;
    }
    return false;
}

CString ErrnoText(int nError)
{
    return std::strerror(nError);
}

// "is a socket" and the like, for a node that is never written.
const char* KindOfNode(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISSOCK(mode))
        return "it is a socket";
    if (S_ISBLK(mode))
        return "it is a block device";
    return "it is not a regular file";
}

// The folder's own problem when a file cannot be made in it.
CString FolderProblem(const CString& folder, int nError)
{
    CString shown = folder.empty() ? CString(".") : folder;
    struct stat info
    {
    };
    const bool bMissing = nError == ENOENT && ::stat(shown.c_str(), &info) != 0 && errno == ENOENT;
    if (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    if (bMissing)
        return "the folder \"" + AfxDisplayName(shown) + "\" does not exist";
    return ErrnoText(nError);
}

// What the file system answers to O_TMPFILE when it has no such files.
bool IsUnsupported(int nError)
{
    return nError == EOPNOTSUPP || nError == EISDIR || nError == EINVAL;
}

// The name by which linkat() reaches the file open on fd.
CString ProcName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Writes all of the bytes, resuming after interruptions and short writes; a short write is
// followed by another, whose failure gives the reason. SIGPIPE is held back while writing
// into a stream, so that a reader that went away is an error (EPIPE), not the end of the run.
bool WriteAll(int fd, const char* pData, std::size_t nSize, bool bStream, int* pnError)
{
    sigset_t pipeSet;
    sigset_t saved;
    bool bWasPending = false;
    if (bStream) {
        sigemptyset(&pipeSet);
        sigaddset(&pipeSet, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        bWasPending = sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipeSet, &saved);
    }
    bool bOk = true;
    while (nSize > 0) {
        const ssize_t nWritten = ::write(fd, pData, nSize);
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            *pnError = errno;
            bOk = false;
            break;
        }
        if (nWritten == 0) {
            *pnError = ENOSPC;
            bOk = false;
            break;
        }
        pData += nWritten;
        nSize -= static_cast<std::size_t>(nWritten);
    }
    if (bStream) {
        if (!bOk && *pnError == EPIPE && !bWasPending) {
            const struct timespec noWait
            {
            };
            ::sigtimedwait(&pipeSet, nullptr, &noWait);
        }
        ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    }
    return bOk;
}

} // namespace

BOOL AfxIsSameFile(const CString& a, const CString& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0
            && first.st_dev == second.st_dev && first.st_ino == second.st_ino
        ? TRUE
        : FALSE;
}

bool AfxProtectFromWriting(const CString& path, std::uint64_t* pnDevice, std::uint64_t* pnInode)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return false;
    ProtectedFiles().push_back({info.st_dev, info.st_ino});
    if (pnDevice)
        *pnDevice = info.st_dev;
    if (pnInode)
        *pnInode = info.st_ino;
    return true;
}

void AfxProtectFromWriting(std::uint64_t nDevice, std::uint64_t nInode)
{
    ProtectedFiles().push_back({static_cast<dev_t>(nDevice), static_cast<ino_t>(nInode)});
}

void AfxReleaseWriteProtection(std::uint64_t nDevice, std::uint64_t nInode)
{
    std::vector<FileId>& files = ProtectedFiles();
    const auto found = std::find_if(files.begin(), files.end(), [&](const FileId& id) {
        return id.device == static_cast<dev_t>(nDevice) && id.inode == static_cast<ino_t>(nInode);
    });
    if (found != files.end())
        files.erase(found);
}

void AfxForgetProtectedFiles()
{
    ProtectedFiles().clear();
}

void AfxInstallWriteSafety()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // Opened read-only, so writing to it fails as writing to a closed one does.
            const int nOpened = ::open("/dev/null", O_RDONLY);
            if (nOpened >= 0 && nOpened != fd)
                ::close(nOpened);
            if (fd == STDIN_FILENO)
                AfxNoteStandardInputClosed();
        }
    }
    // Unless the parent chose otherwise, the limit would end the program with no message.
    struct sigaction current
    {
    };
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGXFSZ, SIG_IGN);
    AfxInstallTempFileCleanup();
}

CFileWriter::~CFileWriter()
{
    Cancel();
}

BOOL CFileWriter::Fail(CString* pstrError, const CString& reason)
{
    Cancel();
    if (pstrError)
        *pstrError = reason;
    return FALSE;
}

BOOL CFileWriter::Open(const CString& strPath, CString* pstrError)
{
    Cancel();
    m_bStream = false;
    m_bExisting = false;
    m_strTarget = strPath;
    if (strPath.empty())
        return Fail(pstrError, "there is no file name");
    struct stat info
    {
    };
    if (::stat(strPath.c_str(), &info) == 0) {
        if (IsProtected(info))
            return Fail(pstrError, "it is the input file; it is never overwritten");
        if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))
            return OpenStream(S_ISFIFO(info.st_mode), pstrError);
        if (!S_ISREG(info.st_mode))
            return Fail(pstrError,
                CString(KindOfNode(info.st_mode))
                    + "; only regular files, FIFOs and character devices are written");
    } else if (errno != ENOENT) {
        return Fail(pstrError, ErrnoText(errno));
    }
    int nError = 0;
    if (!AfxResolveWriteLinks(m_strTarget, &nError))
        return Fail(pstrError, ErrnoText(nError));
    if (AfxWriteNameOf(m_strTarget).empty())
        return Fail(pstrError, "the name is a folder's, not a file's");
    const bool bExisting = ::stat(m_strTarget.c_str(), &info) == 0;
    if (bExisting && (!S_ISREG(info.st_mode) || IsProtected(info)))
        return Fail(pstrError, "it changed while it was checked; it is not replaced");
    if (bExisting) {
        // May it be written? Opening it without truncation changes nothing and answers as the
        // system would (permissions, a read-only file system, a running program).
        const int fd = ::open(m_strTarget.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return Fail(pstrError, ErrnoText(errno));
        ::close(fd);
        m_nKeepMode = info.st_mode & 0777;
        m_nOwner = info.st_uid;
        m_nGroup = info.st_gid;
    }
    return OpenReplacement(bExisting, pstrError);
}

CFileWriterSeam* AfxSetFileWriterSeam(CFileWriterSeam* pSeam)
{
    CFileWriterSeam* pPrevious = g_pSeam;
    g_pSeam = pSeam;
    return pPrevious;
}

BOOL CFileWriter::OpenStream(bool bFifo, CString* pstrError)
{
    // Non-blocking, so that a FIFO without a reader answers at once (ENXIO) instead of
    // waiting for one, and a device that waits for a carrier does not hang the open.
    const int fd = ::open(m_strTarget.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (bFifo && errno == ENXIO)
            return Fail(pstrError, "it is a FIFO that no program is reading");
        return Fail(pstrError, ErrnoText(errno));
    }
    const int nFlags = ::fcntl(fd, F_GETFL);
    if (nFlags < 0 || ::fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0) {
        const int nError = errno;
        ::close(fd);
        return Fail(pstrError, ErrnoText(nError));
    }
    m_fd = fd;
    m_bStream = true;
    return TRUE;
}

BOOL CFileWriter::OpenReplacement(bool bExisting, CString* pstrError)
{
    m_bExisting = bExisting;
    bool bUnsupported = g_pSeam && g_pSeam->UseNamedTemporary();
    if (!bUnsupported && OpenUnnamed(pstrError, &bUnsupported))
        return TRUE;
    return bUnsupported ? OpenNamed(pstrError) : FALSE;
}

BOOL CFileWriter::OpenUnnamed(CString* pstrError, bool* pbUnsupported)
{
    const CString folder = AfxWriteFolderOf(m_strTarget);
    const int fd
        = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int nError = errno;
        *pbUnsupported = IsUnsupported(nError);
        return *pbUnsupported ? FALSE : Fail(pstrError, FolderProblem(folder, nError));
    }
    if (::access(ProcName(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        *pbUnsupported = true;
        return FALSE;
    }
    m_fd = fd;
    m_bUnnamed = true;
    return KeepOwnerAndMode(pstrError);
}

BOOL CFileWriter::OpenNamed(CString* pstrError)
{
    const CString folder = AfxWriteFolderOf(m_strTarget);
    for (int nTry = 0; nTry < 100; ++nTry) {
        const CString temp = AfxHiddenNameBeside(m_strTarget);
        int fd = -1;
        int nError = 0;
        int nSlot = -1;
        {
            CCleanupSignalsBlocked blocked;
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            nError = errno;
            if (fd >= 0) {
                nSlot = AfxHoldTempFileName(temp.c_str());
                if (nSlot < 0) {
                    ::close(fd);
                    ::unlink(temp.c_str());
                    fd = -1;
                    nError = ENAMETOOLONG;
                }
            }
        }
        if (fd < 0) {
            if (nError == EEXIST)
                continue;
            return Fail(pstrError, FolderProblem(folder, nError));
        }
        m_fd = fd;
        m_strTemp = temp;
        m_nTempSlot = nSlot;
        return KeepOwnerAndMode(pstrError);
    }
    return Fail(pstrError, ErrnoText(EEXIST));
}

BOOL CFileWriter::KeepOwnerAndMode(CString* pstrError)
{
    if (!m_bExisting)
        return TRUE;
    // Keeping the owner works for root only, and is not worth failing over. Before the mode,
    // since a change of owner may clear mode bits.
    [[maybe_unused]] const int nIgnored = ::fchown(m_fd, m_nOwner, m_nGroup);
    if (::fchmod(m_fd, static_cast<mode_t>(m_nKeepMode)) != 0)
        return Fail(pstrError, ErrnoText(errno));
    return TRUE;
}

BOOL CFileWriter::Write(const void* pData, std::size_t nSize, CString* pstrError)
{
    if (m_fd < 0)
        return Fail(pstrError, "the file is not open");
    int nError = 0;
    if (!WriteAll(m_fd, static_cast<const char*>(pData), nSize, m_bStream, &nError))
        return Fail(pstrError, ErrnoText(nError));
    return TRUE;
}

BOOL CFileWriter::CheckTargetNow(CString* pstrError) const
{
    // The target may have changed since Open; what it is now decides.
    struct stat info
    {
    };
    if (::stat(m_strTarget.c_str(), &info) == 0) {
        if (IsProtected(info)) {
            *pstrError = "it is the input file; it is never overwritten";
            return FALSE;
        }
        if (!S_ISREG(info.st_mode)) {
            *pstrError = CString(KindOfNode(info.st_mode)) + " now; it is not replaced";
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CFileWriter::Commit(CString* pstrError)
{
    if (m_fd < 0)
        return Fail(pstrError, "the file is not open");
    CString reason;
    if (m_bUnnamed) {
        // Some file systems (a full quota) report a failed write only when a descriptor
        // closes; a copy's close asks them while the file stays open for linkat. Without a
        // descriptor to spare there is no asking, which is no reason to fail.
        const int nCopy = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (nCopy >= 0 && ::close(nCopy) != 0 && errno != EINTR)
            return Fail(pstrError, ErrnoText(errno));
        if (m_bExisting)
            StartWritingOut(m_fd);
        SeamBeforeRename();
        if (!CheckTargetNow(&reason))
            return Fail(pstrError, reason);
        if (!LinkInPlace(pstrError))
            return FALSE;
        ::close(m_fd);
        m_fd = -1;
        return TRUE;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return Fail(pstrError, ErrnoText(errno));
    if (m_bStream)
        return TRUE;
    SeamBeforeRename();
    if (!CheckTargetNow(&reason))
        return Fail(pstrError, reason);
    CCleanupSignalsBlocked blocked;
    if (::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0)
        return Fail(pstrError, ErrnoText(errno));
    AfxReleaseTempFileName(m_nTempSlot);
    m_nTempSlot = -1;
    m_strTemp.clear();
    return TRUE;
}

BOOL CFileWriter::LinkInPlace(CString* pstrError)
{
    const CString source = ProcName(m_fd);
    if (!m_bExisting) {
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, m_strTarget.c_str(), AT_SYMLINK_FOLLOW)
            == 0)
            return TRUE;
        if (errno != EEXIST)
            return Fail(pstrError, FolderProblem(AfxWriteFolderOf(m_strTarget), errno));
        // A file appeared there since Open: it is replaced as an existing one is, if it may be.
        CString reason;
        if (!CheckTargetNow(&reason))
            return Fail(pstrError, reason);
    }
    const COldFileHeld oldFile(m_strTarget);
    for (int nTry = 0; nTry < 100; ++nTry) {
        const CString temp = AfxHiddenNameBeside(m_strTarget);
        // Nothing but SIGKILL or a crash between the link and the rename: see the top.
        CCleanupSignalsBlocked blocked;
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return Fail(pstrError, ErrnoText(errno));
        }
        if (::rename(temp.c_str(), m_strTarget.c_str()) != 0) {
            const int nError = errno;
            ::unlink(temp.c_str());
            return Fail(pstrError, ErrnoText(nError));
        }
        return TRUE;
    }
    return Fail(pstrError, ErrnoText(EEXIST));
}

void CFileWriter::Cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_bUnnamed = false;
    if (!m_strTemp.empty()) {
        CCleanupSignalsBlocked blocked;
        ::unlink(m_strTemp.c_str());
        AfxReleaseTempFileName(m_nTempSlot);
        m_nTempSlot = -1;
        m_strTemp.clear();
    }
}

BOOL AfxWriteWholeFile(
    const CString& strPath, const void* pData, std::size_t nSize, CString* pstrError)
{
    CFileWriter writer;
    return writer.Open(strPath, pstrError) && writer.Write(pData, nSize, pstrError)
            && writer.Commit(pstrError)
        ? TRUE
        : FALSE;
}

CString AfxMissingWriteFolder(const CString& path)
{
    struct stat info
    {
    };
    if (path.empty() || ::stat(path.c_str(), &info) == 0)
        return {};
    if (errno == ENOTDIR)
        return ErrnoText(ENOTDIR);
    CString resolved = path;
    int nError = 0;
    if (errno != ENOENT || !AfxResolveWriteLinks(resolved, &nError))
        return {};
    const CString folder = AfxWriteFolderOf(resolved);
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? CString() : ErrnoText(ENOTDIR);
    if (errno == ENOTDIR)
        return ErrnoText(ENOTDIR);
    return errno == ENOENT ? FolderProblem(folder, ENOENT) : CString();
}
