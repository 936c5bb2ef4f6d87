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
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Reads both pipes to their ends, so that the program never waits on a full one.
void Drain(int nOut, int nErr, std::string* pOut, std::string* pErr)
{
    pollfd fds[2] = {{nOut, POLLIN, 0}, {nErr, POLLIN, 0}};
    std::string* targets[2] = {pOut, pErr};
    int nOpen = (nOut >= 0) + (nErr >= 0);
    while (nOpen > 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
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
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
}

void WriteAndClose(int nFd, const std::string& bytes)
{
    for (std::size_t nDone = 0; nDone < bytes.size();) {
        const ssize_t n = ::write(nFd, bytes.data() + nDone, bytes.size() - nDone);
        if (n < 0 && errno == EINTR)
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
    if ((bCaptureOut && ::pipe2(out, O_CLOEXEC) != 0) || (bErrPipe && ::pipe2(err, O_CLOEXEC) != 0)
        || (options.stdinBytes && ::pipe2(in, O_CLOEXEC) != 0)) {
        ADD_FAILURE() << "no pipe for the program: " << std::strerror(errno);
        return;
    }
    // The terminal's other end is read like a pipe: the read fails (EIO) once the last writer
    // has closed it.
    if (bCaptureErr && options.bStderrTerminal
        && ::openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no terminal for the program: " << std::strerror(errno);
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
        if (options.bNewProcessGroup)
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
    if (options.bNewProcessGroup && m_pid > 0)
        ::setpgid(m_pid, m_pid); // as well as in the child, so that it holds whichever runs first
    ::close(nNull);
    for (int nFd : {out[1], err[1], in[0]})
        if (nFd >= 0)
            ::close(nFd);
    if (m_pid < 0) {
        ADD_FAILURE() << "the program did not start: " << std::strerror(errno);
        for (int nFd : {out[0], err[0], in[1]})
            if (nFd >= 0)
                ::close(nFd);
        return;
    }
    m_reader = std::thread(Drain, out[0], err[0], &m_result.strOut, &m_result.strErr);
    if (options.stdinBytes) {
        // A program that stops reading must not end this process with SIGPIPE.
        ::signal(SIGPIPE, SIG_IGN);
        m_writer = std::thread(WriteAndClose, in[1], *options.stdinBytes);
    }
}

CSorvelProcess::~CSorvelProcess()
{
    if (m_pid > 0 && !m_bReaped) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_writer.joinable())
        m_writer.join();
}

bool CSorvelProcess::WaitUntilStopped()
{
    int nStatus = 0;
    if (m_bReaped || ::waitpid(m_pid, &nStatus, WUNTRACED) != m_pid)
        return false;
    if (WIFSTOPPED(nStatus))
        return true;
    Record(nStatus);
    return false;
}

SorvelRun CSorvelProcess::Finish()
{
    if (m_pid > 0 && !m_bReaped) {
        int nStatus = 0;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_nTimeoutMs);
        while (::waitpid(m_pid, &nStatus, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                m_result.bTimedOut = true;
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &nStatus, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Record(nStatus);
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_writer.joinable())
        m_writer.join();
    return m_result;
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
    if (options.whileRunning && process.Pid() > 0)
        options.whileRunning(process.Pid());
    return process.Finish();
}

bool WaitUntilOpen(pid_t pid, const std::string& path, int nTimeoutMs)
{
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
