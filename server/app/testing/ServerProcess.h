// The real server program in a fresh run folder, for end-to-end tests and the load tool: it writes
// server.ini and the shipped language file there, starts `server` with that folder as its program
// folder and current directory, writes console commands to its standard input and collects the
// lines of its standard output. The server ends with the thread that made the object, as every
// program a test starts (platform/win32/tests/ChildProcess.h).
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/tests/ChildProcess.h"
#include "platform/win32/tests/TestTime.h"

namespace servertest {

class ServerProcess {
public:
    // `serverIni` is the whole server.ini; `arguments` go after the program folder and the port.
    // The port is one that was free on 127.0.0.1 just before the start. With `lastLine`, the object
    // stops reading at the first line that starts with it: it closes its end of the output pipe before
    // it records that line, so that once WaitForLine has found the line, every write to the server's
    // standard output fails.
    explicit ServerProcess(const std::string& serverIni, const std::vector<std::string>& arguments = {},
                           std::optional<std::string> lastLine = std::nullopt);
    // Quits the server (SIGTERM, then SIGKILL once it outlives Terminate's default and ChildProcess's
    // grace) and removes the folder.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t Port() const { return port; }
    pid_t Pid() const { return child ? child->Pid() : -1; }
    const std::string& Folder() const { return folder; }

    void Command(const std::string& line);
    // The number of output lines so far, as a starting point for WaitForLine.
    std::size_t Mark();
    // Waits until a line at or after `from` starts with `prefix`; the line, or empty on time-out. The
    // limits here are this build's (platform::test::Scaled), 5 s in the Release build by default.
    std::string WaitForLine(const std::string& prefix, std::size_t from = 0,
                            std::uint32_t timeoutMs = platform::test::Scaled(5000u));
    std::vector<std::string> Lines();

    std::string ReadFile(const std::string& name) const;
    void WriteFile(const std::string& name, const std::string& bytes) const;
    // Sends the signal and waits for the exit; the exit status as waitpid reports it, -1 on time-out.
    int Terminate(int signal, std::uint32_t timeoutMs = platform::test::Scaled(5000u));
    // Waits for the server to end by itself; the exit status as waitpid reports it, -1 on time-out.
    int WaitExit(std::uint32_t timeoutMs = platform::test::Scaled(5000u));
    // How it ended, or that it still runs, for a failure message (ChildProcess::Describe).
    std::string Describe() { return child ? child->Describe() : "never started"; }

    // Lowers the server's descriptor limit to its lowest free descriptor number, so that the next
    // descriptor it opens fails with EMFILE; RestoreDescriptors gives the old limit back. False when
    // the limit cannot be changed. Call it once the server has answered a client: "running" comes out
    // before the start-up ends, and a thread that has not run its loop yet may still need a
    // descriptor (a sanitizer build opens a pipe for its first check of each type, and aborts when it
    // cannot).
    bool ExhaustDescriptors();
    bool RestoreDescriptors();
    // The processor time the server has used so far (user and system), in milliseconds.
    std::uint64_t CpuMilliseconds() const;
    // The most memory the server has had resident so far, in KiB.
    std::uint64_t PeakResidentKiB() const;

private:
    void ReadOutput(int fd);

    std::string folder;
    std::uint16_t port = 0;
    std::optional<platform::test::ChildProcess> child;
    int input = -1;
    std::optional<std::string> lastLine;
    std::thread reader;
    std::mutex lock;
    std::condition_variable lineAdded;
    std::vector<std::string> lines;
    std::uint64_t savedDescriptorLimit = 0;
};

}  // namespace servertest
