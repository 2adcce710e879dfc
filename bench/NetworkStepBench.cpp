// The client's network step on a burst that waits whole in the receive buffer: 100,000 small server
// messages, and a late spectator's catch-up (the match so far as watch frames), each in one step.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/app/testing/FakeNetworkHost.h"
#include "platform/win32/Time.h"

namespace P = game::MatchServerProtocol;

namespace {

template <class M>
std::vector<std::uint8_t> Burst(const M& message, std::size_t count) {
    const P::Message built = P::Build(message);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(built.size * count);
    for (std::size_t i = 0; i < count; ++i)
        bytes.insert(bytes.end(), built.data(), built.data() + built.size);
    return bytes;
}

// One step of the network client over `bytes`, in the game center (or watching, for the
// watch frames).
void StepOver(benchmark::State& state, const std::vector<std::uint8_t>& bytes, bool watching) {
    platform::ScopedFakeClock clock(1000);
    for (auto _ : state) {
        state.PauseTiming();
        game::testing::FakeNetworkHost thread;
        game::testing::FakeSocket* socket = &thread.ConnectInGameCenter();
        if (watching) {
            // A late spectator: the match start and the battle start come first, each a step.
            P::S2C_MatchStart record;
            record.players.seat = 2;
            record.players.characters = {0, 1};
            for (const P::Message& start : {P::Build(record), P::Build(P::S2C_BattleStart{})}) {
                socket->Deliver(start.data(), start.size);
                thread.NetworkStep();
            }
        }
        socket->Deliver(bytes.data(), bytes.size());
        state.ResumeTiming();
        thread.NetworkStep();
        benchmark::DoNotOptimize(thread.GetNetwork().GetWatchFrames().size());
        if (!thread.GetNetwork().HoldsSocket() || !socket->GetInputBuffer().empty())
            state.SkipWithError("not all handled");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size() / 12));
}

void BM_NetworkStep_100000UserCounts(benchmark::State& state) {
    StepOver(state, Burst(P::S2C_UserCount{.count = 7}, 100000), false);
}
BENCHMARK(BM_NetworkStep_100000UserCounts)->Unit(benchmark::kMillisecond);

void BM_NetworkStep_36000WatchFrames(benchmark::State& state) {
    StepOver(state, Burst(P::S2C_WatchFrame{.packedPad = 0x00100020}, 36000), true);
}
BENCHMARK(BM_NetworkStep_36000WatchFrames)->Unit(benchmark::kMillisecond);

}  // namespace
