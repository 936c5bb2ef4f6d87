// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunSorvel.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool StartsWith(const std::string& entry, const char* prefix)
{
    return entry.rfind(prefix, 0) == 0;
}

std::vector<std::string> ChildEnvironment(const RunOptions& options, const std::string& config)
{
    std::vector<std::string> environment;
    for (char** p = environ; *p; ++p) {
        const std::string entry = *p;
        if (!StartsWith(entry, "XDG_CONFIG_HOME=") && !StartsWith(entry, "SORVEL_TEST_")
            && !StartsWith(entry, "DISPLAY=") && !StartsWith(entry, "WAYLAND_DISPLAY=")
            && !StartsWith(entry, "QT_QPA_PLATFORM="))
            environment.push_back(entry);
    }
    // A later value replaces an earlier one, which getenv would otherwise find first.
    const auto set = [&environment](const std::string& name, const std::string& value) {
        const std::string prefix = name + "=";
        std::erase_if(
            environment, [&](const std::string& e) { return StartsWith(e, prefix.c_str()); });
        environment.push_back(prefix + value);
    };
    set("XDG_CONFIG_HOME", config);
    if (options.windowSystem == WindowSystem::Offscreen)
        set("QT_QPA_PLATFORM", "offscreen");
    for (const auto& [name, value] : options.environment)
        set(name, value);
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// How long the program's group may outlive it, and its output stay open after the group.
constexpr int kLeftoverMs = 10000;
constexpr int kHeldOpenMs = 2000;

bool Readable(const pollfd& fd)
{
    return fd.fd >= 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR));
}

// Reads both pipes to their ends, so that the program never waits on a full one. Once nStop
// is readable, what is still to come must come within kHeldOpenMs: a pipe still open then is
// held by a process outside the program's group; it is closed and *pHeldOpen set.
void Drain(int nOut, int nErr, int nStop, std::string* pOut, std::string* pErr,
    std::atomic<bool>* pHeldOpen)
{
    pollfd fds[3] = {{nOut, POLLIN, 0}, {nErr, POLLIN, 0}, {nStop, POLLIN, 0}};
    std::string* targets[2] = {pOut, pErr};
    int nOpen = (nOut >= 0) + (nErr >= 0);
    std::optional<Clock::time_point> deadline;
    while (nOpen > 0) {
        int nWaitMs = -1;
        if (deadline) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) {
                pHeldOpen->store(true);
                break;
            }
            nWaitMs = static_cast<int>(left.count()) + 1;
        }
        if (::poll(fds, deadline ? 2 : 3, nWaitMs) < 0 && errno != EINTR)
            break;
        if (!deadline && Readable(fds[2]))
            deadline = Clock::now() + std::chrono::milliseconds(kHeldOpenMs);
        for (int i = 0; i < 2; ++i) {
            if (!Readable(fds[i]))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --nOpen;
            }
        }
    }
    for (int i = 0; i < 2; ++i)
        if (fds[i].fd >= 0)
            ::close(fds[i].fd);
}

// Writes bytes to the non-blocking nFd, then closes it; stops early when nStop is readable
// or the reader has gone.
void WriteAndClose(int nFd, int nStop, const std::string& bytes)
{
    for (std::size_t nDone = 0; nDone < bytes.size();) {
        pollfd fds[2] = {{nFd, POLLOUT, 0}, {nStop, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents & POLLIN)
            break;
        const ssize_t n = ::write(nFd, bytes.data() + nDone, bytes.size() - nDone);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        nDone += static_cast<std::size_t>(n);
    }
    ::close(nFd);
}

} // namespace

