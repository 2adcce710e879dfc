// A program that a test starts, tied to the test: the kernel kills it when the thread that started it
// ends. Neither a test's own deadline (which ends the test's process) nor CTest's time-out (which kills
// only the test's process) then leaves it running, holding CTest's output pipe open: CTest would wait
// for that pipe and report a time-out at its full limit instead of the test's own failure.
// Start it on the test's own thread (the test body or its fixture): a thread that ends earlier takes
// the program with it.
// Ended with the test or its object, it is asked first (SIGTERM), so that it can clean up, and killed
// only when it outlives a short grace.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/tests/Waiting.h"

namespace platform::test {

// A waitpid status in words, for a test's failure message: "exit status 1", "killed by signal 11
// (Segmentation fault)".
inline std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (!WIFSIGNALED(status)) return "waitpid status " + std::to_string(status);
    const char* name = sigdescr_np(WTERMSIG(status));
    return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + (name ? name : "unknown") + ")";
}

// DescribeStatus's words for a program that exited with `code`.
inline std::string ExitedWith(int code) {
    return DescribeStatus(W_EXITCODE(code, 0));
}

// First thing in a child that `parent` has just forked: `signal` ends the child when the thread that
// forked it ends. False when the parent had already gone. Async-signal-safe.
inline bool EndWithParent(pid_t parent, int signal = SIGKILL) {
    return prctl(PR_SET_PDEATHSIG, signal) == 0 && getppid() == parent;
}

// How a child starts, by default as the test runs: its folder, environment and descriptors.
class ChildSetup {
public:
    // The working folder.
    ChildSetup& Folder(std::string path) {
        folder = std::move(path);
        return *this;
    }
    // Changes to the test's environment: "NAME=VALUE" sets NAME, "NAME" alone removes it.
    ChildSetup& Environment(std::vector<std::string> changes) {
        environment = std::move(changes);
        return *this;
    }
    // Standard descriptor `child` (0, 1 or 2) on the file `path`: read for 0, written from empty for
    // the others. Descriptors on one file share one open file, as a shell's "2>&1" does.
    ChildSetup& File(int child, std::string path) {
        files.emplace_back(child, std::move(path));
        return *this;
    }
    // Standard descriptor `child` as the test's descriptor `fd`.
    ChildSetup& Descriptor(int child, int fd) {
        descriptors.emplace_back(child, fd);
        return *this;
    }
    // The signal that ends the child when the test's thread ends first, as a crash or CTest's time-out
    // ends it: SIGTERM only for a program sure to end on it, which then cleans up after itself.
    ChildSetup& EndWithParentBy(int signal) {
        parentDeathSignal = signal;
        return *this;
    }

private:
    friend class ChildProcess;
    std::string folder;
    std::vector<std::string> environment;
    std::vector<std::pair<int, std::string>> files;
    std::vector<std::pair<int, int>> descriptors;
    int parentDeathSignal = SIGKILL;
};

class ChildProcess {
public:
    // Starts `command`, the program first (a path, or a name looked up on PATH); Started() says
    // whether it could. Of the test's other descriptors it gets those without close-on-exec.
    explicit ChildProcess(std::vector<std::string> command, const ChildSetup& setup = {}) {
        if (command.empty()) return;
        std::string program = command[0];
        if (program.find('/') == std::string::npos) program = OnPath(program);
        std::vector<std::string> environment = Changed(setup.environment);
        std::vector<std::pair<int, int>> descriptors = setup.descriptors;
        std::vector<std::pair<std::string, int>> opened;
        bool ready = !program.empty();
        for (const auto& [child, path] : setup.files) {
            int fd = -1;
            for (const auto& [name, descriptor] : opened)
                if (name == path) fd = descriptor;
            if (fd < 0) {
                fd = open(path.c_str(), (child == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC) | O_CLOEXEC,
                          0644);
                if (fd < 0)
                    ready = false;
                else
                    opened.emplace_back(path, fd);
            }
            descriptors.emplace_back(child, fd);
        }
        // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
        std::vector<char*> argv, envp;
        for (std::string& a : command) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        const pid_t parent = getpid();
        const int parentDeathSignal = setup.parentDeathSignal;
        if (ready) pid = fork();
        if (pid == 0) {
            if (!EndWithParent(parent, parentDeathSignal)) _exit(127);
            for (const auto& [child, fd] : descriptors)
                if (dup2(fd, child) < 0) _exit(127);
            if (!setup.folder.empty() && chdir(setup.folder.c_str()) != 0) _exit(127);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        for (const auto& [name, fd] : opened) close(fd);
        start = std::chrono::steady_clock::now();
    }
    // Asks the child to end if it still runs, kills it if it outlives kGrace, and reaps it.
    ~ChildProcess() {
        if (Signal(SIGTERM) && Wait(kGrace) == -1) Signal(SIGKILL);
        Wait();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid > 0; }
    pid_t Pid() const { return pid; }
    bool Running() const { return pid > 0 && !ended; }
    bool Signal(int signal) const { return Running() && kill(pid, signal) == 0; }
    // The exit status as waitpid reports it once the child has ended; -1 while it still runs after
    // `limit`, or when it never started.
    int Wait(std::chrono::milliseconds limit) {
        if (Running()) WaitUntil([this] { return Reaped(WNOHANG); }, limit);
        return ended ? status : -1;
    }
    // Waits for as long as the child runs: the test's deadline bounds it.
    int Wait() {
        if (Running()) Reaped(0);
        return ended ? status : -1;
    }
    // What has become of the child, for a failure message: DescribeStatus's words once it has ended,
    // else "still running after 12.3 s" (since its start) or "never started".
    std::string Describe() {
        if (!Started()) return "never started";
        if (Running() && !Reaped(WNOHANG)) {
            const std::chrono::duration<double> running = std::chrono::steady_clock::now() - start;
            char text[64];
            snprintf(text, sizeof text, "still running after %.1f s", running.count());
            return text;
        }
        return DescribeStatus(status);
    }

    // How long a child asked to end may take before it is killed.
    static constexpr std::chrono::seconds kGrace = Scaled(std::chrono::seconds{3});

private:
    static std::string OnPath(const std::string& name) {
        const char* path = getenv("PATH");
        std::string folders = path != nullptr ? path : "/usr/bin:/bin";
        for (std::size_t start = 0; start <= folders.size();) {
            std::size_t end = folders.find(':', start);
            if (end == std::string::npos) end = folders.size();
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return {};
    }

    static std::vector<std::string> Changed(const std::vector<std::string>& changes) {
        std::vector<std::string> result;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            bool changed = false;
            for (const std::string& change : changes)
                changed = changed || text.substr(0, text.find('=')) == change.substr(0, change.find('='));
            if (!changed) result.push_back(text);
        }
        for (const std::string& change : changes)
            if (change.find('=') != std::string::npos) result.push_back(change);
        return result;
    }

    bool Reaped(int options) {
        int s = 0;
        pid_t got;
        while ((got = waitpid(pid, &s, options)) < 0 && errno == EINTR) {
        }
        if (got != pid) return false;
        status = s;
        ended = true;
        return true;
    }

    pid_t pid = -1;
    bool ended = false;
    int status = -1;
    std::chrono::steady_clock::time_point start;
};

}  // namespace platform::test
