/*
 * Runs a program in a forked child with standard input from /dev/null and standard output and
 * error sent into two pipes (output may be sent elsewhere instead), reads both pipes until each
 * ends, then reaps the child. The parent's poll loop fills ProcessResult's out and err. When
 * signalAfterOutput is set, once out reaches the byte threshold the parent waits for the pipe to
 * stop filling, sends the signal and waits for its delivery, at most once per run. Child exit
 * codes 125, 126 and 127 mean setup, chdir or exec failed.
 */
#include "tests/support/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

// A zero-byte read (end of file) or any error other than EINTR marks the stream closed; EINTR
// leaves it open for the next poll.
void DrainInto(int fd, std::string& sink, bool& open) {
    char chunk[65536];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
        sink.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        open = false;
    }
}

// Returns once the pipe has not grown for 100 ms (or after 10 s): its
// writer is then waiting for room, or busy elsewhere, or gone.
void WaitUntilPipeStopsFilling(int fd) {
    // Checks the queued byte count every 20 ms: five equal readings in a row (about 100 ms) end
    // the wait, and 500 rounds cap it near 10 s. Starting at -1 keeps the first reading from
    // counting as steady.
    int previous = -1;
    int steady = 0;
    for (int round = 0; round < 500 && steady < 5; ++round) {
        poll(nullptr, 0, 20);
        int queued = 0;
        if (ioctl(fd, FIONREAD, &queued) != 0) return;
        steady = queued == previous ? steady + 1 : 0;
        previous = queued;
    }
}

// Returns once `child` has taken delivery of `signalNumber` that kill sent
// it (or after 10 s): until then the signal sits in the process's shared
// pending set.
void WaitUntilDelivered(pid_t child, int signalNumber) {
    const std::string path = "/proc/" + std::to_string(child) + "/status";
    // Signal n is bit n-1 of the hexadecimal ShdPnd mask, e.g. signal 15 gives 0x4000.
    const unsigned long long bit = 1ull << (signalNumber - 1);
    for (int round = 0; round < 1000; ++round) {
        std::ifstream status(path);
        std::string line;
        bool pending = false;
        while (std::getline(status, line)) {
            // The prefix "ShdPnd:" is 7 characters long. If the status file cannot be read,
            // pending stays false and the wait ends.
            if (line.rfind("ShdPnd:", 0) == 0) {
                pending = (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
            }
        }
        if (!pending) return;
        poll(nullptr, 0, 10);
    }
}

}  // namespace

ProcessResult RunProcess(const std::string& program,
                         const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> argStore;
    argStore.push_back(program);
    argStore.insert(argStore.end(), arguments.begin(), arguments.end());

    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // The pipe ends are closed after dup2, so only fds 1 and 2 hold the write ends; the parent
        // then sees end of file once the program closes them.
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        // Input comes from /dev/null, so the program never waits on the test's terminal.
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, 0);
        // This runs after the dup2, so it replaces the pipe on fd 1; except for Collected, the
        // parent's out pipe ends at once and out stays empty.
        switch (options.output) {
            case ProcessOptions::Output::Collected:
                break;
            case ProcessOptions::Output::Closed:
                close(1);
                break;
            case ProcessOptions::Output::FullDevice: {
                const int full = open("/dev/full", O_WRONLY);
                if (full < 0) _exit(125);
                dup2(full, 1);
                close(full);
                break;
            }
            case ProcessOptions::Output::ReaderGone: {
                int gone[2];
                if (pipe(gone) != 0) _exit(125);
                // With the read end closed, writes to fd 1 raise SIGPIPE, or fail with EPIPE when
                // ignoreBrokenPipe is set.
                close(gone[0]);
                dup2(gone[1], 1);
                close(gone[1]);
                break;
            }
        }
        if (options.ignoreBrokenPipe) signal(SIGPIPE, SIG_IGN);
        if (options.fileSizeLimit != 0) {
            // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
            // program.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = options.fileSizeLimit;
            limit.rlim_max = options.fileSizeLimit;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        for (const auto& [name, value] : options.env) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        if (!options.workingDirectory.empty() &&
            chdir(options.workingDirectory.c_str()) != 0) {
            _exit(126);
        }
        std::vector<char*> argv;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        // execv does not search PATH, so program must be a path.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must drop its own write ends, or its reads would never reach end of file.
    close(outPipe[1]);
    close(errPipe[1]);

    ProcessResult result;
    bool outOpen = true;
    bool errOpen = true;
    while (outOpen || errOpen) {
        // A closed stream gets fd -1, which poll skips.
        pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0},
                         {errOpen ? errPipe[0] : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            DrainInto(outPipe[0], result.out, outOpen);
            // With signalAfterBytes 0, the signal goes after the first read of out.
            if (options.signalAfterOutput != 0 && !result.signalSent &&
                result.out.size() >= options.signalAfterBytes) {
                WaitUntilPipeStopsFilling(outPipe[0]);
                kill(child, options.signalAfterOutput);
                // Reading on at once could let the waiting write finish
                // before the signal arrives.
                WaitUntilDelivered(child, options.signalAfterOutput);
                result.signalSent = true;
            }
        }
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            DrainInto(errPipe[0], result.err, errOpen);
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);

    int wstatus = 0;
    // Only EINTR retries. If the child neither exited nor was signalled, status stays -1 and
    // signal stays 0.
    while (waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        result.signal = WTERMSIG(wstatus);
    }
    return result;
}

}  // namespace testsupport
