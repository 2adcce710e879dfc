// Load tool: the real server program with all 64 tables full. Two scripted players per table play a
// match while one spectator per table watches, all over loopback, each client from its own address
// 127.0.0.N. Each player sends one C2S_Input per tick of its own clock, 60 a second as the game's
// input thread does (the argument gives a stress rate instead), its ticks spread over the frame as
// independent players' would be. Reports per seat the frame rate, the gaps between frames and the
// relay delay (from an input's send to the first frame that carries it back), the same gaps by the
// system's receive stamps (the server's pace without the driver's own delays), the spectators' frame
// rate, and the server's CPU share (and the system's part of it) and memory. Run with `make bench`
// (build/bench/ServerLoadBench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/winsock/WinSock.h"
#include "server/app/testing/LoopbackClient.h"
#include "server/app/testing/ServerProcess.h"

namespace {

namespace P = game::MatchServerProtocol;
using servertest::LoopbackClient;
using Clock = std::chrono::steady_clock;

constexpr int kTables = 64;
constexpr auto kMeasure = std::chrono::seconds(5);

std::string LoadIni() {
    std::string ini =
        "[CONNECT]\nAutoStart=1\nUserLimit=256\nSameAddressUserLimit=1\nWatchingDelay=1\n"
        "[ERROR]\nAutoReport=0\n";
    for (int t = 0; t < kTables; ++t) ini += "[Table" + std::to_string(t) + "]\nTitle=Load\nWatch=1\n";
    return ini;
}

// utime + stime of the process in seconds (stime alone: the system's share), and its resident and
// peak memory in MiB.
struct ProcessUsage {
    double cpuSeconds = 0;
    double systemSeconds = 0;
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
    usage.systemSeconds = static_cast<double>(stime) / 100.0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) usage.rssMiB = std::stod(line.substr(6)) / 1024.0;
        if (line.rfind("VmHWM:", 0) == 0) usage.peakMiB = std::stod(line.substr(6)) / 1024.0;
    }
    return usage;
}

// Waits until every client has received `id`; false on time-out.
bool AllReceive(std::vector<LoopbackClient*>& clients, P::MessageId id, std::uint32_t timeoutMs) {
    for (LoopbackClient* client : clients) {
        if (!client->WaitFor(id, timeoutMs)) return false;
    }
    return true;
}

// Microseconds on a clock of the driver's own, as the 32-bit time that inputs carry and frames echo.
std::uint32_t Micros(Clock::time_point t, Clock::time_point origin) {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(t - origin).count());
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

struct Seat {
    LoopbackClient* client = nullptr;
    Clock::time_point nextInput;
    std::uint32_t lastEcho = 0;
    std::vector<Clock::time_point> arrivals;
    // The system's receive time of each frame in nanoseconds, 0 where unknown: only the first
    // bytes that one wait found are stamped, so a frame read together with an earlier one has none.
    std::vector<long long> stamps;
};

