// Test clients as processes for the drivers: a run folder with the built archives and settings, the
// client started there headless (offscreen, null back ends) with its script and trace, its end waited
// for with a deadline, and its trace read back. A client still running when its object goes is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/tests/ChildProcess.h"

namespace clienttest {

namespace fs = std::filesystem;

// A fresh folder below the test's temporary folder with the archives the content build made,
// "config.ini" (InputDelay 3, not a first start) and the given "network.ini" and script.
fs::path MakeRunFolder(const std::string& name, const std::string& networkIni, const std::string& script);

struct TraceStep {
    int scene = 0;
    int round = 0;
    std::uint32_t steps = 0;
    std::uint32_t pad0 = 0;
    std::uint32_t pad1 = 0;
    std::uint64_t hash = 0;
    bool finished = false;
    bool operator==(const TraceStep&) const = default;
};

// Where the script first asked for the program's end (granted).
struct TraceEnd {
    int scene = 0;
    int visit = 0;
    int frame = 0;
};

struct Trace {
    std::vector<int> scenes;
    std::vector<TraceStep> steps;
    std::vector<int> lobbyStates;  // each change, in order
    std::optional<TraceEnd> end;
};

// The trace written so far.
Trace ReadTrace(const fs::path& file);

class ClientProcess {
public:
    // Starts the client on `folder` (from MakeRunFolder) with "script.txt", writing "trace.txt",
    // "stdout.txt" and "stderr.txt" there; `localAddress` empty for none. `realCharacters` plays the
    // game's own characters instead of the stand-ins.
    explicit ClientProcess(const fs::path& folder, const std::string& localAddress = {},
                           bool realCharacters = false);
    // Starts `commandLine` (the program first) the same way, headless, in `folder`.
    ClientProcess(const fs::path& folder, std::vector<std::string> commandLine);

    pid_t Pid() const { return child.Pid(); }
    const fs::path& Folder() const { return folder; }
    bool Signal(int signal) const { return child.Signal(signal); }
    // The exit status as waitpid reports it once the client has ended; -1 when it is still running
    // after `timeout`.
    int Wait(std::chrono::milliseconds timeout) { return child.Wait(timeout); }
    // How it ended, or that it still runs, for a failure message (ChildProcess::Describe); when it
    // reported a freeze of its game thread, that too, with the scenes of its trace.
    std::string Describe();
    bool Running() const { return child.Running(); }
    Trace ReadTrace() const { return clienttest::ReadTrace(folder / "trace.txt"); }
    // Standard output whole.
    std::string Output() const;
    // Standard output's last line (the end line), without its newline.
    std::string EndLine() const;
    std::string Errors() const;

private:
    fs::path folder;
    platform::test::ChildProcess child;
};

// Polls `ready` until it answers true or `timeout` passes; its last answer.
template <class Ready>
bool WaitUntil(Ready ready, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace clienttest
