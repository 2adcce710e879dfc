/*
 * Runs the server binary in a temporary folder with a free loopback port. The constructor wires
 * pipes to its standard input and output. A reader thread splits the output into lines under
 * `lock` and wakes WaitForLine through `lineAdded`. The descriptor-limit and /proc readers act on
 * the child's pid, so they need a started child.
 */
#include "server/app/testing/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <utility>

#include "platform/win32/tests/ChildProcess.h"
#include "platform/winsock/WinSock.h"

namespace servertest {

namespace {

// Ports the kernel hands out to outgoing connections; a port from that range, released again, can be
// taken by any client socket of a test running alongside before the server binds it.
std::pair<unsigned, unsigned> EphemeralRange() {
    unsigned low = 32768, high = 60999;
    // The file's two numbers replace the defaults when it can be read.
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
    return {low, high};
}

bool CanListen(std::uint16_t port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(port);
    const bool free =
        bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 && listen(s, 1) == 0;
    closesocket(s);
    return free;
}

// A port where nothing listens on 127.0.0.1 right now, outside the ephemeral range, drawn at random so
// that test processes running in parallel rarely try the same one.
std::uint16_t FreePort() {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    const auto [low, high] = EphemeralRange();
    // With the default range 32768 to 60999, ports are drawn from 10000 to 32767.
    const unsigned first = low > 12000 ? 10000 : high + 1;
    const unsigned last = low > 12000 ? low - 1 : 65535;
    std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(getpid()));
    std::uniform_int_distribution<unsigned> pick(first, last);
    std::uint16_t port = 0;
    // The draw is tried up to 200 times, and 0 is returned when no port was free.
    for (int attempt = 0; attempt < 200 && port == 0; ++attempt) {
        const auto candidate = static_cast<std::uint16_t>(pick(random));
        if (CanListen(candidate)) port = candidate;
    }
    WSACleanup();
    return port;
}

}  // namespace

ServerProcess::ServerProcess(const std::string& serverIni, const std::vector<std::string>& arguments,
                             std::optional<std::string> lastLine)
    : lastLine(std::move(lastLine)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tornelix-server-XXXXXX").string();
    // mkdtemp fills in the X's in place; on failure the folder is empty.
    folder = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    std::filesystem::create_directories(folder + "/lang");
    WriteFile("server.ini", serverIni);
    std::filesystem::copy_file(SERVER_DATA_DIR "/lang/server_lang.ini", folder + "/lang/server_lang.ini");
    port = FreePort();

    std::vector<std::string> argv = {SERVER_BINARY, "--program-dir", folder, "--port", std::to_string(port)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int toChild[2];
    int fromChild[2];
    // When a pipe cannot be made, no child is started, so Pid is -1 and Terminate and WaitExit
    // answer -1.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
    child.emplace(
        std::move(argv),
        platform::test::ChildSetup().Folder(folder).Descriptor(0, toChild[0]).Descriptor(1, fromChild[1]));
    // Closing the child's ends here lets the reader see end of file once the server's output
    // closes.
    close(toChild[0]);
    close(fromChild[1]);
    input = toChild[1];
    reader = std::thread([this, fd = fromChild[0]] { ReadOutput(fd); });
}

ServerProcess::~ServerProcess() {
    // Terminate answers -1 on time-out. Resetting the child then leaves the kill and reap to
    // ChildProcess. Closing the input and joining the reader follow, after the child is gone.
    if (Terminate(SIGTERM) == -1) child.reset();  // killed and reaped
    if (input >= 0) close(input);
    if (reader.joinable()) reader.join();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void ServerProcess::ReadOutput(int fd) {
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<std::size_t>(n));
        // Text after the last newline is kept until more arrives and is dropped at end of file.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            const bool last = lastLine && line.starts_with(*lastLine);
            if (last) close(fd);
            {
                std::lock_guard guard(lock);
                lines.push_back(std::move(line));
            }
            // The waiters are woken after the lock is released.
            lineAdded.notify_all();
            if (last) return;
        }
    }
    close(fd);
}

void ServerProcess::Command(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(input, text.data(), text.size());
}

std::size_t ServerProcess::Mark() {
    std::lock_guard guard(lock);
    return lines.size();
}

std::string ServerProcess::WaitForLine(const std::string& prefix, std::size_t from, std::uint32_t timeoutMs) {
    std::string found;
    std::size_t next = from;
    std::unique_lock guard(lock);
    // `next` survives between wake-ups, so each line is examined once, and the first match at or
    // after `from` wins.
    lineAdded.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        for (; next < lines.size() && found.empty(); ++next) {
            if (lines[next].compare(0, prefix.size(), prefix) == 0) found = lines[next];
        }
        return !found.empty();
    });
    return found;
}

std::vector<std::string> ServerProcess::Lines() {
    std::lock_guard guard(lock);
    return lines;
}

std::string ServerProcess::ReadFile(const std::string& name) const {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ServerProcess::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

int ServerProcess::Terminate(int signal, std::uint32_t timeoutMs) {
    if (!child || !child->Signal(signal)) return -1;
    return WaitExit(timeoutMs);
}

int ServerProcess::WaitExit(std::uint32_t timeoutMs) {
    return child ? child->Wait(std::chrono::milliseconds(timeoutMs)) : -1;
}

bool ServerProcess::ExhaustDescriptors() {
    std::set<long> open;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(Pid()) + "/fd", ec))
        open.insert(std::stol(entry.path().filename().string()));
    if (ec) return false;
    long lowestFree = 0;
    while (open.count(lowestFree) != 0) ++lowestFree;
    rlimit limit{};
    if (prlimit(Pid(), RLIMIT_NOFILE, nullptr, &limit) != 0) return false;
    const rlim_t old = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(lowestFree);
    if (prlimit(Pid(), RLIMIT_NOFILE, &limit, nullptr) != 0) return false;
    // The old limit is kept only after the new one is set.
    savedDescriptorLimit = old;
    return true;
}

bool ServerProcess::RestoreDescriptors() {
    rlimit limit{};
    // A value of 0 means ExhaustDescriptors never succeeded.
    if (savedDescriptorLimit == 0 || prlimit(Pid(), RLIMIT_NOFILE, nullptr, &limit) != 0) return false;
    limit.rlim_cur = static_cast<rlim_t>(savedDescriptorLimit);
    return prlimit(Pid(), RLIMIT_NOFILE, &limit, nullptr) == 0;
}

std::uint64_t ServerProcess::CpuMilliseconds() const {
    std::ifstream in("/proc/" + std::to_string(Pid()) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name (which may hold spaces) start with the state, field 3;
    // utime and stime are fields 14 and 15, in clock ticks.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    std::uint64_t ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) ticks += std::stoull(field);
    }
    // For example, 250 ticks at 100 ticks per second give 2500 ms.
    return ticks * 1000 / static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK));
}

std::uint64_t ServerProcess::PeakResidentKiB() const {
    std::ifstream in("/proc/" + std::to_string(Pid()) + "/status");
    for (std::string line; std::getline(in, line);) {
        // stoull skips the spaces and stops before " kB".
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6));
    }
    return 0;
}

}  // namespace servertest