// Gaps between consecutive frames that both carry the system's stamp.
void AddStampGaps(const std::vector<long long>& stamps, std::vector<double>& gaps) {
    for (std::size_t k = 1; k < stamps.size(); ++k) {
        if (stamps[k] != 0 && stamps[k - 1] != 0)
            gaps.push_back(static_cast<double>(stamps[k] - stamps[k - 1]) / 1e6);
    }
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void ServerLoad(benchmark::State& state) {
    const auto inputPeriod = std::chrono::microseconds(1000000 / state.range(0));
    for (auto _ : state) {
        servertest::ServerProcess server(LoadIni());
        if (server.WaitForLine("log The server is running.").empty()) {
            state.SkipWithError("the server did not start");
            return;
        }
        std::vector<std::unique_ptr<LoopbackClient>> players;
        std::vector<std::unique_ptr<LoopbackClient>> spectators;
        int address = 2;
        // Each client logs in as soon as it is connected, as the game does.
        const auto connect = [&] {
            auto client = std::make_unique<LoopbackClient>(address++, server.Port());
            client->Login("load");
            return client;
        };
        for (int t = 0; t < kTables; ++t) {
            for (int seat = 0; seat < 2; ++seat) players.push_back(connect());
            spectators.push_back(connect());
        }
        std::vector<LoopbackClient*> all, seated;
        for (auto& p : players) all.push_back(p.get()), seated.push_back(p.get());
        for (auto& s : spectators) all.push_back(s.get());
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
        const bool started = AllReceive(seated, P::MessageId::S2C_CharacterSelectStart, 10000);
        for (LoopbackClient* c : seated) c->Send(P::C2S_SelectCharacter{1});
        const bool loaded = started && AllReceive(seated, P::MessageId::S2C_MatchStart, 10000);
        for (LoopbackClient* c : seated) c->Send(P::C2S_LoadingDone{});
        if (!loaded || !AllReceive(all, P::MessageId::S2C_BattleStart, 10000)) {
            state.SkipWithError("the matches did not start");
            return;
        }

        // Frames that came during the set-up are not counted.
        for (LoopbackClient* c : all) c->Take();
        const Clock::time_point origin = Clock::now();
        std::vector<Seat> seats(seated.size());
        for (std::size_t i = 0; i < seats.size(); ++i) {
            seats[i].client = seated[i];
            platform::EnableArrivalStamps(seated[i]->Handle());
            seats[i].nextInput =
                origin + inputPeriod * static_cast<long>(i) / static_cast<long>(seats.size());
        }
        std::vector<std::size_t> watched(spectators.size());
        std::vector<double> relayMs;
        const ProcessUsage before = ReadUsage(server.Pid());
        Clock::time_point lastPing = origin;
        std::uint32_t pad = 0;
        // One wait on every client's connection: a frame is stamped when the wait that saw it
        // arrive returns, not when a pass over all 192 clients happens to reach it.
        std::vector<WSAPOLLFD> waits;
        for (LoopbackClient* c : all) waits.push_back({c->Handle(), POLLRDNORM, 0});
        while (Clock::now() - origin < kMeasure) {
            const bool ping = Clock::now() - lastPing > std::chrono::seconds(1);
            if (ping) lastPing = Clock::now();
            Clock::time_point nextDue = Clock::now() + std::chrono::milliseconds(1);
            for (Seat& seat : seats) {
                if (Clock::now() >= seat.nextInput) {
                    seat.client->Send(P::C2S_Input{++pad & 0xFFFF, Micros(Clock::now(), origin)});
                    seat.nextInput += inputPeriod;
                }
                nextDue = std::min(nextDue, seat.nextInput);
                if (ping) seat.client->Ping();
            }
            if (ping) {
                for (auto& spectator : spectators) spectator->Ping();
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextDue - Clock::now());
            WSAPoll(waits.data(), static_cast<ULONG>(waits.size()),
                    static_cast<INT>(std::max<long>(0, wait.count())));
            const Clock::time_point arrived = Clock::now();
            for (std::size_t i = 0; i < seats.size(); ++i) {
                if (waits[i].revents == 0) continue;
                Seat& seat = seats[i];
                // Peeked before the read: the stamp of the first segment this wait found.
                long long stamp = std::max(0LL, platform::PeekArrivalStamp(seat.client->Handle()));
                for (const servertest::Received& m : seat.client->Take()) {
                    const long long first = std::exchange(stamp, 0);
                    if (m.Id() != P::MessageId::S2C_InputFrame) continue;
                    seat.arrivals.push_back(arrived);
                    seat.stamps.push_back(first);
                    const std::uint32_t echo = m.As<P::S2C_InputFrame>().clientTime;
                    if (echo != seat.lastEcho) relayMs.push_back((Micros(arrived, origin) - echo) / 1000.0);
                    seat.lastEcho = echo;
                }
            }
            for (std::size_t i = 0; i < spectators.size(); ++i) {
                if (waits[seats.size() + i].revents == 0) continue;
                for (const servertest::Received& m : spectators[i]->Take()) {
                    if (m.Id() == P::MessageId::S2C_WatchFrame) ++watched[i];
                }
            }
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - origin).count();
        const ProcessUsage after = ReadUsage(server.Pid());

        double fpsMin = 1e9, fpsSum = 0;
        std::vector<double> gaps, stampGaps;
        std::size_t frames = 0;
        for (const Seat& seat : seats) {
            AddStampGaps(seat.stamps, stampGaps);
            frames += seat.stamps.size();
            const double fps = static_cast<double>(seat.arrivals.size()) / elapsed;
            fpsMin = std::min(fpsMin, fps);
            fpsSum += fps;
            for (std::size_t k = 1; k < seat.arrivals.size(); ++k)
                gaps.push_back(
                    std::chrono::duration<double, std::milli>(seat.arrivals[k] - seat.arrivals[k - 1])
                        .count());
        }
        double watchMin = 1e9;
        for (std::size_t frames : watched)
            watchMin = std::min(watchMin, static_cast<double>(frames) / elapsed);

        const double seatCount = static_cast<double>(seats.size());
        state.counters["seats"] = seatCount;
        state.counters["spectators"] = static_cast<double>(spectators.size());
        state.counters["seat_fps_mean"] = fpsSum / seatCount;
        state.counters["seat_fps_min"] = fpsMin;
        state.counters["gap_ms_p50"] = Percentile(gaps, 0.5);
        state.counters["gap_ms_p99"] = Percentile(gaps, 0.99);
        state.counters["gap_ms_max"] = Max(gaps);
        // The same gaps by the system's receive stamps: the server's pace without the driver's delays.
        state.counters["arrival_gap_ms_p50"] = Percentile(stampGaps, 0.5);
        state.counters["arrival_gap_ms_p99"] = Percentile(stampGaps, 0.99);
        state.counters["arrival_gap_ms_max"] = Max(stampGaps);
        state.counters["arrival_gaps_pct"] =
            frames > seats.size()
                ? 100.0 * static_cast<double>(stampGaps.size()) / static_cast<double>(frames - seats.size())
                : 0;
        state.counters["relay_ms_p50"] = Percentile(relayMs, 0.5);
        state.counters["relay_ms_p99"] = Percentile(relayMs, 0.99);
        state.counters["relay_ms_max"] = Max(relayMs);
        state.counters["watch_fps_min"] = watchMin;
        state.counters["server_cpu_pct"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed;
        state.counters["server_cpu_system_pct"] =
            100.0 * (after.systemSeconds - before.systemSeconds) / elapsed;
        state.counters["server_rss_MiB"] = after.rssMiB;
        state.counters["server_peak_MiB"] = after.peakMiB;
    }
}

// 60 inputs a second per player, as the game sends them; 250 a second as a stress rate.
BENCHMARK(ServerLoad)
    ->ArgName("inputs_per_s")
    ->Arg(60)
    ->Arg(250)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
