// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpawnSorvel.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the built binary with fork and execve, gathers its output and exit status, and feeds
// FIFOs or pipes from a background thread. During a run one thread drains both output pipes while
// the caller's thread runs the hook, then polls for the end against a deadline; the two meet at
// the join before the result is read. A feeder shares only a heap-allocated stop flag with its
// thread.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Each name is matched with its "=" at the start of the entry, so "DISPLAY=:0" goes but
// "DISPLAY_X=1" stays.
std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> environment;
    for (char** p = environ; *p; ++p) {
        const std::string entry = *p;
        bool bDropped = false;
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="})
            bDropped = bDropped || entry.rfind(name, 0) == 0;
        if (!bDropped)
            environment.push_back(entry);
    }
    return environment;
}

} // namespace

SpawnResult SpawnSorvel(const std::vector<std::string>& args, const SpawnOptions& options)
{
    // Everything the child needs is made before fork: only async-signal-safe calls after it.
    std::vector<std::string> arguments {SORVEL_BINARY};
    arguments.insert(arguments.end(), args.begin(), args.end());
    // These pointers lead into the strings of arguments, which must not change or go before
    // execve; envp relies on environment in the same way.
    std::vector<char*> argv;
    for (std::string& arg : arguments)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    SpawnResult result;
    int out[2];
    int err[2];
    // Close-on-exec keeps the pipes' original descriptors out of the new program; the copies dup2
    // makes on 1 and 2 do not carry the flag and survive.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return result;
    const int nNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        if (options.bNewProcessGroup)
            ::setpgid(0, 0);
        ::dup2(options.nStdin >= 0 ? options.nStdin : nNull, 0);
        ::dup2(out[1], 1);
        ::dup2(options.nStderr >= 0 ? options.nStderr : err[1], 2);
        if (options.bCloseStdin)
            ::close(0);
        // Descriptors this process inherited without close-on-exec would count against a
        // descriptor limit.
        if (!options.limits.empty())
            ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        // Exit codes tell which step failed in the child: 125 a limit, 126 the folder, 127 execve
        // itself.
        for (const auto& [nResource, nValue] : options.limits) {
            const rlimit limit {nValue, nValue};
            if (::setrlimit(nResource, &limit) != 0)
                ::_exit(125);
        }
        if (options.nWorkingDirectory >= 0 && ::fchdir(options.nWorkingDirectory) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (options.bNewProcessGroup)
        ::setpgid(pid, pid); // as well as in the child, so that it holds whichever runs first
    ::close(nNull);
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }
    // Drains the output meanwhile, so that the program never waits on a full pipe.
    std::thread reader([&] {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* targets[2] = {&result.strOut, &result.strErr};
        int nOpen = 2;
        while (nOpen > 0) {
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                break;
            for (int i = 0; i < 2; ++i) {
                // POLLHUP counts too, because a closed pipe may still hold bytes; reading goes on
                // until read returns 0.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    targets[i]->append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    ::close(fds[i].fd);
                    // poll ignores a negative descriptor, so the finished pipe drops out while the
                    // other is still read.
                    fds[i].fd = -1;
                    --nOpen;
                }
            }
        }
    });
    // The hook runs on this thread before the deadline is set, so its time does not count towards
    // nTimeoutMs.
    if (options.whileRunning)
        options.whileRunning(pid);
    int status = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options.nTimeoutMs);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            result.bTimedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The reader ends only when both pipes reach end of file, that is, when no process,
    // descendants included, holds a write end.
    reader.join();
    // After a timeout the SIGKILL is this function's own, so nExitCode stays -1 and nSignal 0.
    if (WIFEXITED(status) && !result.bTimedOut)
        result.nExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status) && !result.bTimedOut)
        result.nSignal = WTERMSIG(status);
    return result;
}

// Compares the /proc link targets of descriptors 0 to 63 with path as text, so path must be
// spelled as the kernel reports it: absolute and with symbolic links resolved.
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

CFeeder CFeeder::ToFifo(std::string path, std::string chunk, long long nRepeats, std::string tail)
{
    CFeeder feeder;
    feeder.Start(std::move(path), -1, std::move(chunk), nRepeats, std::move(tail));
    return feeder;
}

// The feeder takes nFd over: its thread closes it at the end, so the caller must not.
CFeeder CFeeder::ToDescriptor(int nFd, std::string chunk, long long nRepeats, std::string tail)
{
    CFeeder feeder;
    feeder.Start({}, nFd, std::move(chunk), nRepeats, std::move(tail));
    return feeder;
}

// Moving leaves the flag at its heap address, so the running thread's pointer stays valid; the
// source is left with no flag and no thread, and its Stop does nothing.
CFeeder::CFeeder(CFeeder&& other) noexcept = default;

CFeeder::~CFeeder()
{
    Stop();
}

// May be called repeatedly. The flag is read between chunks, so a write blocked on a full pipe
// delays the join until the reader takes bytes or goes.
void CFeeder::Stop()
{
    if (m_pStop)
        *m_pStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CFeeder::Start(
    std::string path, int nFd, std::string chunk, long long nRepeats, std::string tail)
{
    // A write to a reader that went must fail with EPIPE, not end this process.
    ::signal(SIGPIPE, SIG_IGN);
    m_pStop = std::make_unique<std::atomic<bool>>(false);
    std::atomic<bool>* pStop = m_pStop.get();
    m_thread = std::thread([=]() mutable {
        int fd = nFd;
        // A FIFO opens for writing only once a reader has it: try until then, or until Stop.
        while (fd < 0 && !*pStop) {
            // Without a reader a non-blocking open fails at once, which lets the loop see the stop
            // flag. The mode is cleared afterwards so that writes wait on a full pipe.
            fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const auto writeAll = [&](const std::string& bytes) {
            // A write may take only part: if 4 of 10 bytes went, the next one starts at offset 4
            // with 6 left.
            for (std::size_t nDone = 0; nDone < bytes.size();) {
                const ssize_t n = ::write(fd, bytes.data() + nDone, bytes.size() - nDone);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                nDone += static_cast<std::size_t>(n);
            }
            return true;
        };
        bool bOk = true;
        // With nRepeats 3 the chunk goes out three times, with 0 only the tail is written, and a
        // negative count runs until a write fails or Stop.
        for (long long i = 0; bOk && !*pStop && (nRepeats < 0 || i < nRepeats); ++i)
            bOk = writeAll(chunk);
        if (bOk && !*pStop)
            writeAll(tail);
        ::close(fd);
    });
}