CSorvelProcess::CSorvelProcess(const std::vector<std::string>& args, const RunOptions& options)
    : m_nTimeoutMs(options.nTimeoutMs)
{
    // Workers whose program has ended become this process's children instead of init's, so
    // that EndTheRest can reap them by their group: an init that reaps nothing (in a
    // container) would otherwise keep them in the group as zombies.
    static const bool bSubreaper = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    (void)bSubreaper;
    std::string config = options.strConfigHome;
    if (config.empty()) {
        m_pOwnConfig = std::make_unique<CScratch>();
        config = m_pOwnConfig->Path();
    }
    // Everything the child needs is made before fork: only async-signal-safe calls after it.
    std::vector<std::string> arguments {SORVEL_BINARY};
    arguments.insert(arguments.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(arguments);
    std::vector<std::string> environment = ChildEnvironment(options, config);
    std::vector<char*> envp = Pointers(environment);

    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int in[2] = {-1, -1};
    const bool bCaptureOut = options.stdoutMode == Stdout::Capture;
    const bool bCaptureErr = options.nStderr < 0;
    const bool bErrPipe = bCaptureErr && !options.bStderrTerminal;
    const auto closeAll = [&] {
        for (int* pFd :
            {&out[0], &out[1], &err[0], &err[1], &in[0], &in[1], &m_stop[0], &m_stop[1]})
            if (*pFd >= 0)
                ::close(std::exchange(*pFd, -1));
    };
    if ((bCaptureOut && ::pipe2(out, O_CLOEXEC) != 0) || (bErrPipe && ::pipe2(err, O_CLOEXEC) != 0)
        || (options.stdinBytes && ::pipe2(in, O_CLOEXEC) != 0) || ::pipe2(m_stop, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for the program: " << std::strerror(errno);
        closeAll();
        return;
    }
    // The terminal's other end is read like a pipe: the read fails (EIO) once the last writer
    // has closed it.
    if (bCaptureErr && options.bStderrTerminal
        && ::openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal for the program's standard error: "
                      << std::strerror(errno);
        closeAll();
        return;
    }
    const int nNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int nStdin = options.nStdin >= 0 ? options.nStdin : options.stdinBytes ? in[0] : nNull;
    const int nStdout = bCaptureOut ? out[1] : options.nStdout;
    const int nStderr = bCaptureErr ? err[1] : options.nStderr;
    m_pid = ::fork();
    if (m_pid == 0) {
        for (int nSignal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            ::signal(nSignal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::setpgid(0, 0);
        if (options.umask)
            ::umask(*options.umask);
        ::dup2(nStdin, 0);
        if (options.stdoutMode == Stdout::Closed)
            ::close(1);
        else
            ::dup2(nStdout, 1);
        ::dup2(nStderr, 2);
        if (options.bCloseStdin)
            ::close(0);
        // Descriptors this process inherited without close-on-exec would reach the program
        // and count against a descriptor limit.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        for (const auto& [nResource, nValue] : options.limits) {
            const rlimit limit {nValue, nValue};
            if (::setrlimit(nResource, &limit) != 0)
                ::_exit(125);
        }
        if (options.nWorkingDirectory >= 0 && ::fchdir(options.nWorkingDirectory) != 0)
            ::_exit(126);
        if (options.nWorkingDirectory < 0 && !options.strWorkingDirectory.empty()
            && ::chdir(options.strWorkingDirectory.c_str()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (m_pid > 0)
        ::setpgid(m_pid, m_pid); // as well as in the child, so that it holds whichever runs first
    if (nNull >= 0)
        ::close(nNull);
    for (int* pFd : {&out[1], &err[1], &in[0]})
        if (*pFd >= 0)
            ::close(std::exchange(*pFd, -1));
    if (m_pid < 0) {
        ADD_FAILURE() << "the program did not start: " << std::strerror(errno);
        closeAll();
        return;
    }
    m_pHeldOpen = std::make_shared<std::atomic<bool>>(false);
    m_reader = std::thread(
        Drain, out[0], err[0], m_stop[0], &m_result.strOut, &m_result.strErr, m_pHeldOpen.get());
    if (options.stdinBytes) {
        // A program that stops reading must not end this process with SIGPIPE.
        ::signal(SIGPIPE, SIG_IGN);
        ::fcntl(in[1], F_SETFL, O_NONBLOCK);
        m_writer = std::thread(WriteAndClose, in[1], m_stop[0], *options.stdinBytes);
    }
}

CSorvelProcess::~CSorvelProcess()
{
    if (m_pid > 0 && !m_bReaped) {
        // Still unreaped, so the group's id is still this process's.
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_bReaped = true;
        EndTheRest();
    }
    StopTheStreams();
    for (int nFd : m_stop)
        if (nFd >= 0)
            ::close(nFd);
}

bool CSorvelProcess::WaitUntilStopped()
{
    if (m_pid <= 0 || m_bReaped)
        return false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_nTimeoutMs);
    int nStatus = 0;
    pid_t nWaited = 0;
    while ((nWaited = ::waitpid(m_pid, &nStatus, WNOHANG | WUNTRACED)) == 0) {
        if (Clock::now() > deadline) {
            ADD_FAILURE() << "the program did not stop within " << m_nTimeoutMs << " ms";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (nWaited != m_pid)
        return false;
    if (WIFSTOPPED(nStatus))
        return true;
    Record(nStatus);
    EndTheRest();
    return false;
}

void CSorvelProcess::Kill()
{
    if (m_pid > 0 && !m_bReaped)
        ::kill(-m_pid, SIGKILL); // not reaped yet: the group's id is still this process's
}

SorvelRun CSorvelProcess::Finish()
{
    if (m_pid > 0 && !m_bReaped) {
        int nStatus = 0;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_nTimeoutMs);
        while (::waitpid(m_pid, &nStatus, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                m_result.bTimedOut = true;
                // Not reaped yet, so the group's id is still this process's.
                ::kill(-m_pid, SIGKILL);
                ::waitpid(m_pid, &nStatus, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Record(nStatus);
        EndTheRest();
    }
    StopTheStreams();
    if (m_pHeldOpen && m_pHeldOpen->exchange(false))
        ADD_FAILURE() << "the program's output was still open " << kHeldOpenMs
                      << " ms after it and its process group had ended";
    return m_result;
}

// Once the program is reaped: the members of its group must end within kLeftoverMs; those
// that do not fail the test and are killed. (While any member lives, its group's id is not
// reused, so the signal cannot reach another process.)
void CSorvelProcess::EndTheRest()
{
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kLeftoverMs);
    const auto reapOrphans = [this] {
        siginfo_t info {};
        while (::waitid(P_PGID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG) == 0
            && info.si_pid != 0)
            info = {};
    };
    bool bKilled = false;
    for (reapOrphans(); ::kill(-m_pid, 0) == 0; reapOrphans()) {
        if (Clock::now() > deadline) {
            if (bKilled)
                break; // killed, but not yet gone (or not this process's to reap)
            ADD_FAILURE() << "processes the program started were still running " << kLeftoverMs
                          << " ms after it ended; they are killed";
            ::kill(-m_pid, SIGKILL);
            bKilled = true;
            deadline = Clock::now() + std::chrono::milliseconds(kHeldOpenMs);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Tells the reader and the writer that the run is over, and waits for them.
void CSorvelProcess::StopTheStreams()
{
    if (m_stop[1] >= 0)
        ::close(std::exchange(m_stop[1], -1)); // the read end sees the end: readable
    if (m_reader.joinable())
        m_reader.join();
    if (m_writer.joinable())
        m_writer.join();
}

void CSorvelProcess::Record(int nStatus)
{
    m_bReaped = true;
    if (m_result.bTimedOut) {
        ADD_FAILURE() << "the program did not end within " << m_nTimeoutMs << " ms";
        return;
    }
    if (WIFEXITED(nStatus))
        m_result.nExitCode = WEXITSTATUS(nStatus);
    else if (WIFSIGNALED(nStatus))
        m_result.nSignal = WTERMSIG(nStatus);
}

SorvelRun RunSorvel(const std::vector<std::string>& args, const RunOptions& options)
{
    CSorvelProcess process(args, options);
    if (options.whileRunning && process.Pid() > 0) {
        const bool bFailedBefore = ::testing::Test::HasFatalFailure();
        options.whileRunning(process.Pid());
        if (!bFailedBefore && ::testing::Test::HasFatalFailure())
            process.Kill();
    }
    return process.Finish();
}

bool WaitUntilOpen(pid_t pid, const std::string& path, int nTimeoutMs)
{
    if (::access("/proc/self/fd", F_OK) != 0) {
        ADD_FAILURE() << "no /proc: the program's open files cannot be seen";
        return false;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    while (Clock::now() < deadline) {
        for (int nFd = 0; nFd < 64; ++nFd) {
            char target[4096];
            const std::string link = folder + "/" + std::to_string(nFd);
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
            if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
