// One simulated frame of the two fighters' command decision, movement and world matrix (the part of
// the battle's frame step the player framework owns), with the test character's data on a flat fake
// battle. "of_frame" is the time of one such frame as a share of the 16.67 ms a frame may take. The
// character's files are read as the content build stages them, where its picture is made.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/battle/testing/FakeBattle.h"
#include "game/characters/testing/PathStackLoader.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"

namespace {

std::string ReadContent(const std::string& name) {
    std::ifstream in(std::string(CONTENT_STAGE_DIR) + "/player/99/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_TwoPlayersFrame(benchmark::State& state) {
    game::testing::FakeBattle battle;
    game::testing::MemoryFiles files;
    for (const char* name : {"param.txt", "animation.txt", "script.txt", "mark.png"})
        files.Add(L"player/99/" + std::wstring(name, name + std::char_traits<char>::length(name)),
                  ReadContent(name));
    game::testing::PathStackLoader loader(&files);
    static_cast<void>(loader.Push(L"player/99/"));
    std::unique_ptr<game::testing::TestFigure> model(
        game::testing::TestFigure::Create({"root", "head", "hair"}, 2, 105));
    std::unique_ptr<game::testing::TestPlayer> players[2];
    for (int side = 0; side < 2; ++side) {
        players[side] = std::make_unique<game::testing::TestPlayer>(side);
        players[side]->model = model.get();
        if (!model || !players[side]->LoadResources(&loader)) {
            state.SkipWithError("the test character does not load");
            return;
        }
        players[side]->ResetRound(100, 100);
        players[side]->position = players[side]->drawnPosition =
            dxlib::Vector3(0.0f, 0.0f, side == 0 ? -2.0f : 2.0f);
        players[side]->facingAngles.y = side == 0 ? 0.0f : 3.1415927f;
        battle.players[side] = players[side].get();
    }

    // Walks, dashes, fires and jumps in turn, held for a while each, so every path gets its share.
    static constexpr std::uint32_t kPads[] = {0x4,   0x4 | 0x80, 0x2,       0x10, 0x0,
                                              0x100, 0x20,       0x8 | 0x1, 0x40, 0x200 | 0x1};
    std::uint32_t frame = 0;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            game::testing::TestPlayer& p = *players[side];
            const std::uint32_t pad =
                kPads[(frame / 20 + static_cast<std::uint32_t>(side) * 3) % std::size(kPads)];
            p.ProcessInput(&battle, pad, false);
            p.Move(&battle, false);
            dxlib::Vector3 moved;
            battle.MoveWithinStage(&moved, &p.position, &p.velocity, p.GetRadius(), p.IsAirborne());
            p.position = moved;
            if (p.position.y < 0.0f) p.position.y = 0.0f;
            p.UpdateWorldMatrix();
        }
        // A long run keeps the round short, as a real one is: no history beyond a round's length.
        if (++frame % 4800 == 0)
            for (auto& p : players) p->padHistory.clear();
        battle.heightQueries.clear();
        benchmark::DoNotOptimize(players[0]->aimPoint);
    }
    state.counters["of_frame"] = benchmark::Counter(
        1.0 / 60.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwoPlayersFrame);

}  // namespace
