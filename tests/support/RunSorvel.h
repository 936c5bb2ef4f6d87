// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one way the tests run the built program as a process: its arguments as bytes (names that
// are not UTF-8), its folder by name or by descriptor (deeper than a path may be long), its
// standard streams, environment and resource limits of the test's choosing, and always a
// profile folder of its own, so that no run reads or writes the user's or another test's
// profile.

#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CScratch;

// How a run ended and what it wrote.
struct SorvelRun
{
    int nExitCode = -1; // -1 when it ended by a signal or did not end
    int nSignal = 0; // the signal that ended it, 0 for none
    bool bTimedOut = false; // killed at the time-out (which also fails the test)
    std::string strOut;
    std::string strErr;
};

// Which window system the program sees.
enum class WindowSystem {
    // None at all: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed, as in a shell
    // without a desktop. A window can name one through RunOptions::environment.
    None,
    // The offscreen platform, where a window opens without a screen.
    Offscreen,
};

// What the program's standard output is.
enum class Stdout {
    Capture, // a pipe, read into SorvelRun::strOut
    Closed,
    Descriptor, // RunOptions::nStdout
};

struct RunOptions
{
    // The folder it starts in, as an open descriptor; -1: strWorkingDirectory.
    int nWorkingDirectory = -1;
    // The folder it starts in by name; empty (and no descriptor): this process's.
    std::string strWorkingDirectory;
    // Its standard input, as a descriptor; -1: /dev/null (or stdinBytes).
    int nStdin = -1;
    // Its standard input as these bytes, through a pipe that closes after them.
    std::optional<std::string> stdinBytes;
    // Starts it with its standard input closed instead.
    bool bCloseStdin = false;
    Stdout stdoutMode = Stdout::Capture;
    int nStdout = -1; // for Stdout::Descriptor
    // Its standard error as a descriptor; -1: a pipe (or a terminal), read into strErr.
    int nStderr = -1;
    // Its standard error a terminal (a pseudo-terminal of its own) instead of a pipe, read
    // into strErr until every writer has closed it.
    bool bStderrTerminal = false;
    WindowSystem windowSystem = WindowSystem::None;
    // Variables set last, over what it inherits and what the options set (DISPLAY, say).
    std::vector<std::pair<std::string, std::string>> environment;
    // Its XDG_CONFIG_HOME, for runs that share a profile; empty: a folder of this run's own,
    // removed when it ends. Inherited XDG_CONFIG_HOME and SORVEL_TEST_* never reach it.
    std::string strConfigHome;
    // Resource limits set before it starts (RLIMIT_FSIZE, RLIMIT_AS, RLIMIT_NOFILE, ...): the
    // resource and its soft and hard value.
    std::vector<std::pair<int, rlim_t>> limits;
    // Its umask; none: this process's.
    std::optional<mode_t> umask;
    // For RunSorvel: called once the process runs, with its id (to wait for a state and send a
    // signal).
    std::function<void(pid_t)> whileRunning;
    // A run that takes longer (counted from Finish) is killed and fails the test. So does a
    // wait for it to stop that takes longer (WaitUntilStopped).
    int nTimeoutMs = 60000;
};

// The built program started with args; the caller may signal it, then Finish. It starts with
// default signal dispositions, an empty signal mask and no descriptors but its three streams,
// as the leader of a process group of its own (whose id is its pid), as a shell's job does;
// the processes it starts (its workers) are in that group.
// Nothing it started outlives the object: at the time-out, and when the object goes without
// Finish, the whole group is killed. Members of the group still running a few seconds after
// the program ended, and output still held open after that, fail the test and are ended
// (killed, or no longer read). No wait here needs /proc.
class CSorvelProcess
{
public:
    CSorvelProcess(const std::vector<std::string>& args, const RunOptions& options = {});
    ~CSorvelProcess();
    CSorvelProcess(const CSorvelProcess&) = delete;
    CSorvelProcess& operator=(const CSorvelProcess&) = delete;

    // Its process id; -1 when it could not be started.
    pid_t Pid() const { return m_pid; }
    // Waits until it has stopped (SIGSTOP); false (and a failure at the time-out) when it
    // ended instead or did not stop in time.
    bool WaitUntilStopped();
    // Kills it and its group at once (Finish then reaps it).
    void Kill();
    // Waits for its end (killing it at the time-out) and returns how it ended.
    SorvelRun Finish();

private:
    void Record(int nStatus);
    void EndTheRest();
    void StopTheStreams();

    pid_t m_pid = -1;
    bool m_bReaped = false;
    int m_nTimeoutMs = 0;
    std::unique_ptr<CScratch> m_pOwnConfig; // the run's own profile folder, if it has one
    // Written once the program and its group have ended: the reader then takes what is left
    // and stops, the writer stops at once.
    int m_stop[2] = {-1, -1};
    std::shared_ptr<std::atomic<bool>> m_pHeldOpen; // set by the reader when it had to stop
    std::thread m_reader;
    std::thread m_writer;
    SorvelRun m_result;
};

// Runs the built program with args to its end; killed at once when whileRunning fails fatally
// (an ASSERT in it), rather than left to the time-out.
SorvelRun RunSorvel(const std::vector<std::string>& args, const RunOptions& options = {});

// Whether process pid has path open (by its /proc descriptors); waits up to nTimeoutMs for it.
// Without /proc it fails the test at once.
bool WaitUntilOpen(pid_t pid, const std::string& path, int nTimeoutMs = 20000);
