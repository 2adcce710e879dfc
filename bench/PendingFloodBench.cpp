// Load tool: how fast a flood of idle connections may come while a client that logs in at once still
// gets in. A thread of the driver opens connections to the real server program at a set rate (0: as
// fast as it can), none of which ever sends a byte, and keeps the last 1,024 of them open. They come
// from 512 /24 blocks of 127/8, either one connection per block in turn (the worst case for the
// server's pool of waiting connections: every block holds about one, so a full pool closes the
// oldest) or 250 in a row from each block (one flooder with a block of its own). Meanwhile a probe
// from 127.0.0.N connects and logs in at once every 20 ms and counts as admitted when its user count
// comes within 5 s, as closed when the server closed it first. Reports the rates at which the flood
// opened connections and the server accepted them (past what the server accepts, its listen queue
// fills, and a probe waits there too), and the shares of probes admitted and closed. Run with `make bench`
// (build/bench/PendingFloodBench).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>

#include "platform/winsock/WinSock.h"
#include "server/app/testing/LoopbackClient.h"
#include "server/app/testing/ServerProcess.h"

namespace {

namespace P = game::MatchServerProtocol;
using Clock = std::chrono::steady_clock;

constexpr auto kMeasure = std::chrono::seconds(8);
constexpr std::uint32_t kBlocks = 512;
constexpr std::uint32_t kHosts = 250;
constexpr std::size_t kKeptOpen = 1024;

// A non-blocking connect to the server from 127.b.c.h, where b.c is the block's number.
SOCKET StartConnect(std::uint32_t block, std::uint32_t host, u_short port) {
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(0x7F000000u | (1 + block) << 8 | host);
    ::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(0x7F000001u);
    ::connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    return s;
}

// Connection i of the flood: one per block in turn (`inARow` 1), or `inARow` from each block. An
// address comes again after kBlocks * kHosts connections, well past the server's 3 s rule at any
// rate reached.
void Flood(u_short port, std::int64_t rate, std::uint32_t inARow, const std::atomic<bool>& stop,
           std::atomic<std::uint64_t>& opened) {
    std::deque<SOCKET> open;
    const Clock::time_point start = Clock::now();
    for (std::uint64_t i = 0; !stop; ++i) {
        if (rate > 0) {
            const auto due = start + std::chrono::microseconds(static_cast<std::int64_t>(i) * 1000000 / rate);
            if (due - Clock::now() > std::chrono::milliseconds(1)) std::this_thread::sleep_until(due);
        }
        const auto n = static_cast<std::uint32_t>(i % (kBlocks * kHosts));
        const std::uint32_t block = inARow == 1 ? n % kBlocks : n / inARow % kBlocks;
        const std::uint32_t host = 1 + (inARow == 1 ? n / kBlocks : n % inARow);
        open.push_back(StartConnect(block, host, port));
        ++opened;
        if (open.size() > kKeptOpen) {
            ::closesocket(open.front());
            open.pop_front();
        }
    }
    for (const SOCKET s : open) ::closesocket(s);
}

void PendingFlood(benchmark::State& state) {
    const std::int64_t rate = state.range(0);
    const auto inARow = static_cast<std::uint32_t>(state.range(1));
    for (auto _ : state) {
        servertest::ServerProcess server(
            "[CONNECT]\nAutoStart=1\nUserLimit=256\n[ERROR]\nAutoReport=0\n[Table0]\nTitle=Flood\n");
        if (server.WaitForLine("log The server is running.").empty()) {
            state.SkipWithError("the server did not start");
            return;
        }
        std::atomic<bool> stop{false};
        std::atomic<std::uint64_t> opened{0};
        const Clock::time_point floodStart = Clock::now();
        std::thread flooder([&] { Flood(server.Port(), rate, inARow, stop, opened); });
        // The pool fills before the first probe.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Clock::time_point start = Clock::now();
        int probes = 0;
        int admitted = 0;
        int closed = 0;
        while (Clock::now() - start < kMeasure) {
            const Clock::time_point connect = Clock::now();
            servertest::LoopbackClient probe(static_cast<std::uint8_t>(10 + probes % 200), server.Port());
            probe.Login("probe");
            bool in = false;
            while (!in && !probe.IsClosed() && Clock::now() - connect < std::chrono::seconds(5)) {
                for (const auto& m : probe.Take()) in = in || m.Id() == P::MessageId::S2C_UserCount;
                if (!in) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            admitted += in ? 1 : 0;
            closed += !in && probe.IsClosed() ? 1 : 0;
            ++probes;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        stop = true;
        flooder.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
        // The server logs "a.b.*.* : " and a text for each connection it accepts and holds.
        const std::string log = server.ReadFile("Log.txt");
        std::size_t accepted = 0;
        for (std::size_t at = log.find(".*.* : "); at != std::string::npos; at = log.find(".*.* : ", at + 1))
            ++accepted;
        state.counters["opened_per_s"] = static_cast<double>(opened) / seconds;
        state.counters["accepted_per_s"] = static_cast<double>(accepted) / seconds;
        state.counters["probes"] = probes;
        state.counters["admitted"] = static_cast<double>(admitted) / probes;
        state.counters["closed"] = static_cast<double>(closed) / probes;
    }
}

// {rate a second, 0 as fast as the driver can; connections from each block in a row}
BENCHMARK(PendingFlood)
    ->ArgsProduct({{2000, 5000, 10000, 15000, 20000, 30000, 0}, {1}})
    ->Args({0, kHosts})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
