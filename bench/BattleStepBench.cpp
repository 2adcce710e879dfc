// The headless frame step of a fight: two characters, a flat stage, the mirror stepped 120 frames
// behind, weapons fired every ten frames. The rate is reported as frames per second and as a
// multiple of real time (60 frames a second); the goal is at least 1000 times real time.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/battle/BattleObject.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/testing/FlatField.h"
#include "game/battle/testing/ScriptedPlayer.h"

namespace {

using game::testing::ScriptedPlayer;

std::unique_ptr<game::CBattle> MakeFight() {
    game::BattleInfo info;
    info.mode = 2;
    info.characterId[0] = info.characterId[1] = 0;
    info.stageId = 0;
    info.localSide = 0;
    info.recordReplay = false;
    std::unique_ptr<game::CBattle> battle(game::CreateBattle(info));
    battle->SetField(gmlib::smart_ptr<game::IField>(new game::testing::FlatField()));
    // Lives too long to end the round within a run.
    for (int side = 0; side < 2; ++side)
        battle->SetCharacter(side,
                             gmlib::smart_ptr<game::IPlayer>(new ScriptedPlayer(side, 4000000000u, 1.0f)));
    // The clock stands, so the round goes on with its pad history and its mirror.
    game::BattleSettings settings;
    settings.roundTimer = false;
    game::SetBattleSettings(settings);
    battle->BeginMatch();
    for (int i = 0; i < 400; ++i) battle->Step(0, 0);  // past the intro, the mirror running
    return battle;
}

void BM_BattleStep(benchmark::State& state) {
    std::unique_ptr<game::CBattle> battle = MakeFight();
    std::uint32_t frame = 0;
    for (auto _ : state) {
        // Both close in and fire, sideways now and then.
        const std::uint32_t side = (frame / 40) % 2 == 0 ? ScriptedPlayer::kLeft : ScriptedPlayer::kRight;
        battle->Step(ScriptedPlayer::kUp | ScriptedPlayer::kAttack | side,
                     ScriptedPlayer::kDown | ScriptedPlayer::kAttack);
        ++frame;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["times_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
    game::SetRunningBattle(nullptr);
    game::SetBattleSettings(game::BattleSettings{});
}
BENCHMARK(BM_BattleStep);

}  // namespace
