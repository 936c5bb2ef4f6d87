// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/BatchConsole.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

// Spreads the FILEs of a batch run over worker processes forked before the window system
// exists. Workers take the next FILE from a counter they share, run it through the same code
// as a run of one process, and send what it wrote (readout, messages, status) to the starting
// process, which writes it in the order of the FILEs: output and exit status are those of a
// run in one process, whatever the timing.
//
// Stopping: a worker ends when the starting process ends (PR_SET_PDEATHSIG, SIGTERM), so that
// a signal to the starting process alone stops every worker too; Ctrl+C on a terminal reaches
// the whole process group at once. Each worker's own signal handling removes its temporary
// files before it ends.
class CBatchJobs
{
public:
    CBatchJobs();
    ~CBatchJobs();
    CBatchJobs(const CBatchJobs&) = delete;
    CBatchJobs& operator=(const CBatchJobs&) = delete;

    enum class Role { Starter, Worker, Failed };
    // Forks up to nJobs workers for nFiles FILEs. Returns Worker in each worker, Starter in
    // the starting process once at least one worker runs (it then calls Collect), Failed when
    // none could be started (the run then goes on in this process alone).
    Role Fork(int nJobs, std::size_t nFiles);

    // In a worker: the next FILE to run, or nothing when every FILE is taken.
    std::optional<std::size_t> NextFile();
    // In a worker: where a FILE's output goes.
    CBatchOutput& Output();

    // In the starting process: writes the workers' output into console in the order of the
    // FILEs and returns the highest status. A FILE whose worker ended before sending it counts
    // as failed (1), with a message naming it (shownName) and the signal that killed the
    // worker ("killed by signal SIGKILL (Killed)") or its exit status.
    int Collect(CBatchConsole& console, const std::function<CString(std::size_t)>& shownName);

private:
    class CWorkerOutput;
    struct CWorker
    {
        pid_t pid = -1;
        int nFd = -1;
        std::vector<char> pending;
        // The FILE it took last, until its record arrives.
        std::optional<std::size_t> nRunning;
    };

    std::atomic<std::size_t>* m_pNext = nullptr; // in memory shared by the processes
    std::size_t m_nFiles = 0;
    std::vector<CWorker> m_workers;
    std::unique_ptr<CWorkerOutput> m_pOutput;
};
