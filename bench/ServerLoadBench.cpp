// Load tool: the real server program with all 64 tables full. Two scripted players per table play
// a match (one input a frame) while one spectator per table watches, all over loopback, each client
// from its own address 127.0.0.N. Reports the frame rate and jitter that the seats see, and the
// server's CPU time and memory. Run with `make bench` (build/bench/ServerLoadBench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/Sync.h"
#include "platform/win32/Time.h"
#include "server/app/testing/LoopbackClient.h"
#include "server/app/testing/ServerProcess.h"

namespace {

namespace P = game::MatchServerProtocol;
using servertest::LoopbackClient;

constexpr int kTables = 64;
constexpr DWORD kMeasureMs = 5000;

std::string LoadIni() {
    std::string ini = "[CONNECT]\nAutoStart=1\nUserLimit=256\nSameAddressUserLimit=1\nWatchingDelay=1\n"
                      "[ERROR]\nAutoReport=0\n";
    for (int t = 0; t < kTables; ++t) ini += "[Table" + std::to_string(t) + "]\nTitle=Load\nWatch=1\n";
    return ini;
}

// utime + stime of the process in seconds, and its resident and peak memory in MiB.
struct ProcessUsage {
    double cpuSeconds = 0;
    double rssMiB = 0;
    double peakMiB = 0;
};

ProcessUsage ReadUsage(int pid) {
    ProcessUsage usage;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    usage.cpuSeconds = static_cast<double>(utime + stime) / 100.0;  // clock ticks of 10 ms
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) usage.rssMiB = std::stod(line.substr(6)) / 1024.0;
        if (line.rfind("VmHWM:", 0) == 0) usage.peakMiB = std::stod(line.substr(6)) / 1024.0;
    }
    return usage;
}

// Waits until every client has received `id` (pinging all of them meanwhile); false on time-out.
bool AllReceive(std::vector<LoopbackClient*>& clients, P::MessageId id, DWORD timeoutMs) {
    for (LoopbackClient* client : clients) {
        if (!client->WaitFor(id, timeoutMs)) return false;
    }
    return true;
}

struct SeatTimes {
    std::vector<DWORD> arrivals;
};

void ServerLoad(benchmark::State& state) {
    for (auto _ : state) {
        servertest::ServerProcess server(LoadIni());
        if (server.WaitForLine("log The server is running.").empty()) {
            state.SkipWithError("the server did not start");
            return;
        }
        std::vector<std::unique_ptr<LoopbackClient>> players;
        std::vector<std::unique_ptr<LoopbackClient>> spectators;
        int address = 2;
        for (int t = 0; t < kTables; ++t) {
            for (int seat = 0; seat < 2; ++seat) players.push_back(std::make_unique<LoopbackClient>(address++, server.Port()));
            spectators.push_back(std::make_unique<LoopbackClient>(address++, server.Port()));
        }
        std::vector<LoopbackClient*> all, seats;
        for (auto& p : players) all.push_back(p.get()), seats.push_back(p.get());
        for (auto& s : spectators) all.push_back(s.get());
        for (LoopbackClient* c : all) c->Login("load");
        if (!AllReceive(all, P::MessageId::S2C_UserCount, 10000)) {
            state.SkipWithError("not every client logged in");
            return;
        }
        for (int t = 0; t < kTables; ++t) {
            spectators[t]->Send(P::C2S_Watch{static_cast<std::uint32_t>(t)});
            for (int seat = 0; seat < 2; ++seat) {
                players[2 * t + seat]->Send(P::C2S_JoinTable{static_cast<std::uint32_t>(t)});
                players[2 * t + seat]->Send(P::C2S_Ready{});
            }
        }
        const bool started = AllReceive(seats, P::MessageId::S2C_CharacterSelectStart, 10000);
        for (LoopbackClient* c : seats) c->Send(P::C2S_SelectCharacter{1});
        const bool loaded = started && AllReceive(seats, P::MessageId::S2C_MatchStart, 10000);
        for (LoopbackClient* c : seats) c->Send(P::C2S_LoadingDone{});
        if (!loaded || !AllReceive(all, P::MessageId::S2C_BattleStart, 10000)) {
            state.SkipWithError("the matches did not start");
            return;
        }

        const ProcessUsage before = ReadUsage(server.Pid());
        std::vector<SeatTimes> times(seats.size());
        std::vector<std::size_t> watched(spectators.size());
        const DWORD start = timeGetTime();
        DWORD lastPing = start;
        std::uint32_t pad = 0;
        while (timeGetTime() - start < kMeasureMs) {
            const bool ping = timeGetTime() - lastPing > 1000;
            if (ping) lastPing = timeGetTime();
            ++pad;
            for (std::size_t i = 0; i < seats.size(); ++i) {
                seats[i]->Send(P::C2S_Input{pad & 0xFFFF, timeGetTime()});
                if (ping) seats[i]->Ping();
                for (const servertest::Received& m : seats[i]->Take()) {
                    if (m.Id() == P::MessageId::S2C_InputFrame) times[i].arrivals.push_back(timeGetTime());
                }
            }
            for (std::size_t i = 0; i < spectators.size(); ++i) {
                if (ping) spectators[i]->Ping();
                for (const servertest::Received& m : spectators[i]->Take()) {
                    if (m.Id() == P::MessageId::S2C_WatchFrame) ++watched[i];
                }
            }
            Sleep(1);
        }
        const DWORD elapsed = timeGetTime() - start;
        const ProcessUsage after = ReadUsage(server.Pid());

        double fpsMin = 1e9, fpsSum = 0, jitterSum = 0, worstGap = 0;
        for (const SeatTimes& seat : times) {
            const double fps = 1000.0 * static_cast<double>(seat.arrivals.size()) / elapsed;
            fpsMin = std::min(fpsMin, fps);
            fpsSum += fps;
            // Jitter: the standard deviation of the gaps between frames as this seat received them.
            std::vector<double> gaps;
            for (std::size_t k = 1; k < seat.arrivals.size(); ++k) gaps.push_back(seat.arrivals[k] - seat.arrivals[k - 1]);
            double mean = 0, variance = 0;
            for (double g : gaps) mean += g / static_cast<double>(gaps.size());
            for (double g : gaps) variance += (g - mean) * (g - mean) / static_cast<double>(gaps.size());
            jitterSum += std::sqrt(variance);
            if (!gaps.empty()) worstGap = std::max(worstGap, *std::max_element(gaps.begin(), gaps.end()));
        }
        double watchMin = 1e9;
        for (std::size_t frames : watched) watchMin = std::min(watchMin, 1000.0 * static_cast<double>(frames) / elapsed);

        const double seatCount = static_cast<double>(seats.size());
        state.counters["seats"] = seatCount;
        state.counters["spectators"] = static_cast<double>(spectators.size());
        state.counters["seat_fps_mean"] = fpsSum / seatCount;
        state.counters["seat_fps_min"] = fpsMin;
        state.counters["jitter_ms_mean"] = jitterSum / seatCount;
        state.counters["gap_ms_max"] = worstGap;
        state.counters["watch_fps_min"] = watchMin;
        state.counters["server_cpu_pct"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / (elapsed / 1000.0);
        state.counters["server_rss_MiB"] = after.rssMiB;
        state.counters["server_peak_MiB"] = after.peakMiB;
    }
}

BENCHMARK(ServerLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
