// One server frame (CApplication::Update) of a full server: 64 tables in a match, each with its two
// players and four spectators (384 users), on fake sockets in one process. The players send one
// C2S_Input per frame, as their input threads do; spectators are flushed in batches of WatchingDelay
// (30) frames. The server must finish a frame well within its 16.7 ms period.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/win32/Time.h"
#include "server/core/testing/TestServer.h"

namespace {

namespace P = game::MatchServerProtocol;
using game::CServerGameTable;
using game::testing::TestClient;
using game::testing::TestServer;

constexpr std::uint32_t kTables = 64;
constexpr int kSpectatorsPerTable = 4;

struct FullServer {
    platform::ScopedFakeClock clock{10000};
    TestServer server{kTables, 512, 30};
    std::vector<TestClient*> players;
    std::vector<TestClient*> spectators;

    FullServer() {
        for (std::uint32_t t = 0; t < kTables; ++t) {
            for (int i = 0; i < 2 + kSpectatorsPerTable; ++i) {
                TestClient* client = server.Connect(0x0A000000 + t * 8 + static_cast<std::uint32_t>(i));
                client->Login("user" + std::to_string(t * 8 + static_cast<std::uint32_t>(i)));
                (i < 2 ? players : spectators).push_back(client);
            }
            // Logged in table by table: at most 256 connections wait to log in at once.
            server.Frame();
        }
        server.Frame();
        for (std::uint32_t t = 0; t < kTables; ++t) {
            for (int seat = 0; seat < 2; ++seat) {
                players[t * 2 + static_cast<std::uint32_t>(seat)]->Send(P::C2S_Ready{});
                players[t * 2 + static_cast<std::uint32_t>(seat)]->Send(P::C2S_JoinTable{t});
            }
            for (int i = 0; i < kSpectatorsPerTable; ++i)
                spectators[t * kSpectatorsPerTable + static_cast<std::uint32_t>(i)]->Send(P::C2S_Watch{t});
        }
        server.Frame();  // seated
        clock.Advance(CServerGameTable::kStartDelay + 1);
        server.Frame();  // character select, after the start delay
        for (TestClient* player : players) player->Send(P::C2S_SelectCharacter{1});
        server.Frame();
        for (TestClient* player : players) player->Send(P::C2S_LoadingDone{});
        server.Frame();
        for (std::uint32_t t = 0; t < kTables; ++t) {
            if (server.Table(t).GetState() != CServerGameTable::kMatch) std::abort();
            if (server.Table(t).GetServedSpectators().size() != kSpectatorsPerTable) std::abort();
        }
        Drain();
    }

    void Drain() {
        for (auto& client : server.Clients()) client.Socket().TakeSent();
    }
};

void BM_ServerUpdate_FullServer(benchmark::State& state) {
    auto full = std::make_unique<FullServer>();
    std::uint32_t pad = 0;
    for (auto _ : state) {
        ++pad;
        for (TestClient* player : full->players) player->Send(P::C2S_Input{pad, pad});
        full->server.Frame();
        if (pad % 60 == 0) {
            state.PauseTiming();
            full->Drain();
            // Stay clear of the frame record's bound, which would end every match as a draw.
            if (full->server.Table(0).GetFrameCount() > CServerGameTable::kMaxMatchFrames - 600) {
                full.reset();
                full = std::make_unique<FullServer>();
            }
            state.ResumeTiming();
        }
    }
    state.counters["users"] = static_cast<double>(full->server.Center().GetUsers().size());
}
BENCHMARK(BM_ServerUpdate_FullServer)->Unit(benchmark::kMicrosecond);

}  // namespace
