// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchJobs.h"

#include "framework/WinApp.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A FILE's record on a worker's pipe: this header, then the readout text, then the messages.
// A header alone with nStatus kStarted says the worker took that FILE.
constexpr std::int32_t kStarted = -1;

// Sent as raw bytes, which works because both ends are forks of one process and share the layout.
// The two lengths say how many bytes of text follow.
struct CRecordHeader
{
    std::uint64_t nFile;
    std::int32_t nStatus;
    std::uint32_t nOutBytes;
    std::uint32_t nErrBytes;
};

// A write may take only part of the data, so the loop goes on from where it stopped. False means
// the pipe failed.
bool WriteAll(int nFd, const char* pData, std::size_t nBytes)
{
    while (nBytes > 0) {
        const ssize_t n = ::write(nFd, pData, nBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        nBytes -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// Keeps a FILE's output until it is done, then sends it as one record.
class CBatchJobs::CWorkerOutput : public CBatchOutput
{
public:
    explicit CWorkerOutput(int nFd)
        : m_nFd(nFd)
    {
    }
    // Cannot fail here: the text is written by the starting process, where Collect reports a
    // failed output.
    BOOL Out(const CString& text, CString*) override
    {
        m_strOut += text;
        return TRUE;
    }
    void Err(const CString& text) override { m_strErr += text; }
    void Started(std::size_t nFile)
    {
        // Sent before the work begins, so that Collect can name the FILE a worker was on when it
        // died.
        const CRecordHeader header {nFile, kStarted, 0, 0};
        // _exit skips the exit handlers and stdio buffers inherited from the starting process.
        if (!WriteAll(m_nFd, reinterpret_cast<const char*>(&header), sizeof header))
            ::_exit(1);
    }
    void FileDone(std::size_t nFile, int nStatus) override
    {
        const CRecordHeader header {nFile, nStatus, static_cast<std::uint32_t>(m_strOut.size()),
            static_cast<std::uint32_t>(m_strErr.size())};
        CString record(reinterpret_cast<const char*>(&header), sizeof header);
        record += m_strOut;
        record += m_strErr;
        m_strOut.clear();
        m_strErr.clear();
        // The starting process went: nobody is left to tell, and this worker ends with it.
        if (!WriteAll(m_nFd, record.data(), record.size()))
            ::_exit(1);
    }

private:
    int m_nFd;
    CString m_strOut;
    CString m_strErr;
};

CBatchJobs::CBatchJobs()
{
    // A shared mapping stays the same memory after a fork, so all workers draw from one counter; a
    // plain member would be copied into each process.
    void* pShared = ::mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE,
        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (pShared != MAP_FAILED)
        m_pNext = new (pShared) std::atomic<std::size_t>(0);
}

CBatchJobs::~CBatchJobs()
{
    for (CWorker& worker : m_workers) {
        if (worker.nFd >= 0)
            ::close(worker.nFd);
    }
    if (m_pNext)
        ::munmap(m_pNext, sizeof(std::atomic<std::size_t>));
}

// Returns in the starting process and in each worker, with the role telling them apart: a worker
// goes on to NextFile and Output, the starter to Collect.
CBatchJobs::Role CBatchJobs::Fork(int nJobs, std::size_t nFiles)
{
    // An atomic that used a lock might keep it outside the mapping, where the processes would not
    // share it.
    static_assert(std::atomic<std::size_t>::is_always_lock_free);
    m_nFiles = nFiles;
    if (!m_pNext)
        return Role::Failed;
    const pid_t starter = ::getpid();
    // Text still buffered would be copied into each child and could be written twice.
    std::fflush(nullptr);
    for (int i = 0; i < nJobs; ++i) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            break;
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            // These are the read ends of earlier workers' pipes. Held open here, they would keep
            // those workers from noticing that the starting process went.
            for (CWorker& worker : m_workers)
                ::close(worker.nFd);
            // Emptied so that the destructor does not close the same descriptor numbers again.
            m_workers.clear();
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The starting process may have ended before the death signal was asked for; a changed
            // parent shows that.
            if (::getppid() != starter)
                ::_exit(1);
            m_pOutput = std::make_unique<CWorkerOutput>(fds[1]);
            return Role::Worker;
        }
        ::close(fds[1]);
        // The write end was closed before the next fork, so the worker holds the only one and its
        // end shows as end of file.
        m_workers.push_back({pid, fds[0], {}, std::nullopt});
    }
    // Fewer workers than asked for still do all the FILEs, since they share the counter.
    return m_workers.empty() ? Role::Failed : Role::Starter;
}

std::optional<std::size_t> CBatchJobs::NextFile()
{
    // Each index is handed out once. With 5 FILEs and two workers the counter gives 0 to 4, then 5
    // and 6, which tell the workers to stop.
    const std::size_t nFile = m_pNext->fetch_add(1);
    if (nFile >= m_nFiles)
        return std::nullopt;
    m_pOutput->Started(nFile);
    return nFile;
}

// Only Fork's worker branch sets the output, so the starting process must not call this.
CBatchOutput& CBatchJobs::Output()
{
    return *m_pOutput;
}

// Reads the pipes until all are closed, then reaps the workers and fills in results for FILEs left
// undone. The highest status of any FILE is returned.
int CBatchJobs::Collect(
    CBatchConsole& console, const std::function<CString(std::size_t)>& shownName)
{
    struct CResult
    {
        bool bDone = false;
        int nStatus = 0;
        CString strOut;
        CString strErr;
    };
    std::vector<CResult> results(m_nFiles);
    std::size_t nNext = 0;
    int nStatus = 0;
    // Workers finish in any order, but output keeps the order of the FILEs: with 0 and 2 done,
    // only 0 is written and 2 waits for 1.
    const auto writeReady = [&] {
        for (; nNext < m_nFiles && results[nNext].bDone; ++nNext) {
            CResult& result = results[nNext];
            int nFileStatus = result.nStatus;
            CString reason;
            if (!result.strOut.empty() && !console.Out(result.strOut, &reason)) {
                console.Err(AfxGetApp()->GetAppName() + ": " + shownName(nNext)
                    + ": --readout: cannot write to standard output: " + reason + "\n");
                nFileStatus = std::max(nFileStatus, 1);
            }
            console.Err(result.strErr);
            console.FileDone(nNext, nFileStatus);
            nStatus = std::max(nStatus, nFileStatus);
            // Frees the texts but stays marked as done, which the checks after the reading rely
            // on.
            result = CResult {true, 0, {}, {}};
        }
    };

    console.Tick();
    std::size_t nOpen = m_workers.size();
    while (nOpen > 0) {
        std::vector<pollfd> fds;
        // A closed worker keeps its place with descriptor -1, which poll ignores, so both lists
        // share their indices.
        for (const CWorker& worker : m_workers)
            fds.push_back({worker.nFd, POLLIN, 0});
        // The timeout lets the progress line's clock move while no worker sends anything.
        const int nReady = ::poll(fds.data(), fds.size(), 100);
        console.Tick();
        if (nReady < 0 && errno != EINTR)
            break;
        for (std::size_t i = 0; i < m_workers.size(); ++i) {
            CWorker& worker = m_workers[i];
            if (worker.nFd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t n = ::read(worker.nFd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ::close(worker.nFd);
                worker.nFd = -1;
                --nOpen;
                continue;
            }
            worker.pending.insert(worker.pending.end(), buffer, buffer + n);
            // Every whole record that arrived.
            std::size_t nUsed = 0;
            // A read can end in the middle of a record; the rest stays pending until more arrives.
            while (worker.pending.size() - nUsed >= sizeof(CRecordHeader)) {
                CRecordHeader header;
                // Copied out because the bytes may not be aligned for the struct.
                std::memcpy(&header, worker.pending.data() + nUsed, sizeof header);
                // Widened before adding, so that the sum does not wrap at 32 bits.
                const std::size_t nSize
                    = sizeof header + std::size_t {header.nOutBytes} + header.nErrBytes;
                if (worker.pending.size() - nUsed < nSize)
                    break;
                if (header.nFile < m_nFiles && header.nStatus == kStarted) {
                    worker.nRunning = header.nFile;
                } else if (header.nFile < m_nFiles) {
                    const char* pText = worker.pending.data() + nUsed + sizeof header;
                    results[header.nFile] = {true, header.nStatus, CString(pText, header.nOutBytes),
                        CString(pText + header.nOutBytes, header.nErrBytes)};
                }
                nUsed += nSize;
            }
            worker.pending.erase(worker.pending.begin(),
                worker.pending.begin() + static_cast<std::ptrdiff_t>(nUsed));
            writeReady();
        }
    }
    // A FILE that its worker took and never finished: the worker ended early (killed, by the
    // kernel's out-of-memory killer, say), which its status tells.
    for (CWorker& worker : m_workers) {
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) { }
        // nRunning keeps the last FILE taken even after it was finished, so bDone has to decide.
        if (!worker.nRunning || results[*worker.nRunning].bDone)
            continue;
        CString how = "the worker process running it ended before it was done";
        if (WIFSIGNALED(status)) {
            const int nSignal = WTERMSIG(status);
            // Gives "KILL" for SIGKILL, and null for a number without a name, which is then shown
            // itself.
            const char* pszAbbrev = ::sigabbrev_np(nSignal);
            how = "the worker process running it was killed by signal "
                + (pszAbbrev ? "SIG" + CString(pszAbbrev) : std::to_string(nSignal)) + " ("
                + ::strsignal(nSignal) + ")";
        } else if (WIFEXITED(status)) {
            how += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        }
        results[*worker.nRunning] = {true, 1, {},
            AfxGetApp()->GetAppName() + ": \"" + shownName(*worker.nRunning) + "\": " + how + "\n"};
    }
    // A FILE no worker took: every worker ended before it came to it.
    for (std::size_t i = nNext; i < m_nFiles; ++i) {
        if (!results[i].bDone)
            results[i] = {true, 1, {},
                AfxGetApp()->GetAppName() + ": \"" + shownName(i)
                    + "\": not run: every worker process ended before it came to it\n"};
    }
    // No gaps remain now, so this writes everything still held back.
    writeReady();
    console.Finish();
    return nStatus;
}
